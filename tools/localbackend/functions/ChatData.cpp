#include "localbackend/functions/ChatData.h"

#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/functions/ReportData.h"

#include <QHash>

#include <algorithm>

namespace localbackend {

using namespace Qt::StringLiterals;

ChatCalendar::ChatCalendar(const QTimeZone &zone, const QLocale &locale, const QDateTime &now)
    : m_zone(zone)
    , m_firstDay(locale.firstDayOfWeek())
    , m_now(now)
    , m_today(now.toTimeZone(zone).date())
{
}

ChatPeriod ChatCalendar::period(Unit unit, int offset) const
{
    switch (unit) {
    case Unit::Day: {
        const QDate day = m_today.addDays(offset);
        return {day, day, offset == 0 ? u"today"_s : u"yesterday"_s};
    }
    case Unit::Week: {
        const int back = (m_today.dayOfWeek() - int(m_firstDay) + 7) % 7;
        const QDate start = m_today.addDays(-back + 7 * offset);
        return {start, start.addDays(6), offset == 0 ? u"this week"_s : u"last week"_s};
    }
    case Unit::Month: {
        const QDate first = QDate(m_today.year(), m_today.month(), 1).addMonths(offset);
        return {first, first.addMonths(1).addDays(-1), offset == 0 ? u"this month"_s : u"last month"_s};
    }
    }
    return {};
}

qint64 ChatCalendar::startMs(const ChatPeriod &period) const
{
    return period.start.startOfDay(m_zone).toMSecsSinceEpoch();
}

qint64 ChatCalendar::endMs(const ChatPeriod &period) const
{
    return period.end.addDays(1).startOfDay(m_zone).toMSecsSinceEpoch();
}

ChatData ChatData::read(Database &db, const QString &workspaceId, const QString &userId, qint64 nowMs,
    std::optional<qint64> sinceMs)
{
    struct Named {
        QString name;
        QString parent;
    };
    QHash<QString, Named> tasks, projects, clients;
    ChatData data;
    for (const QVariantList &row :
        db.query(u"SELECT id, name, project_id FROM tasks WHERE workspace_id = ?"_s, {workspaceId}).rows)
        tasks.insert(row.at(0).toString(), {row.at(1).toString(), row.at(2).toString()});
    for (const QVariantList &row : db.query(u"SELECT id, name, client_id, is_archived FROM projects "
                                            u"WHERE workspace_id = ? ORDER BY name"_s,
                                         {workspaceId})
                                       .rows) {
        projects.insert(row.at(0).toString(), {row.at(1).toString(), row.at(2).toString()});
        if (!row.at(3).toBool())
            data.projectNames.append(row.at(1).toString());
    }
    for (const QVariantList &row : db.query(u"SELECT id, name, is_archived FROM clients "
                                            u"WHERE workspace_id = ? ORDER BY name"_s,
                                         {workspaceId})
                                       .rows) {
        clients.insert(row.at(0).toString(), {row.at(1).toString(), {}});
        if (!row.at(2).toBool())
            data.clientNames.append(row.at(1).toString());
    }

    QString sql = u"SELECT started_at, ended_at, duration_seconds, is_billable, billing_status, invoice_id, "
                  u"task_id, project_id FROM time_entries WHERE workspace_id = ? AND user_id = ?"_s;
    QVariantList params {workspaceId, userId};
    if (sinceMs) {
        sql += u" AND (started_at >= ? OR ended_at IS NULL)"_s;
        params.append(ColumnCodec::normalizeTimestamp(
            QDateTime::fromMSecsSinceEpoch(std::min(*sinceMs, nowMs + 86400000), QTimeZone::utc())
                .toString(Qt::ISODateWithMs)));
    }
    const SqlRows rows = db.query(sql + u" ORDER BY started_at"_s, params);
    data.entries.reserve(size_t(rows.rows.size()));
    for (const QVariantList &row : rows.rows) {
        ChatEntry entry;
        entry.startMs = ReportData::storedMsecs(row.at(0));
        entry.running = row.at(1).isNull();
        if (entry.running)
            entry.seconds = (nowMs - entry.startMs) / 1000;
        else if (!row.at(2).isNull())
            entry.seconds = qint64(row.at(2).toDouble());
        else
            entry.seconds = (ReportData::storedMsecs(row.at(1)) - entry.startMs) / 1000;
        entry.seconds = std::max<qint64>(0, entry.seconds);
        entry.billable = row.at(3).toInt() != 0;
        entry.unbilled = entry.billable && row.at(4).toString() == u"unbilled"_s && row.at(5).isNull();
        const Named task = tasks.value(row.at(6).toString());
        entry.taskName = task.name;
        const Named project = projects.value(task.parent.isEmpty() ? row.at(7).toString() : task.parent);
        entry.projectName = project.name;
        entry.clientName = clients.value(project.parent).name;
        data.entries.push_back(std::move(entry));
    }
    return data;
}

QString chatDuration(qint64 seconds)
{
    const qint64 minutes = std::max<qint64>(0, seconds) / 60;
    const qint64 hours = minutes / 60;
    if (hours == 0)
        return u"%1m"_s.arg(minutes);
    if (minutes % 60 == 0)
        return u"%1h"_s.arg(hours);
    return u"%1h %2m"_s.arg(hours).arg(minutes % 60);
}

} // namespace localbackend
