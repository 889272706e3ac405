#include "localbackend/functions/WorkManagementFunction.h"

#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/ServerClock.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <array>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

const QString wmCallbackUrl = u"velto://work-management-callback"_s;
constexpr qint64 wmCodeLifetimeSeconds = 300;
constexpr qint64 wmConsentLifetimeSeconds = 600;

[[noreturn]] void wmRefuse(int status, const QString &message, const QString &code)
{
    throw WorkManagementRefusal {jsonReply(status, QJsonObject {{u"error"_s, message}, {u"code"_s, code}})};
}

QString wmRandomToken()
{
    std::array<quint32, 8> words {};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words.data()), int(sizeof(words)))
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString wmSha256(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString wmProviderTitle(const QString &provider)
{
    return provider == u"linear"_s ? u"Linear"_s : u"Asana"_s;
}

QString wmText(const QJsonValue &body, const QString &key)
{
    const QJsonValue value = body.toObject().value(key);
    return value.isString() ? value.toString() : QString();
}

QHash<QString, QString> wmFormFields(const QByteArray &body)
{
    QHash<QString, QString> fields;
    for (const QByteArray &part : body.split('&')) {
        const qsizetype eq = part.indexOf('=');
        const auto decoded
            = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
        if (eq > 0)
            fields.insert(decoded(part.left(eq)), decoded(part.mid(eq + 1)));
    }
    return fields;
}

HttpResponse wmPage(int status, const QString &title, const QString &bodyHtml)
{
    const QString html
        = u"<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
          u"<body>\n<h1>%1</h1>\n%2</body></html>\n"_s.arg(title.toHtmlEscaped(), bodyHtml);
    return {status,
        {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"},
            {"Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'"},
            {"X-Frame-Options", "DENY"}, {"Referrer-Policy", "no-referrer"}},
        html.toUtf8()};
}

HttpResponse wmRedirect(const QString &query)
{
    return {303, {{"Location", (wmCallbackUrl + u'?' + query).toUtf8()}, {"Cache-Control", "no-store"}}, {}};
}

QString wmCanonicalId(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces);
}

// The stamps are the database's now(), so their age is measured on the same clock.
qint64 wmSecondsSince(const QVariant &stamp)
{
    const QDateTime then = QDateTime::fromString(stamp.toString(), Qt::ISODateWithMs);
    return then.isValid() ? then.secsTo(ServerClock::now()) : std::numeric_limits<qint64>::max();
}

} // namespace

WorkManagementFunction::WorkManagementFunction(const FunctionServices &services)
    : m_services(services)
{
}

void WorkManagementFunction::handle(FunctionCall &call, HttpResponder responder)
{
    const QString rest = call.request.path.mid(u"/functions/v1/work-management"_s.size());
    const QStringList segments = rest.split(u'/', Qt::SkipEmptyParts);
    try {
        responder.send(route(call, segments));
    } catch (const WorkManagementRefusal &refusal) {
        m_services.db.setCurrentUser({});
        responder.send(refusal.response);
    } catch (const ApiError &error) {
        m_services.db.setCurrentUser({});
        responder.send(jsonReply(error.status,
            QJsonObject {{u"error"_s, error.body.value(u"message"_s).toString()},
                {u"code"_s, error.body.value(u"code"_s).toVariant().toString()}}));
    }
}

HttpResponse WorkManagementFunction::route(FunctionCall &call, const QStringList &segments)
{
    const QByteArray &method = call.request.method;
    if (segments.isEmpty()) {
        if (method != "GET")
            wmRefuse(405, u"Method not allowed"_s, u"method_not_allowed"_s);
        return state(caller(call));
    }
    if (segments.first() == u"suggestions"_s && segments.size() == 1 && method == "GET")
        return suggestions(call, caller(call));
    const QString provider = segments.first();
    if (provider != u"linear"_s && provider != u"asana"_s)
        wmRefuse(404, u"Unknown provider"_s, u"unknown_provider"_s);
    const QString action = segments.value(1);
    // Pages a browser opens: no signed-in caller.
    if (action == u"authorize"_s && segments.size() == 2 && (method == "GET" || method == "POST"))
        return consentPage(call, provider);
    if (action == u"items"_s && segments.size() == 4 && method == "GET")
        return issuePage(provider, segments.at(2), segments.at(3));
    const Caller who = caller(call);
    if (segments.size() == 2) {
        if (action == u"connect"_s && method == "POST")
            return connect(call, who, provider);
        if (action == u"complete"_s && method == "POST")
            return complete(call, who, provider);
        if (action == u"disconnect"_s && method == "POST")
            return disconnect(who, provider);
        if (action == u"projects"_s && method == "GET")
            return projects(who, provider);
        if (action == u"issues"_s && method == "GET")
            return issues(call, who, provider);
        if (action == u"project-links"_s && method == "GET")
            return links(call, who, provider);
        if (action == u"project-links"_s && method == "POST")
            return saveLink(call, who, provider);
        if (action == u"project-links"_s && method == "DELETE")
            return deleteLink(call, who, provider);
        if (action == u"import-task"_s && method == "POST")
            return importTask(call, who, provider);
    }
    wmRefuse(404, u"Not found"_s, u"not_found"_s);
}

