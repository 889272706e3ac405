#include "sync/aireports/AIReportFields.h"

#include "models/AIReport.h"
#include "platform/foundation/UuidText.h"
#include "sync/RemoteJson.h"
#include "sync/ServerBase.h"
#include "sync/aireports/AIReportRemoteDates.h"

using namespace Qt::StringLiterals;

namespace {

QJsonValue optionalId(const std::optional<QUuid> &id)
{
    return id ? QJsonValue(UuidText::lower(*id)) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

/// Only a workspace report is kept as such; any other kind is the person's own.
QString reportTypeOf(const QString &raw)
{
    return raw == u"workspace"_s ? raw : u"user"_s;
}

QDateTime dayOr(const QString &text, const QDateTime &fallback)
{
    return AIReportRemoteDates::parse(text).value_or(fallback);
}

} // namespace

QString AIReportRecord::serverBase() const
{
    return report.serverBase();
}

void AIReportRecord::setServerBase(const QString &base)
{
    report.setServerBase(base);
}

const QDateTime &AIReportRecord::updatedAt() const
{
    return report.updatedAt();
}

void AIReportRecord::setUpdatedAt(const QDateTime &at)
{
    report.setUpdatedAt(at);
}

bool AIReportRecord::needsSync() const
{
    return report.syncPending();
}

void AIReportRecord::setNeedsSync(bool pending)
{
    report.setSyncPending(pending);
}

const QString &AIReportRecord::fieldChangeTimes() const
{
    return report.fieldChangeTimes();
}

void AIReportRecord::setFieldChangeTimes(const QString &times)
{
    report.setFieldChangeTimes(times);
}

std::optional<AIReportRow> AIReportRow::of(const RemoteAIReportMetadata &metadata)
{
    const std::optional<QDateTime> at = AIReportRemoteDates::parse(metadata.updatedAt);
    if (!at)
        return std::nullopt;
    return AIReportRow {metadata, *at,
        metadata.changedAt ? AIReportRemoteDates::parse(*metadata.changedAt) : std::nullopt,
        metadata.fieldChangedAt};
}

namespace AIReportFields {

const TaxonomyFieldList<AIReportRecord, AIReportRow> &fields()
{
    using Record = AIReportRecord;
    using Row = AIReportRow;
    static const TaxonomyFieldList<Record, Row> list {
        {u"report_type"_s, [](const Record &r) { return QJsonValue(reportTypeOf(r.report.reportType())); },
            [](const Row &row) { return QJsonValue(reportTypeOf(row.metadata.reportType)); },
            [](Record &r, const Row &row) { r.report.setReportType(reportTypeOf(row.metadata.reportType)); }},
        {u"client_id"_s, [](const Record &r) { return optionalId(r.report.clientId()); },
            [](const Row &row) { return optionalId(row.metadata.clientId); },
            [](Record &r, const Row &row) { r.report.setClientId(row.metadata.clientId); }},
        {u"client_name"_s, [](const Record &r) { return optionalText(r.report.clientName()); },
            [](const Row &row) { return optionalText(row.metadata.clientName); },
            [](Record &r, const Row &row) { r.report.setClientName(row.metadata.clientName); }},
        {u"project_id"_s, [](const Record &r) { return optionalId(r.report.projectId()); },
            [](const Row &row) { return optionalId(row.metadata.projectId); },
            [](Record &r, const Row &row) { r.report.setProjectId(row.metadata.projectId); }},
        {u"project_name"_s, [](const Record &r) { return optionalText(r.report.projectName()); },
            [](const Row &row) { return optionalText(row.metadata.projectName); },
            [](Record &r, const Row &row) { r.report.setProjectName(row.metadata.projectName); }},
        {u"date_start"_s,
            [](const Record &r) { return QJsonValue(AIReportRemoteDates::dayText(r.report.dateStart())); },
            [](const Row &row) { return QJsonValue(row.metadata.dateStart); },
            [](Record &r, const Row &row) {
                r.report.setDateStart(dayOr(row.metadata.dateStart, r.report.dateStart()));
            }},
        {u"date_end"_s,
            [](const Record &r) { return QJsonValue(AIReportRemoteDates::dayText(r.report.dateEnd())); },
            [](const Row &row) { return QJsonValue(row.metadata.dateEnd); },
            [](Record &r, const Row &row) {
                r.report.setDateEnd(dayOr(row.metadata.dateEnd, r.report.dateEnd()));
            }},
        {u"template_version"_s, [](const Record &r) { return QJsonValue(r.report.templateVersion()); },
            [](const Row &row) { return QJsonValue(int(row.metadata.templateVersion.value_or(1))); },
            [](Record &r, const Row &row) {
                r.report.setTemplateVersion(int(row.metadata.templateVersion.value_or(1)));
            }},
        {u"is_archived"_s, [](const Record &r) { return QJsonValue(r.report.isArchived()); },
            [](const Row &row) { return QJsonValue(row.metadata.isArchived.value_or(false)); },
            [](Record &r, const Row &row) { r.report.setArchived(row.metadata.isArchived.value_or(false)); }},
    };
    return list;
}

QJsonObject changes(AIReport &report)
{
    const ServerBase base = ServerBase::fromText(report.serverBase());
    const AIReportRecord record {report};
    QJsonObject changed;
    for (const auto &field : fields()) {
        const QJsonValue mine = field.local(record);
        if (base.isEmpty() || mine != base.value(field.column))
            changed.insert(field.column, mine);
    }
    return changed;
}

QJsonObject dated(QJsonObject body, AIReport &report, qint64 serverOffsetMs)
{
    const AIReportRecord record {report};
    return datedChanges(std::move(body), record, fields(), serverOffsetMs);
}

namespace {

AIReportRow stampedRow(const RemoteAIReportMetadata &row)
{
    const std::optional<AIReportRow> stamped = AIReportRow::of(row);
    if (!stamped)
        throw RemoteDecodingError(u"ai_reports: updated_at does not read"_s);
    return *stamped;
}

} // namespace

RecordMergeOutcome merge(
    AIReport &report, const RemoteAIReportMetadata &row, TaxonomyRowSource source, qint64 serverOffsetMs)
{
    AIReportRecord record {report};
    // A report held from before bases were kept, and not waiting for a write, holds what it last
    // agreed on: nothing here edits a report, so what the server changed since is taken.
    if (!report.hasServerBase() && !report.syncPending())
        report.setServerBase(ServerBase(TaxonomyFields::localValues(record, fields())).toText());
    const RecordMergeOutcome outcome = mergeRecord(record, stampedRow(row), fields(), source, serverOffsetMs);
    if (outcome == RecordMergeOutcome::Merged)
        report.setTitle(AIReport::titleFor(report.templateVersion(), report.clientName(),
            report.projectName(), report.dateStart(), report.dateEnd()));
    return outcome;
}

QString baseOf(const RemoteAIReportMetadata &row)
{
    const std::optional<AIReportRow> stamped = AIReportRow::of(row);
    return stamped ? baseOfRow(*stamped, fields()) : QString();
}

} // namespace AIReportFields
