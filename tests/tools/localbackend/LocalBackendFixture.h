#pragma once

#include "localbackend/LocalBackend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <memory>

/// An HTTP answer read in full.
struct Reply {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QJsonObject object() const;
    QJsonArray array() const;
    QByteArray header(const QByteArray &name) const;
};

/// A local backend on a free port with the test table, and a client that waits for each answer.
class LocalBackendFixture {
public:
    static constexpr const char *anonKey = "test-anon-key";
    static localbackend::LocalBackendSettings defaultSettings();

    explicit LocalBackendFixture(localbackend::LocalBackendSettings settings = defaultSettings());

    localbackend::LocalBackend &backend() { return *m_backend; }

    Reply send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
        const QList<QPair<QByteArray, QByteArray>> &headers = {}, const QString &token = {});
    Reply get(const QString &pathAndQuery, const QString &token,
        const QList<QPair<QByteArray, QByteArray>> &headers = {});
    Reply post(const QString &pathAndQuery, const QJsonValue &body, const QString &token = {},
        const QList<QPair<QByteArray, QByteArray>> &headers = {});

    /// Signs up (confirmed at once) and returns the session.
    QJsonObject signUp(const QString &email, const QString &password = QStringLiteral("password1"));
    static QString accessToken(const QJsonObject &session);
    static QString userId(const QJsonObject &session);
    /// Creates a workspace owned by the session's user and returns its id.
    QString createWorkspace(const QJsonObject &session, const QString &name);
    /// The address's holder is the one who signed it up and confirms that: the account keeps its
    /// password and sessions, as a sign-up confirmed by its own code does. (A proof by anyone else's
    /// code or the provider page ends them: tst_localbackend_accounts proves addresses that way.)
    void proveAddress(const QString &email);
    /// Joins a user to a workspace as people join: they prove their address, the owner invites
    /// it, they accept.
    void join(const QJsonObject &ownerSession, const QString &workspaceId, const QJsonObject &memberSession,
        const QString &role = QStringLiteral("member"));
    /// Rows of a table read straight from the database, bypassing every check.
    int rowCount(const QString &table);

private:
    std::unique_ptr<localbackend::LocalBackend> m_backend;
    QNetworkAccessManager m_network;
};
