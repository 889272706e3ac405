#include "ai/AIReportResponses.h"

#include "sync/RemoteJson.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

/// The function answers' members are all optional: absent and null are none, any other type
/// throws RemoteDecodingError, worded with the answer's name.
QString responseMessage(const RemoteRowFault &fault)
{
    switch (fault.problem) {
    case RemoteRowFault::Problem::NotAnObject:
        return fault.what + u" is not an object"_s;
    case RemoteRowFault::Problem::Missing:
    case RemoteRowFault::Problem::Null:
        return fault.what + u" has no \""_s + fault.key + u"\""_s;
    case RemoteRowFault::Problem::WrongType:
    case RemoteRowFault::Problem::Invalid:
        break;
    }
    return fault.what + u": \""_s + fault.key + u"\" has the wrong type"_s;
}

const RemoteRowRules &responseRules()
{
    static const RemoteRowRules rules {[](const RemoteRowFault &fault) {
                                           return std::make_exception_ptr(
                                               RemoteDecodingError(responseMessage(fault)));
                                       },
        false, RemoteRowRules::database().timestamp};
    return rules;
}

RemoteRowReader responseReader(const QJsonValue &value, const QString &what)
{
    return RemoteRowReader(value, responseRules(), what);
}

QJsonValue parsed(const QByteArray &body, const QString &what)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw RemoteDecodingError(what + u" is not JSON: "_s + error.errorString());
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

} // namespace

GenerateAIReportResponse GenerateAIReportResponse::fromJson(const QByteArray &body)
{
    const QString what = u"generate-ai-report answer"_s;
    const RemoteRowReader reader = responseReader(parsed(body, what), what);
    GenerateAIReportResponse response;
    if (const std::optional<QJsonValue> report = reader.optional(u"report"_s))
        response.report = RemoteAIReport::fromJson(*report);
    response.jobId = reader.optionalText(u"job_id"_s);
    response.pollingUrl = reader.optionalText(u"polling_url"_s);
    response.qualityScore = reader.optionalDouble(u"quality_score"_s);
    response.wasModelFallback = reader.optionalBoolean(u"was_model_fallback"_s);
    response.actualModelUsed = reader.optionalText(u"actual_model_used"_s);
    if (const std::optional<QJsonValue> costs = reader.optional(u"cost_breakdown"_s)) {
        const RemoteRowReader costReader = responseReader(*costs, u"cost_breakdown"_s);
        response.costBreakdown = CostBreakdownResponse {costReader.optionalInteger(u"input_tokens"_s),
            costReader.optionalInteger(u"output_tokens"_s), costReader.optionalDouble(u"input_cost"_s),
            costReader.optionalDouble(u"output_cost"_s), costReader.optionalDouble(u"total_cost"_s),
            costReader.optionalText(u"model"_s)};
    }
    return response;
}

AIReportJobStatus AIReportJobStatus::fromEnvelope(const QByteArray &body)
{
    const QString what = u"ai-report-jobs answer"_s;
    const RemoteRowReader envelope = responseReader(parsed(body, what), what);
    const std::optional<QJsonValue> inner = envelope.optional(u"status"_s);
    if (!inner)
        throw RemoteDecodingError(what + u" has no status"_s);
    const RemoteRowReader reader = responseReader(*inner, u"job status"_s);
    AIReportJobStatus status;
    const std::optional<QString> text = reader.optionalText(u"status"_s);
    if (!text)
        throw RemoteDecodingError(u"job status has no status"_s);
    status.status = *text;
    status.progressPct = reader.optionalInteger(u"progress_pct"_s);
    status.errorMessage = reader.optionalText(u"error_message"_s);
    if (const std::optional<QString> id = reader.optionalText(u"report_id"_s)) {
        const QUuid reportId = QUuid::fromString(*id);
        if (reportId.isNull())
            throw RemoteDecodingError(u"job status: \"report_id\" is not a UUID"_s);
        status.reportId = reportId;
    }
    return status;
}