WorkManagementFunction::Caller WorkManagementFunction::caller(const FunctionCall &call) const
{
    QByteArray token = call.request.header("authorization");
    if (token.startsWith("Bearer ") || token.startsWith("bearer "))
        token = token.mid(7);
    const std::optional<AuthContext> context = m_services.auth.contextForToken(token);
    if (!context || !context->isUser())
        wmRefuse(401, u"Not authenticated"_s, u"not_authenticated"_s);
    return {context->userId, context->email};
}

QString WorkManagementFunction::pageBase(const FunctionCall &call)
{
    QString host = QString::fromUtf8(call.request.header("host"));
    if (host.isEmpty())
        host = u"127.0.0.1"_s;
    return u"http://"_s + host + u"/functions/v1/work-management/"_s;
}

bool WorkManagementFunction::userFlag(const QString &key, const QString &userId) const
{
    const SqlRows rules = m_services.db.query(
        u"SELECT enabled FROM release_flag_rules WHERE feature_key = ? AND workspace_id IS NULL "
        u"AND (user_id IS NULL OR user_id = ?) ORDER BY user_id IS NULL LIMIT 1"_s,
        {key, userId});
    return rules.rows.isEmpty() || rules.rows.first().first().toBool();
}

bool WorkManagementFunction::workspaceFlag(
    const QString &key, const QString &userId, const QString &workspaceId) const
{
    // The most specific rule decides: workspace and user, user, workspace, then the default.
    const SqlRows rules = m_services.db.query(
        u"SELECT enabled FROM release_flag_rules WHERE feature_key = ?1 "
        u"AND (workspace_id IS NULL OR workspace_id = ?2) AND (user_id IS NULL OR user_id = ?3) "
        u"ORDER BY (user_id IS NOT NULL) * 2 + (workspace_id IS NOT NULL) DESC LIMIT 1"_s,
        {key, workspaceId, userId});
    return rules.rows.isEmpty() || rules.rows.first().first().toBool();
}

bool WorkManagementFunction::isConnected(const QString &userId, const QString &provider) const
{
    return !m_services.db
                .query(u"SELECT 1 FROM work_management_connections WHERE user_id = ? AND provider = ?"_s,
                    {userId, provider})
                .rows.isEmpty();
}

WorkManagementCatalog WorkManagementFunction::catalog(const QString &provider, const QString &userId) const
{
    return *WorkManagementCatalog::forUser(provider, userId, QDate::currentDate());
}

WorkManagementCatalog WorkManagementFunction::connectedCatalog(
    const Caller &caller, const QString &provider) const
{
    if (!userFlag(provider + u"_integration"_s, caller.userId))
        wmRefuse(403, u"%1 is switched off"_s.arg(wmProviderTitle(provider)), u"provider_disabled"_s);
    if (!isConnected(caller.userId, provider))
        wmRefuse(409, u"%1 is not connected"_s.arg(wmProviderTitle(provider)), u"provider_not_connected"_s);
    return catalog(provider, caller.userId);
}

HttpResponse WorkManagementFunction::state(const Caller &caller)
{
    const SqlRows names
        = m_services.db.query(u"SELECT user_metadata FROM auth_users WHERE id = ?"_s, {caller.userId});
    const QJsonObject metadata = names.rows.isEmpty()
        ? QJsonObject()
        : QJsonDocument::fromJson(names.rows.first().first().toString().toUtf8()).object();
    QString name = metadata.value(u"full_name"_s).toString().trimmed();
    if (name.isEmpty())
        name = caller.email.section(u'@', 0, 0);
    QJsonObject providers;
    for (const QString &provider : {u"asana"_s, u"linear"_s}) {
        const bool connected = isConnected(caller.userId, provider);
        QJsonObject entry {{u"provider"_s, provider},
            {u"enabled"_s, userFlag(provider + u"_integration"_s, caller.userId)},
            {u"connectConfigured"_s, true}, {u"callbackImplemented"_s, true},
            {u"externalTaskPickerEnabled"_s, userFlag(u"external_task_picker"_s, caller.userId)},
            {u"externalProjectLinkingEnabled"_s, userFlag(u"external_project_linking"_s, caller.userId)},
            {u"connected"_s, connected},
            {u"connectionStatus"_s, connected ? u"connected"_s : u"not_connected"_s}};
        if (connected)
            entry.insert(u"externalAccountName"_s, name + u" (stand-in)"_s);
        providers.insert(provider, entry);
    }
    return jsonReply(200, QJsonObject {{u"providers"_s, providers}});
}

