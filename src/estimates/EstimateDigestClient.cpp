#include "estimates/EstimateDigestClient.h"

#include "estimates/EstimateIngestError.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/HttpTransport.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseFunctions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace EstimateDigestClient {

namespace {

EstimateIngestError gone()
{
    return EstimateIngestError(9, u"The backend is no longer available."_s);
}

} // namespace

QByteArray requestBody(const EstimateDigestRequest &request)
{
    QJsonArray categories;
    for (const ProjectEstimateCategoryBudget &budget : request.categories) {
        categories.append(QJsonObject {{u"name"_s, budget.categoryName},
            {u"system_key"_s,
                budget.systemKeyRaw ? QJsonValue(*budget.systemKeyRaw) : QJsonValue(QJsonValue::Null)}});
    }
    const QJsonObject body {
        {u"workspace_id"_s, request.workspaceId ? UuidText::upper(*request.workspaceId) : QString()},
        {u"project_name"_s, request.projectName}, {u"estimate_text"_s, request.estimateText},
        {u"categories"_s, categories}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QCoro::Task<EstimateAIDigest> request(
    QPointer<SupabaseClient> client, EstimateDigestRequest digestRequest, std::chrono::milliseconds timeout)
{
    if (!digestRequest.workspaceId)
        throw EstimateIngestError(4, u"Select a workspace before importing an estimate."_s);
    if (!client)
        throw gone();
    AuthSession session;
    try {
        session = co_await client->auth().session();
    } catch (const SupabaseError &error) {
        throw EstimateIngestError(8, error.message());
    }
    if (!client)
        throw gone();
    if (session.accessToken.isEmpty())
        throw EstimateIngestError(8, u"Please sign in to continue"_s);

    HttpRequest http
        = SupabaseFunctions::request("POST", SupabaseFunctions::url(client->url(), {u"digest-estimate"_s}),
            FunctionCaller::TokenHeader, client->anonKey(), session.accessToken);
    http.setHeader("Content-Type", "application/json");
    http.body = requestBody(digestRequest);
    http.timeout = timeout;

    HttpResponse response;
    try {
        response = co_await client->transport().send(http);
    } catch (const SupabaseError &error) {
        throw EstimateIngestError(9, error.message());
    }
    if (response.status == 0)
        throw EstimateIngestError(3, u"Invalid AI response"_s);
    if (!response.isSuccess()) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString message = decoder.decode(response.body);
        throw EstimateIngestError(response.status, decoder.hasError() ? u"AI digest failed"_s : message);
    }
    std::optional<EstimateAIDigest> digest = EstimateAIDigest::fromResponseBody(response.body);
    if (!digest)
        throw EstimateIngestError(7, u"The AI digest could not be read."_s);
    co_return std::move(*digest);
}

} // namespace EstimateDigestClient
