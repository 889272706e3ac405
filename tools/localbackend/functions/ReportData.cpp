#include "localbackend/functions/ReportData.h"

#include "localbackend/functions/EntryRates.h"

#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

QString boundText(const QDate &day, const QTimeZone &zone)
{
    return ColumnCodec::normalizeTimestamp(day.startOfDay(zone).toUTC().toString(Qt::ISODateWithMs));
}

/// Names match whatever their case and surrounding blanks.
bool sameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool matchesScope(const ReportEntry &entry, const ReportOptions &options)
{
    if (options.clientId) {
        if (entry.clientId.compare(*options.clientId, Qt::CaseInsensitive) != 0)
            return false;
    } else if (options.clientName && !sameName(entry.clientName, *options.clientName)) {
        return false;
    }
    if (options.projectId)
        return entry.projectId.compare(*options.projectId, Qt::CaseInsensitive) == 0;
    return !options.projectName || sameName(entry.projectName, *options.projectName);
}

} // namespace

QDateTime ReportData::instant(const QVariant &stored)
{
    // Qt reads milliseconds at most; the database keeps up to microseconds.
    static const QRegularExpression fraction(u"(\\.\\d{3})\\d+"_s);
    QString text = stored.toString();
    text.replace(fraction, u"\\1"_s);
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

namespace {

constexpr qint64 unixEpochJulianDay = 2440588;

int digits(QStringView text, qsizetype from, qsizetype count, bool &ok)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') {
            ok = false;
            return 0;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

/// Milliseconds since 1970 of a timestamp as the database stores it ("yyyy-MM-ddTHH:mm:ss[.f]+00:00"),
/// read by hand: a year of entries is read in one report, and the general reader is slow.
std::optional<qint64> storedMsecs(const QString &text)
{
    bool ok = text.size() >= 25 && text.endsWith(u"+00:00") && text.at(10) == u'T';
    if (!ok)
        return std::nullopt;
    const QDate date(digits(text, 0, 4, ok), digits(text, 5, 2, ok), digits(text, 8, 2, ok));
    const qint64 seconds
        = digits(text, 11, 2, ok) * 3600 + digits(text, 14, 2, ok) * 60 + digits(text, 17, 2, ok);
    qint64 millis = 0;
    if (text.at(19) == u'.') {
        const qsizetype end = text.size() - 6;
        for (qsizetype i = 20; i < 23; ++i)
            millis = millis * 10 + (i < end ? digits(text, i, 1, ok) : 0);
    }
    if (!ok || !date.isValid())
        return std::nullopt;
    return (date.toJulianDay() - unixEpochJulianDay) * 86400000 + seconds * 1000 + millis;
}

qint64 msecsOf(const QVariant &stored)
{
    const QString text = stored.toString();
    if (const std::optional<qint64> fast = storedMsecs(text))
        return *fast;
    return ReportData::instant(stored).toMSecsSinceEpoch();
}

} // namespace

qint64 ReportData::storedMsecs(const QVariant &stored)
{
    return msecsOf(stored);
}

ReportData ReportData::read(Database &db, const ReportOptions &options)
{
    // The workspace's names once, by id: a year of entries names the same few hundred tasks.
    struct Named {
        QString name;
        QString parent;
    };
    QHash<QString, Named> tasks, projects, clients;
    for (const QVariantList &row :
        db.query(u"SELECT id, name, project_id FROM tasks WHERE workspace_id = ?"_s, {options.workspaceId})
            .rows)
        tasks.insert(row.at(0).toString(), {row.at(1).toString(), row.at(2).toString()});
    for (const QVariantList &row :
        db.query(u"SELECT id, name, client_id FROM projects WHERE workspace_id = ?"_s, {options.workspaceId})
            .rows)
        projects.insert(row.at(0).toString(), {row.at(1).toString(), row.at(2).toString()});
    for (const QVariantList &row :
        db.query(u"SELECT id, name FROM clients WHERE workspace_id = ?"_s, {options.workspaceId}).rows)
        clients.insert(row.at(0).toString(), {row.at(1).toString(), {}});

    const QDate previousStart = options.start.addDays(-options.days());
    QString sql
        = u"SELECT started_at, CASE WHEN duration_seconds IS NULL THEN ended_at END, duration_seconds, "
          u"is_billable, hourly_rate, note, task_id, project_id, user_id FROM time_entries "
          u"WHERE workspace_id = ? AND ended_at IS NOT NULL AND started_at >= ? AND started_at < ?"_s;
    QVariantList params {options.workspaceId, boundText(previousStart, options.zone),
        boundText(options.end.addDays(1), options.zone)};
    if (!options.team) {
        sql += u" AND user_id = ?"_s;
        params.append(options.userId);
    }
    sql += u" ORDER BY started_at"_s;
    const SqlRows rows = db.query(sql, params);

    // Where each day begins in the report's zone, so an entry's day is a search, not a conversion.
    std::vector<qint64> dayStarts;
    for (QDate day = previousStart; day <= options.end.addDays(1); day = day.addDays(1))
        dayStarts.push_back(day.startOfDay(options.zone).toMSecsSinceEpoch());
    EntryRates rates = EntryRates::read(db, options.workspaceId);
    rates.setPersonDefault(options.userId, options.personRate);

    ReportData data;
    data.entries.reserve(size_t(rows.rows.size()));
    for (const QVariantList &row : rows.rows) {
        ReportEntry entry;
        const qint64 started = msecsOf(row.at(0));
        entry.seconds
            = row.at(2).isNull() ? (msecsOf(row.at(1)) - started) / 1000 : qint64(row.at(2).toDouble());
        entry.seconds = std::max<qint64>(0, entry.seconds);
        const auto next = std::upper_bound(dayStarts.begin(), dayStarts.end(), started);
        entry.day = previousStart.addDays(std::max<qint64>(0, qint64(next - dayStarts.begin()) - 1));
        entry.billable = row.at(3).toInt() != 0;
        entry.rate = rates.effective(row.at(4), row.at(6).toString(), row.at(8).toString());
        entry.note = row.at(5).toString();
        const Named task = tasks.value(row.at(6).toString());
        entry.taskName = task.name;
        entry.projectId = task.parent.isEmpty() ? row.at(7).toString() : task.parent;
        const Named project = projects.value(entry.projectId);
        if (project.name.isEmpty())
            entry.projectId.clear();
        entry.projectName = project.name;
        entry.clientId = project.parent;
        entry.clientName = clients.value(project.parent).name;
        if (!matchesScope(entry, options))
            continue;
        if (entry.day < options.start)
            data.previousSeconds += entry.seconds;
        else
            data.entries.push_back(std::move(entry));
    }
    return data;
}

} // namespace localbackend
