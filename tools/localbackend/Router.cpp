#include "localbackend/Router.h"

#include "localbackend/ApiError.h"
#include "localbackend/AuthService.h"
#include "localbackend/Database.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/RestHandler.h"
#include "localbackend/RpcRegistry.h"
#include "localbackend/SecretCompare.h"
#include "localbackend/StorageHandler.h"

#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcLocalBackend, "com.fernlake.Velto.LocalBackend")

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

/// Routes reached from a browser, where no apikey header can be set: the stand-in
/// provider's page and its form, and public storage reads.
bool isOpenRoute(const HttpRequest &request)
{
    const bool reading = request.method == "GET" || request.method == "HEAD";
    if (request.path == u"/auth/v1/authorize"_s)
        return reading || request.method == "POST";
    // The work-management stand-in's consent page and its items' read-only pages.
    static const QRegularExpression workManagementPage(
        u"^/functions/v1/work-management/(asana|linear)/(authorize|items/[^/]+/[^/]+)$"_s);
    if (workManagementPage.match(request.path).hasMatch())
        return reading || (request.method == "POST" && request.path.endsWith(u"/authorize"_s));
    // The page an invoice's pay button opens, from a PDF in the client's viewer.
    if (request.path.startsWith(u"/functions/v1/invoice-pay/"_s))
        return reading;
    // A report's share link, opened by anyone with the link.
    if (request.path == u"/functions/v1/shared-report"_s)
        return reading;
    // The payments stand-in's one-time onboarding page.
    if (request.path == u"/functions/v1/stripe-connect-onboarding/return"_s)
        return reading;
    return reading && request.path.startsWith(u"/storage/v1/object/public/"_s);
}

/// Clears the user that auth_uid() returns however the request ends.
struct CurrentUser {
    Database &db;
    CurrentUser(Database &database, const QString &userId)
        : db(database)
    {
        db.setCurrentUser(userId);
    }
    ~CurrentUser() { db.setCurrentUser({}); }
};

} // namespace

Router::Router(const LocalBackendSettings &settings, Services services)
    : m_settings(settings)
    , m_services(services)
    , m_limiter(settings.requestsPerSecond, settings.requestBurst)
{
}

bool Router::apiKeyValid(const HttpRequest &request) const
{
    QByteArray key = request.header("apikey");
    if (key.isEmpty())
        key = request.queryValue(u"apikey"_s).toUtf8();
    return secretsEqual(key, m_settings.anonKey)
        || (!m_settings.serviceRoleKey.isEmpty() && secretsEqual(key, m_settings.serviceRoleKey));
}

void Router::route(const HttpRequest &request, HttpResponder responder)
{
    try {
        if (!m_limiter.allow(request.peer.toString()))
            throw ApiError::gateway(429, u"API rate limit exceeded"_s);
        if (!isOpenRoute(request)) {
            const bool given
                = !request.header("apikey").isEmpty() || !request.queryValue(u"apikey"_s).isEmpty();
            if (!given)
                throw ApiError::gateway(401, u"No API key found in request"_s,
                    u"No `apikey` request header or url param was found."_s);
            if (!apiKeyValid(request))
                throw ApiError::gateway(401, u"Invalid API key"_s,
                    u"Double check your Supabase `anon` or `service_role` API key."_s);
        }
        dispatch(request, responder);
    } catch (const ApiError &thrown) {
        const ApiError error = request.path.startsWith(u"/auth/v1/"_s)
            ? thrown.withAuthApiVersion(request.header("x-supabase-api-version"))
            : thrown;
        HttpResponse response = jsonReply(error.status, error.body);
        response.headers += error.headers;
        responder.send(response);
    } catch (const SqlException &error) {
        qCWarning(lcLocalBackend) << "database error on" << request.method << request.path << error.message;
        responder.send(
            jsonReply(500, ApiError::postgrest(500, u"XX000"_s, u"internal database error"_s).body));
    } catch (const std::exception &error) {
        qCWarning(lcLocalBackend) << "failure on" << request.method << request.path << error.what();
        responder.send(jsonReply(500, ApiError::postgrest(500, u"XX000"_s, u"internal error"_s).body));
    }
}

void Router::dispatch(const HttpRequest &request, HttpResponder &responder)
{
    const QString &path = request.path;
    if (path.startsWith(u"/auth/v1/"_s)) {
        responder.send(m_services.auth.handle(request));
    } else if (path.startsWith(u"/rest/v1/rpc/"_s)) {
        const AuthContext context = m_services.auth.authenticate(request, AuthService::Protocol::Rest);
        CurrentUser user(m_services.db, context.userId);
        responder.send(m_services.rpc.handle(request, context));
    } else if (path.startsWith(u"/rest/v1/"_s)) {
        const AuthContext context = m_services.auth.authenticate(request, AuthService::Protocol::Rest);
        CurrentUser user(m_services.db, context.userId);
        responder.send(m_services.rest.handle(request, context));
    } else if (path.startsWith(u"/functions/v1/"_s)) {
        const AuthContext context = m_services.auth.authenticate(request, AuthService::Protocol::Functions);
        m_services.functions.handle(request, context, responder);
    } else if (path.startsWith(u"/storage/v1/"_s)) {
        const AuthContext context = path.startsWith(u"/storage/v1/object/public/"_s)
            ? AuthContext()
            : m_services.auth.authenticate(request, AuthService::Protocol::Storage);
        responder.send(m_services.storage.handle(request, context));
    } else {
        throw ApiError::gateway(404, u"no Route matched with those values"_s);
    }
}

} // namespace localbackend
