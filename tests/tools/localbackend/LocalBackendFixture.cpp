#include "LocalBackendFixture.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using localbackend::LocalBackend;
using localbackend::LocalBackendSettings;

QJsonObject Reply::object() const
{
    return QJsonDocument::fromJson(body).object();
}

QJsonArray Reply::array() const
{
    return QJsonDocument::fromJson(body).array();
}

QByteArray Reply::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.toLower() == name.toLower())
            return h.second;
    }
    return {};
}

LocalBackendSettings LocalBackendFixture::defaultSettings()
{
    LocalBackendSettings settings;
    settings.anonKey = anonKey;
    settings.jwtSecret = "test-secret-that-is-long-enough-for-hs256";
    settings.passwordIterations = 1000; // keeps sign-ups fast in tests
    settings.oneTimeCodeResendSeconds = 0;
    settings.extraSchemaFiles = {QStringLiteral(LOCALBACKEND_TEST_SCHEMA)};
    // A loaded test machine reached the half-second statement limit on reads of a few thousand
    // rows; the tests of that limit set it themselves.
    settings.readTimeLimitMs = 30'000;
    return settings;
}

LocalBackendFixture::LocalBackendFixture(LocalBackendSettings settings)
    : m_backend(std::make_unique<LocalBackend>(std::move(settings)))
{
    if (!m_backend->listen(0))
        qFatal("local backend did not start: %s", qPrintable(m_backend->errorString()));
}

Reply LocalBackendFixture::send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body,
    const QList<QPair<QByteArray, QByteArray>> &headers, const QString &token)
{
    QNetworkRequest request(QUrl(m_backend->url().toString() + pathAndQuery));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("apikey", anonKey);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (!body.isEmpty())
        request.setRawHeader("Content-Type", "application/json");
    for (const auto &h : headers) {
        if (h.first == "apikey" && h.second.isEmpty())
            request.setRawHeader("apikey", QByteArray()); // removes it
        else
            request.setRawHeader(h.first, h.second);
    }
    // HEAD goes through head(): a custom HEAD verb would wait for a body.
    QNetworkReply *reply
        = method == "HEAD" ? m_network.head(request) : m_network.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        qWarning() << "no answer to" << method << pathAndQuery;
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    for (const auto &pair : reply->rawHeaderPairs())
        result.headers.append(pair);
    reply->deleteLater();
    return result;
}

Reply LocalBackendFixture::get(
    const QString &pathAndQuery, const QString &token, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    return send("GET", pathAndQuery, {}, headers, token);
}

Reply LocalBackendFixture::post(const QString &pathAndQuery, const QJsonValue &body, const QString &token,
    const QList<QPair<QByteArray, QByteArray>> &headers)
{
    const QByteArray bytes = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    return send("POST", pathAndQuery, bytes, headers, token);
}

QJsonObject LocalBackendFixture::signUp(const QString &email, const QString &password)
{
    const Reply reply
        = post(u"/auth/v1/signup"_s, QJsonObject {{u"email"_s, email}, {u"password"_s, password}});
    if (reply.status != 200)
        qWarning() << "sign-up failed" << reply.status << reply.body;
    return reply.object();
}

QString LocalBackendFixture::accessToken(const QJsonObject &session)
{
    return session.value(u"access_token"_s).toString();
}

QString LocalBackendFixture::userId(const QJsonObject &session)
{
    return session.value(u"user"_s).toObject().value(u"id"_s).toString();
}

QString LocalBackendFixture::createWorkspace(const QJsonObject &session, const QString &name)
{
    const Reply created = post(u"/rest/v1/workspaces"_s, QJsonObject {{u"name"_s, name}},
        accessToken(session), {{"Prefer", "return=representation"}});
    const QString id = created.array().first().toObject().value(u"id"_s).toString();
    post(u"/rest/v1/workspace_members"_s,
        QJsonObject {{u"workspace_id"_s, id}, {u"user_id"_s, userId(session)}, {u"role"_s, u"owner"_s}},
        accessToken(session));
    return id;
}

void LocalBackendFixture::join(const QJsonObject &ownerSession, const QString &workspaceId,
    const QJsonObject &memberSession, const QString &role)
{
    const QString email = memberSession.value(u"user"_s).toObject().value(u"email"_s).toString();
    proveAddress(email);
    const Reply invited = post(u"/rest/v1/workspace_invites"_s,
        QJsonObject {{u"workspace_id"_s, workspaceId}, {u"email"_s, email}, {u"role"_s, role}},
        accessToken(ownerSession));
    const Reply accepted = post(u"/rest/v1/rpc/team_accept_pending_invites_for_current_user"_s,
        QJsonObject {}, accessToken(memberSession));
    if (invited.status != 201 || accepted.array().isEmpty())
        qWarning() << "joining failed" << invited.status << invited.body << accepted.status << accepted.body;
}

void LocalBackendFixture::proveAddress(const QString &email)
{
    const auto user = m_backend->auth().store().userByEmail(email);
    if (!user) {
        qWarning() << "proving the address failed: no account for" << email;
        return;
    }
    m_backend->auth().store().recordProof(user->id, true);
}

int LocalBackendFixture::rowCount(const QString &table)
{
    return m_backend->database().query(u"SELECT count(*) FROM "_s + table).rows.first().first().toInt();
}
