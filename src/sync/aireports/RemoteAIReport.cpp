#include "sync/aireports/RemoteAIReport.h"

#include "models/AIReport.h"
#include "platform/foundation/UuidText.h"
#include "sync/RemoteJson.h"
#include "sync/aireports/AIReportRemoteDates.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList metadataColumns {u"id"_s, u"workspace_id"_s, u"user_id"_s, u"report_type"_s, u"title"_s,
    u"date_start"_s, u"date_end"_s, u"client_id"_s, u"client_name"_s, u"project_id"_s, u"project_name"_s,
    u"model_used"_s, u"generation_ms"_s, u"input_tokens"_s, u"output_tokens"_s, u"estimated_cost"_s,
    u"is_deep_analysis"_s, u"privacy_mode"_s, u"template_version"_s, u"is_archived"_s, u"created_at"_s,
    u"updated_at"_s, u"changed_at"_s, u"field_changed_at"_s};

} // namespace

QString RemoteAIReportMetadata::columns()
{
    return metadataColumns.join(u',');
}

RemoteAIReportMetadata RemoteAIReportMetadata::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    RemoteAIReportMetadata m;
    m.id = row.uuid(u"id"_s);
    m.workspaceId = row.uuid(u"workspace_id"_s);
    m.userId = row.uuid(u"user_id"_s);
    m.reportType = row.text(u"report_type"_s);
    m.title = row.text(u"title"_s);
    m.dateStart = row.text(u"date_start"_s);
    m.dateEnd = row.text(u"date_end"_s);
    m.clientId = row.optionalUuid(u"client_id"_s);
    m.clientName = row.optionalText(u"client_name"_s);
    m.projectId = row.optionalUuid(u"project_id"_s);
    m.projectName = row.optionalText(u"project_name"_s);
    m.modelUsed = row.text(u"model_used"_s);
    m.generationMs = row.optionalInteger(u"generation_ms"_s);
    m.inputTokens = row.optionalInteger(u"input_tokens"_s);
    m.outputTokens = row.optionalInteger(u"output_tokens"_s);
    m.estimatedCost = row.optionalDouble(u"estimated_cost"_s);
    m.isDeepAnalysis = row.optionalBoolean(u"is_deep_analysis"_s);
    m.privacyMode = row.optionalBoolean(u"privacy_mode"_s);
    m.templateVersion = row.optionalInteger(u"template_version"_s);
    m.isArchived = row.optionalBoolean(u"is_archived"_s);
    m.createdAt = row.text(u"created_at"_s);
    m.updatedAt = row.text(u"updated_at"_s);
    m.changedAt = row.optionalText(u"changed_at"_s);
    m.fieldChangedAt = row.timestampsByKey(u"field_changed_at"_s);
    return m;
}

QString RemoteAIReport::columns()
{
    QStringList all = metadataColumns;
    all.insert(5, u"content"_s);
    all.insert(6, u"summary"_s);
    return all.join(u',');
}

RemoteAIReport RemoteAIReport::fromJson(const QJsonValue &json)
{
    RemoteAIReport report;
    report.metadata = RemoteAIReportMetadata::fromJson(json);
    const RemoteRowReader row(json);
    report.content = row.text(u"content"_s);
    report.summary = row.optionalText(u"summary"_s);
    return report;
}

QJsonObject RemoteAIReportInsertPayload::fromReport(const AIReport &report)
{
    using namespace RemotePayloadJson;
    QJsonObject payload {
        {u"id"_s, uuid(report.id())},
        {u"workspace_id"_s, uuid(report.workspaceId())},
        {u"user_id"_s, uuid(report.userId())},
        {u"report_type"_s, report.reportType()},
        {u"title"_s, report.title()},
        {u"content"_s, report.content()},
        {u"date_start"_s, AIReportRemoteDates::dayText(report.dateStart())},
        {u"date_end"_s, AIReportRemoteDates::dayText(report.dateEnd())},
        {u"model_used"_s, report.modelUsed()},
        {u"generation_ms"_s, report.generationMs().value_or(0)},
        {u"input_tokens"_s, report.inputTokens().value_or(0)},
        {u"output_tokens"_s, report.outputTokens().value_or(0)},
        {u"estimated_cost"_s, number(report.estimatedCost().value_or(0))},
        {u"is_deep_analysis"_s, report.isDeepAnalysis()},
        {u"privacy_mode"_s, report.privacyMode()},
        {u"template_version"_s, report.templateVersion()},
    };
    putWhenSet(payload, u"summary"_s, report.summary(), text);
    putWhenSet(payload, u"client_id"_s, report.clientId(), uuid);
    putWhenSet(payload, u"client_name"_s, report.clientName(), text);
    putWhenSet(payload, u"project_id"_s, report.projectId(), uuid);
    putWhenSet(payload, u"project_name"_s, report.projectName(), text);
    return payload;
}
