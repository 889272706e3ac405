#include "ScriptedProviders.h"

#include "localbackend/functions/WorkManagementCatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using localbackend::WorkManagementCatalog;

ScriptedServer::ScriptedServer(Script script)
    : m_script(std::move(script))
{
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

QUrl ScriptedServer::url() const
{
    return QUrl(u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()));
}

void ScriptedServer::read(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request {LoopbackRequestHead::parse(buffer.left(headEnd)), {}};
    if (buffer.size() < headEnd + 4 + request.contentLength())
        return;
    request.body = buffer.mid(headEnd + 4, request.contentLength());
    buffer.clear();
    const Response response = m_script(request);
    socket->write("HTTP/1.1 " + QByteArray::number(response.status)
        + " Scripted\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n" + response.body);
    socket->disconnectFromHost();
}

namespace {

QByteArray providerJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

/// The person a bearer token stands for ("<provider>-token-<user id>"); empty for anything else.
QString providerPerson(const ScriptedServer::Request &request, const QString &provider)
{
    const QByteArray header = request.headers.value("authorization");
    const QByteArray prefix = "Bearer " + provider.toLatin1() + "-token-";
    return header.startsWith(prefix) ? QString::fromLatin1(header.mid(prefix.size())) : QString();
}

/// The token endpoint: a code of a person for their tokens, with the client's own secret and a verifier.
ScriptedServer::Response providerTokens(const ScriptedServer::Request &request, const QString &provider)
{
    const QUrlQuery form(QString::fromUtf8(request.body));
    const QString code = form.queryItemValue(u"code"_s);
    if (form.queryItemValue(u"client_secret"_s) != provider + u"-secret"_s
        || form.queryItemValue(u"grant_type"_s) != u"authorization_code"_s || !code.startsWith(u"code-"_s)
        || form.queryItemValue(u"code_verifier"_s).isEmpty()
        || form.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded)
            != u"velto://work-management-callback"_s)
        return {400, R"({"error":"invalid_grant"})"};
    return {200,
        providerJson(
            {{u"access_token"_s, provider + u"-token-"_s + code.mid(5)}, {u"token_type"_s, u"Bearer"_s},
                {u"expires_in"_s, 86400}, {u"refresh_token"_s, provider + u"-refresh"_s}})};
}

WorkManagementCatalog providerCatalog(const QString &provider, const QString &person)
{
    return *WorkManagementCatalog::forUser(provider, person, QDate::currentDate());
}

QJsonObject linearIssue(const WorkManagementCatalog &catalog, const WorkManagementCatalog::Issue &issue)
{
    QJsonObject node {{u"id"_s, issue.id}, {u"title"_s, issue.title},
        {u"identifier"_s, issue.identifier.value_or(QString())},
        {u"url"_s, u"https://linear.app/studio/issue/"_s + issue.identifier.value_or(issue.id)},
        {u"dueDate"_s, issue.due ? QJsonValue(issue.due->toString(Qt::ISODate)) : QJsonValue()},
        {u"state"_s, QJsonObject {{u"name"_s, issue.state}}}, {u"project"_s, QJsonValue()}};
    if (issue.projectId) {
        const auto *project = catalog.project(*issue.projectId);
        node.insert(u"project"_s, QJsonObject {{u"id"_s, *issue.projectId}, {u"name"_s, project->name}});
    }
    return node;
}

QJsonObject asanaTask(const WorkManagementCatalog &catalog, const WorkManagementCatalog::Issue &issue)
{
    QJsonArray projects;
    if (issue.projectId)
        projects.append(
            QJsonObject {{u"gid"_s, *issue.projectId}, {u"name"_s, catalog.project(*issue.projectId)->name}});
    return {{u"gid"_s, issue.id}, {u"name"_s, issue.title}, {u"completed"_s, !issue.open},
        {u"due_on"_s, issue.due ? QJsonValue(issue.due->toString(Qt::ISODate)) : QJsonValue()},
        {u"permalink_url"_s, u"https://app.asana.com/0/0/"_s + issue.id},
        {u"memberships"_s, QJsonArray {QJsonObject {{u"section"_s, QJsonObject {{u"name"_s, issue.state}}}}}},
        {u"projects"_s, projects}};
}

ScriptedServer::Response linearAnswer(const ScriptedServer::Request &request)
{
    if (request.path == "/oauth/token")
        return providerTokens(request, u"linear"_s);
    if (request.path == "/oauth/revoke")
        return {200, "{}"};
    const QString person = providerPerson(request, u"linear"_s);
    if (request.path != "/graphql" || person.isEmpty())
        return {401, R"({"errors":[{"message":"Authentication required"}]})"};
    const QJsonObject call = QJsonDocument::fromJson(request.body).object();
    const QString query = call.value(u"query"_s).toString();
    const QString id = call.value(u"variables"_s).toObject().value(u"id"_s).toString();
    const WorkManagementCatalog catalog = providerCatalog(u"linear"_s, person);
    const auto nodes = [&](const std::optional<QString> &project) {
        QJsonArray list;
        for (const auto *issue : catalog.openIssues(project))
            list.append(linearIssue(catalog, *issue));
        return QJsonObject {{u"nodes"_s, list}};
    };
    QJsonObject data;
    if (query.contains(u"viewer { name }"_s)) {
        data.insert(u"viewer"_s, QJsonObject {{u"name"_s, u"Linear person"_s}});
    } else if (query.contains(u"assignedIssues"_s)) {
        data.insert(u"viewer"_s, QJsonObject {{u"assignedIssues"_s, nodes(std::nullopt)}});
    } else if (query.contains(u"project(id"_s)) {
        data.insert(u"project"_s,
            catalog.project(id) ? QJsonValue(QJsonObject {{u"issues"_s, nodes(id)}}) : QJsonValue());
    } else if (query.contains(u"issue(id"_s)) {
        const auto *issue = catalog.issue(id);
        data.insert(u"issue"_s, issue ? QJsonValue(linearIssue(catalog, *issue)) : QJsonValue());
    } else if (query.contains(u"teams"_s)) {
        QJsonArray teams;
        for (const auto &team : catalog.teams)
            teams.append(catalog.teamJson(team));
        QJsonArray projects;
        for (const auto &project : catalog.projects)
            projects.append(catalog.projectJson(project));
        data.insert(u"teams"_s, QJsonObject {{u"nodes"_s, teams}});
        data.insert(u"projects"_s, QJsonObject {{u"nodes"_s, projects}});
    } else {
        return {400, R"({"errors":[{"message":"Unknown query"}]})"};
    }
    return {200, providerJson({{u"data"_s, data}})};
}