HttpResponse WorkManagementFunction::connect(
    FunctionCall &call, const Caller &caller, const QString &provider)
{
    static const QRegularExpression challengeForm(u"^[A-Za-z0-9_-]{43}$"_s);
    if (wmText(call.body, u"redirectTo"_s) != wmCallbackUrl)
        wmRefuse(400, u"redirectTo must be %1"_s.arg(wmCallbackUrl), u"invalid_redirect"_s);
    if (wmText(call.body, u"codeChallengeMethod"_s) != u"S256"_s
        || !challengeForm.match(wmText(call.body, u"codeChallenge"_s)).hasMatch())
        wmRefuse(400, u"A code challenge of method S256 is required"_s, u"invalid_challenge"_s);
    if (!userFlag(provider + u"_integration"_s, caller.userId))
        wmRefuse(403, u"%1 is switched off"_s.arg(wmProviderTitle(provider)), u"provider_disabled"_s);
    const QString state = wmRandomToken();
    m_services.db.query(u"INSERT INTO work_management_attempts (state, user_id, provider, code_challenge) "
                        u"VALUES (?, ?, ?, ?)"_s,
        {state, caller.userId, provider, wmText(call.body, u"codeChallenge"_s)});
    return jsonReply(
        200, QJsonObject {{u"url"_s, pageBase(call) + provider + u"/authorize?state="_s + state}});
}

HttpResponse WorkManagementFunction::consentPage(FunctionCall &call, const QString &provider)
{
    const bool posted = call.request.method == "POST";
    const QHash<QString, QString> form = posted ? wmFormFields(call.request.body) : QHash<QString, QString>();
    const QString state = posted ? form.value(u"state"_s) : call.request.queryValue(u"state"_s);
    const SqlRows found = m_services.db.query(
        u"SELECT a.created_at, u.email FROM work_management_attempts a JOIN auth_users u ON u.id = a.user_id "
        u"WHERE a.state = ? AND a.provider = ? AND a.code_hash IS NULL AND NOT a.denied"_s,
        {state, provider});
    const QString title = u"Connect %1 (stand-in)"_s.arg(wmProviderTitle(provider));
    if (state.isEmpty() || found.rows.isEmpty()
        || wmSecondsSince(found.rows.first().at(0)) > wmConsentLifetimeSeconds)
        return wmPage(
            404, title, u"<p role=\"alert\">This request has expired or was already answered.</p>\n"_s);
    if (!posted) {
        const QString question = u"Connect %1 (stand-in) to Velto for %2?"_s.arg(
            wmProviderTitle(provider), found.rows.first().at(1).toString());
        return wmPage(200, title,
            u"<p>%1</p>\n<form method=\"post\">\n<input type=\"hidden\" name=\"state\" value=\"%2\">\n"
            u"<button type=\"submit\" name=\"action\" value=\"allow\">Allow</button>\n"
            u"<button type=\"submit\" name=\"action\" value=\"deny\">Deny</button>\n</form>\n"_s.arg(
                question.toHtmlEscaped(), state.toHtmlEscaped()));
    }
    const QString encodedState = QString::fromLatin1(QUrl::toPercentEncoding(state));
    if (form.value(u"action"_s) != u"allow"_s) {
        m_services.db.query(u"UPDATE work_management_attempts SET denied = true WHERE state = ?"_s, {state});
        return wmRedirect(u"error=access_denied&state="_s + encodedState);
    }
    const QString code = wmRandomToken();
    m_services.db.query(
        u"UPDATE work_management_attempts SET code_hash = ?, code_issued_at = now() WHERE state = ?"_s,
        {wmSha256(code), state});
    return wmRedirect(u"code="_s + code + u"&state="_s + encodedState);
}

