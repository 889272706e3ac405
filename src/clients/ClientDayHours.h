#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <vector>

class TimeEntry;

/// Hours of one calendar day.
struct DayHours {
    QDate day;
    double hours = 0;
    bool operator==(const DayHours &) const = default;
};

/// The last `days` calendar days in `zone`, oldest first and today last, each with the hours
/// (effective seconds / 3600) of the entries that started on it. An entry counts wholly on its
/// start day, also past midnight or still running (up to `now`); earlier or later ones show nowhere.
class ClientDayHours {
public:
    ClientDayHours(int days, const QDateTime &now, const QTimeZone &zone);

    /// Adds the entry to its start day when that day is in the window.
    void add(const TimeEntry &entry);
    /// The same, with the entry's start already read as milliseconds since 1970.
    void add(qint64 startedMs, const TimeEntry &entry);
    /// Adds hours to the day that holds `startedAt`, when it is in the window.
    void add(const QDateTime &startedAt, double hours);
    QList<DayHours> days() const;

private:
    bool covers(qint64 startedMs) const;
    void addAt(qint64 startedMs, double hours);

    QDateTime m_now;
    QDate m_first;
    /// Where each day of the window begins, and where the day after the last begins.
    std::vector<qint64> m_dayStartMs;
    std::vector<double> m_hours;
};
