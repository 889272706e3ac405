#include "ai/AIReportResponses.h"

#include "sync/RemoteJson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/// Optional members of one response object: absent and null are none, any other type throws.
class ResponseReader {
public:
    ResponseReader(const QJsonValue &value, const QString &what)
        : m_what(what)
    {
        if (!value.isObject())
            throw RemoteDecodingError(what + u" is not an object"_s);
        m_object = value.toObject();
    }

    std::optional<QJsonValue> present(const QString &key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return value;
    }
    std::optional<QString> text(const QString &key) const
    {
        const std::optional<QJsonValue> value = present(key);
        if (!value)
            return std::nullopt;
        if (!value->isString())
            wrong(key);
        return value->toString();
    }
    std::optional<double> number(const QString &key) const
    {
        const std::optional<QJsonValue> value = present(key);
        if (!value)
            return std::nullopt;
        if (!value->isDouble())
            wrong(key);
        return value->toDouble();
    }
    std::optional<qint64> integer(const QString &key) const
    {
        const std::optional<double> value = number(key);
        if (value && std::trunc(*value) != *value)
            wrong(key);
        return value ? std::optional<qint64>(qint64(*value)) : std::nullopt;
    }
    std::optional<bool> boolean(const QString &key) const
    {
        const std::optional<QJsonValue> value = present(key);
        if (!value)
            return std::nullopt;
        if (!value->isBool())
            wrong(key);
        return value->toBool();
    }

private:
    [[noreturn]] void wrong(const QString &key) const
    {
        throw RemoteDecodingError(m_what + u": \""_s + key + u"\" has the wrong type"_s);
    }

    QString m_what;
    QJsonObject m_object;
};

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
    const ResponseReader reader(parsed(body, what), what);
    GenerateAIReportResponse response;
    if (const std::optional<QJsonValue> report = reader.present(u"report"_s))
        response.report = RemoteAIReport::fromJson(*report);
    response.jobId = reader.text(u"job_id"_s);
    response.pollingUrl = reader.text(u"polling_url"_s);
    response.qualityScore = reader.number(u"quality_score"_s);
    response.wasModelFallback = reader.boolean(u"was_model_fallback"_s);
    response.actualModelUsed = reader.text(u"actual_model_used"_s);
    if (const std::optional<QJsonValue> costs = reader.present(u"cost_breakdown"_s)) {
        const ResponseReader costReader(*costs, u"cost_breakdown"_s);
        response.costBreakdown = CostBreakdownResponse {costReader.integer(u"input_tokens"_s),
            costReader.integer(u"output_tokens"_s), costReader.number(u"input_cost"_s),
            costReader.number(u"output_cost"_s), costReader.number(u"total_cost"_s),
            costReader.text(u"model"_s)};
    }
    return response;
}

AIReportJobStatus AIReportJobStatus::fromEnvelope(const QByteArray &body)
{
    const QString what = u"ai-report-jobs answer"_s;
    const ResponseReader envelope(parsed(body, what), what);
    const std::optional<QJsonValue> inner = envelope.present(u"status"_s);
    if (!inner)
        throw RemoteDecodingError(what + u" has no status"_s);
    const ResponseReader reader(*inner, u"job status"_s);
    AIReportJobStatus status;
    const std::optional<QString> text = reader.text(u"status"_s);
    if (!text)
        throw RemoteDecodingError(u"job status has no status"_s);
    status.status = *text;
    status.progressPct = reader.integer(u"progress_pct"_s);
    status.errorMessage = reader.text(u"error_message"_s);
    if (const std::optional<QString> id = reader.text(u"report_id"_s)) {
        const QUuid reportId = QUuid::fromString(*id);
        if (reportId.isNull())
            throw RemoteDecodingError(u"job status: \"report_id\" is not a UUID"_s);
        status.reportId = reportId;
    }
    return status;
}