HttpResponse WorkManagementFunction::complete(
    FunctionCall &call, const Caller &caller, const QString &provider)
{
    const QString code = wmText(call.body, u"code"_s);
    const QString state = wmText(call.body, u"state"_s);
    const QString verifier = wmText(call.body, u"codeVerifier"_s);
    const SqlRows found = m_services.db.query(
        u"SELECT code_hash, code_issued_at, code_challenge, completed_at FROM work_management_attempts "
        u"WHERE state = ? AND user_id = ? AND provider = ?"_s,
        {state, caller.userId, provider});
    const auto refuse = [] { wmRefuse(400, u"invalid_grant"_s, u"invalid_grant"_s); };
    if (code.isEmpty() || found.rows.isEmpty())
        refuse();
    const QVariantList &attempt = found.rows.first();
    if (attempt.at(0).isNull() || attempt.at(0).toString() != wmSha256(code)
        || attempt.at(2).toString() != wmSha256(verifier))
        refuse();
    const QJsonObject connected {{u"provider"_s, provider}, {u"status"_s, u"connected"_s}};
    if (!attempt.at(3).isNull()) {
        // The same exchange again (a retry) answers the same while its connection stands.
        if (!isConnected(caller.userId, provider))
            refuse();
        return jsonReply(200, connected);
    }
    if (wmSecondsSince(attempt.at(1)) > wmCodeLifetimeSeconds)
        refuse();
    inTransaction(m_services.db, [&] {
        m_services.db.query(
            u"UPDATE work_management_attempts SET completed_at = now() WHERE state = ?"_s, {state});
        m_services.db.query(u"INSERT INTO work_management_connections (user_id, provider) VALUES (?, ?) "
                            u"ON CONFLICT (user_id, provider) DO UPDATE SET connected_at = now()"_s,
            {caller.userId, provider});
        return 0;
    });
    return jsonReply(200, connected);
}

HttpResponse WorkManagementFunction::disconnect(const Caller &caller, const QString &provider)
{
    // The workspaces' links stay: they belong to the workspace, not to the connection.
    m_services.db.query(u"DELETE FROM work_management_connections WHERE user_id = ? AND provider = ?"_s,
        {caller.userId, provider});
    return jsonReply(200, QJsonObject {{u"ok"_s, true}, {u"provider"_s, provider}});
}

HttpResponse WorkManagementFunction::projects(const Caller &caller, const QString &provider)
{
    const WorkManagementCatalog data = connectedCatalog(caller, provider);
    QJsonArray teams;
    for (const auto &team : data.teams)
        teams.append(data.teamJson(team));
    QJsonArray projects;
    for (const auto &project : data.projects)
        projects.append(data.projectJson(project));
    return jsonReply(
        200, QJsonObject {{u"provider"_s, provider}, {u"teams"_s, teams}, {u"projects"_s, projects}});
}

HttpResponse WorkManagementFunction::issues(FunctionCall &call, const Caller &caller, const QString &provider)
{
    const WorkManagementCatalog data = connectedCatalog(caller, provider);
    std::optional<QString> projectId;
    if (const QString given = call.request.queryValue(u"projectId"_s); !given.isEmpty()) {
        if (!data.project(given))
            wmRefuse(404, u"Unknown project"_s, u"project_not_found"_s);
        projectId = given;
    }
    QJsonArray issues;
    for (const auto *issue : data.openIssues(projectId))
        issues.append(data.issueJson(*issue, pageBase(call), caller.userId));
    return jsonReply(200, QJsonObject {{u"provider"_s, provider}, {u"issues"_s, issues}});
}

HttpResponse WorkManagementFunction::issuePage(
    const QString &provider, const QString &userId, const QString &issueId)
{
    const QString canonical = wmCanonicalId(userId);
    const std::optional<WorkManagementCatalog> data = canonical.isEmpty()
        ? std::nullopt
        : WorkManagementCatalog::forUser(provider, canonical, QDate::currentDate());
    const WorkManagementCatalog::Issue *issue = data ? data->issue(issueId) : nullptr;
    const QString title = u"%1 (stand-in)"_s.arg(wmProviderTitle(provider));
    if (!issue)
        return wmPage(404, title, u"<p role=\"alert\">No such item.</p>\n"_s);
    QString body = u"<h2>%1</h2>\n<p>State: %2</p>\n"_s.arg(
        issue->title.toHtmlEscaped(), issue->state.toHtmlEscaped());
    if (issue->due)
        body += u"<p>Due: %1</p>\n"_s.arg(issue->due->toString(Qt::ISODate));
    body += u"<p>This read-only page stands in for the provider's own.</p>\n"_s;
    return wmPage(200, title, body);
}

void registerWorkManagementFunction(FunctionRegistry &registry)
{
    auto function = registry.keep(std::make_shared<WorkManagementFunction>(registry.services()));
    registry.add(u"work-management"_s, [function](FunctionCall &call, HttpResponder responder) {
        function->handle(call, std::move(responder));
    });
}

} // namespace localbackend
