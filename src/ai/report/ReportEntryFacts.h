#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QTimeZone>

class Project;
class TaskItem;
class TimeEntry;

/// What the time breakdown reads of one entry, read once: its task and project, its hours and
/// the calendar day it starts on.
struct ReportEntryFacts {
    const TimeEntry *entry = nullptr;
    const TaskItem *task = nullptr;
    const Project *project = nullptr;
    double hours = 0;
    bool billable = false;
    QDate day;

    static QList<ReportEntryFacts> of(
        const QList<TimeEntry *> &entries, const QDateTime &now, const QTimeZone &zone);
};

/// Calendar days of instants in one time zone. Offsets change on whole hours, so one lookup per
/// hour of the data is enough: a year of entries needs a few thousand instead of one per entry.
class ReportLocalDays {
public:
    explicit ReportLocalDays(QTimeZone zone)
        : m_zone(std::move(zone))
    {
    }
    QDate dayOf(const QDateTime &at);

private:
    QTimeZone m_zone;
    QHash<qint64, int> m_offsetByHour;
};