ScriptedServer::Response asanaAnswer(const ScriptedServer::Request &request)
{
    if (request.path == "/-/oauth_token")
        return providerTokens(request, u"asana"_s);
    if (request.path == "/-/oauth_revoke")
        return {200, "{}"};
    const QString person = providerPerson(request, u"asana"_s);
    if (person.isEmpty())
        return {401, R"({"errors":[{"message":"Not Authorized"}]})"};
    const QUrl url(QString::fromLatin1(request.path));
    const QString path = url.path();
    const WorkManagementCatalog catalog = providerCatalog(u"asana"_s, person);
    const auto tasks = [&](const std::optional<QString> &project) {
        QJsonArray list;
        for (const auto *issue : catalog.openIssues(project))
            list.append(asanaTask(catalog, *issue));
        return list;
    };
    QJsonValue data;
    if (path == u"/api/1.0/users/me"_s) {
        data = QJsonObject {{u"gid"_s, u"1"_s}, {u"name"_s, u"Asana person"_s}};
    } else if (path == u"/api/1.0/workspaces"_s) {
        data = QJsonArray {QJsonObject {{u"gid"_s, u"ws-1"_s}, {u"name"_s, u"Studio"_s}}};
    } else if (path == u"/api/1.0/projects"_s) {
        QJsonArray projects;
        for (const auto &project : catalog.projects)
            projects.append(QJsonObject {{u"gid"_s, project.id}, {u"name"_s, project.name}});
        data = projects;
    } else if (path == u"/api/1.0/tasks"_s) {
        data = tasks(std::nullopt);
    } else if (path.startsWith(u"/api/1.0/projects/"_s) && path.endsWith(u"/tasks"_s)) {
        const QString project = path.section(u'/', 4, 4);
        if (!catalog.project(project))
            return {404, R"({"errors":[{"message":"Unknown object"}]})"};
        data = tasks(project);
    } else if (path.startsWith(u"/api/1.0/tasks/"_s)) {
        const auto *issue = catalog.issue(path.section(u'/', 4, 4));
        if (!issue)
            return {404, R"({"errors":[{"message":"Unknown object"}]})"};
        data = asanaTask(catalog, *issue);
    } else {
        return {404, R"({"errors":[{"message":"No route"}]})"};
    }
    return {200, providerJson({{u"data"_s, data}})};
}

} // namespace

ScriptedProviders::ScriptedProviders()
    : m_linear(linearAnswer)
    , m_asana(asanaAnswer)
{
}

ScriptedSmtp::ScriptedSmtp()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            m_sessions.insert(socket, {});
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                m_sessions.remove(socket);
                socket->deleteLater();
            });
            socket->write("220 smtp.test ESMTP\r\n");
        }
    });
}

QUrl ScriptedSmtp::url() const
{
    return QUrl(u"smtp://velto:secret@127.0.0.1:%1"_s.arg(m_server.serverPort()));
}

void ScriptedSmtp::read(QTcpSocket *socket)
{
    Session &session = m_sessions[socket];
    session.buffer += socket->readAll();
    qsizetype end;
    while ((end = session.buffer.indexOf("\r\n")) >= 0) {
        const QByteArray line = session.buffer.left(end);
        session.buffer.remove(0, end + 2);
        if (session.inData) {
            if (line == ".") {
                session.inData = false;
                m_messages.append(session.message);
                session.message = {};
                socket->write("250 queued as scripted-1\r\n");
            } else {
                session.message.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
            }
            continue;
        }
        const QByteArray verb = line.left(4).toUpper();
        if (verb == "EHLO") {
            socket->write("250-smtp.test\r\n250 AUTH PLAIN\r\n");
        } else if (line.startsWith("AUTH PLAIN ")) {
            session.signedIn = QByteArray::fromBase64(line.mid(11)) == QByteArray("\0velto\0secret", 13);
            socket->write(session.signedIn ? "235 accepted\r\n" : "535 refused\r\n");
        } else if (!session.signedIn) {
            socket->write("530 sign in first\r\n");
        } else if (line.startsWith("MAIL FROM:")) {
            session.message.from = line.mid(10);
            socket->write("250 ok\r\n");
        } else if (line.startsWith("RCPT TO:")) {
            session.message.to = line.mid(8);
            socket->write("250 ok\r\n");
        } else if (verb == "DATA") {
            session.inData = true;
            socket->write("354 go on\r\n");
        } else if (verb == "QUIT") {
            socket->write("221 bye\r\n");
            socket->disconnectFromHost();
        } else {
            socket->write("502 unknown\r\n");
        }
    }
}
