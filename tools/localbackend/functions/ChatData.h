#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace localbackend {

class Database;

/// One of the caller's entries as the assistant counts it; a running one counts up to now.
struct ChatEntry {
    qint64 startMs = 0;
    qint64 seconds = 0;
    bool running = false;
    bool billable = false;
    bool unbilled = false; ///< billable and not on an invoice yet
    QString taskName;
    QString projectName;
    QString clientName;
};

/// A span of calendar days in the asker's zone, both ends included.
struct ChatPeriod {
    QDate start;
    QDate end;
    QString label; ///< "today", "last week", …

    bool operator==(const ChatPeriod &other) const = default;
};

/// The asker's calendar: their zone, the first day of their week, and today in that zone.
class ChatCalendar {
public:
    enum class Unit { Day, Week, Month };

    ChatCalendar(const QTimeZone &zone, const QLocale &locale, const QDateTime &now);

    const QTimeZone &zone() const { return m_zone; }
    QDate today() const { return m_today; }
    const QDateTime &now() const { return m_now; }
    /// This (offset 0) or the one before (offset -1) day, week or month.
    ChatPeriod period(Unit unit, int offset) const;
    /// The instants that bound the period: [first day's start, the next day's start after the last).
    qint64 startMs(const ChatPeriod &period) const;
    qint64 endMs(const ChatPeriod &period) const;

private:
    QTimeZone m_zone;
    Qt::DayOfWeek m_firstDay;
    QDateTime m_now;
    QDate m_today;
};

/// The caller's own entries in one workspace, and the workspace's client and project names.
/// Notes are never read: nothing the assistant says or sends comes from them.
struct ChatData {
    std::vector<ChatEntry> entries;
    QStringList clientNames;
    QStringList projectNames;

    /// With `sinceMs`, only entries started from then on, and every running one.
    static ChatData read(Database &db, const QString &workspaceId, const QString &userId, qint64 nowMs,
        std::optional<qint64> sinceMs = std::nullopt);
};

/// "3h 20m", "45m", "2h".
QString chatDuration(qint64 seconds);

} // namespace localbackend
