#include "localbackend/functions/ReportData.h"

#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"

#include <QRegularExpression>

#include <algorithm>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

/// "85.5" → 8550: a stored rate in cents, rounded half up.
std::optional<qint64> rateInCents(const QVariant &stored)
{
    if (stored.isNull())
        return std::nullopt;
    static const QRegularExpression decimal(u"^(-?)(\\d+)(?:\\.(\\d+))?$"_s);
    const auto match = decimal.match(stored.toString().trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString fraction = (match.captured(3) + u"000"_s);
    qint64 cents = match.captured(2).toLongLong() * 100 + fraction.left(2).toLongLong();
    if (fraction.at(2) >= u'5')
        ++cents;
    return match.captured(1).isEmpty() ? cents : -cents;
}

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

ReportData ReportData::read(Database &db, const ReportOptions &options)
{
    const QDate previousStart = options.start.addDays(-options.days());
    QString sql = u"SELECT te.started_at, te.ended_at, te.duration_seconds, te.is_billable, te.hourly_rate, "
                  u"te.note, t.name, p.id, p.name, c.id, c.name FROM time_entries te "
                  u"LEFT JOIN tasks t ON t.id = te.task_id "
                  u"LEFT JOIN projects p ON p.id = COALESCE(t.project_id, te.project_id) "
                  u"LEFT JOIN clients c ON c.id = p.client_id "
                  u"WHERE te.workspace_id = ? AND te.ended_at IS NOT NULL AND te.started_at >= ? "
                  u"AND te.started_at < ?"_s;
    QVariantList params {options.workspaceId, boundText(previousStart, options.zone),
        boundText(options.end.addDays(1), options.zone)};
    if (!options.team) {
        sql += u" AND te.user_id = ?"_s;
        params.append(options.userId);
    }
    sql += u" ORDER BY te.started_at"_s;
    const SqlRows rows = db.query(sql, params);

    ReportData data;
    data.entries.reserve(size_t(rows.rows.size()));
    for (const QVariantList &row : rows.rows) {
        ReportEntry entry;
        entry.startedAt = instant(row.at(0));
        const QDateTime ended = instant(row.at(1));
        entry.seconds = row.at(2).isNull() ? entry.startedAt.secsTo(ended) : qint64(row.at(2).toDouble());
        entry.seconds = std::max<qint64>(0, entry.seconds);
        entry.day = entry.startedAt.toTimeZone(options.zone).date();
        entry.billable = row.at(3).toInt() != 0;
        entry.rateCents = rateInCents(row.at(4));
        entry.note = row.at(5).toString();
        entry.taskName = row.at(6).toString();
        entry.projectId = row.at(7).toString();
        entry.projectName = row.at(8).toString();
        entry.clientId = row.at(9).toString();
        entry.clientName = row.at(10).toString();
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
