#pragma once

#include "EdgeRuntime.h"
#include "HostedDatabase.h"
#include "LocalBackendFixture.h"
#include "LoopbackHttpResponder.h"
#include "ScriptedProviders.h"

#include <QDateTime>
#include <QMap>

#include <memory>

/// One answer of either side, read in full.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray location;
    QByteArray retryAfter;
};

/// How a request names its caller: the user's token as the bearer, or the public key as the bearer
/// and the user's token in "X-Auth-Token", or nothing at all (a browser opening a link).
enum class CallerForm { Bearer, Header, Browser };

/// Two projects holding the same people and rows: the local backend with its function stand-ins,
/// and a hosted project made of the migrations on PostgreSQL, the edge functions in their runtime
/// and (for auth) the local backend, given the service role's key as hosted projects hand it out.
/// Outside services are scripted servers on loopback. The people are "owner", "admin" and "member"
/// of the workspace {W}, "outsider" who owns {W2}, and "leaver", a member of {W} whose account the
/// tests may delete.
class HostedProject {
public:
    /// How the functions reach outside services: the mail API, or an SMTP server and a model server.
    struct Services {
        bool smtp = false;
        QUrl model;
    };
    HostedProject();
    explicit HostedProject(Services services);

    /// Empty when both sides run and hold the seed; otherwise what went wrong.
    const QString &error() const { return m_error; }

    LocalBackendFixture &local() { return *m_local; }
    HostedDatabase &database() { return *m_database; }
    EdgeRuntime &runtime() { return *m_runtime; }
    LoopbackHttpResponder &mailService() { return m_mail; }
    LoopbackHttpResponder &payments() { return m_payments; }
    ScriptedSmtp &smtp() { return m_smtp; }

    QString token(const QString &person) const { return m_tokens.value(person); }
    QString id(const QString &name) const { return m_ids.value(name); }
    void setId(const QString &name, const QString &value) { m_ids.insert(name, value); }
    /// The text with each "{name}" of the seed's ids (and times) put in.
    QString expand(QString text) const;

    /// A call of a function (or any path) on one side: `local` or the hosted project.
    Answer call(bool local, const QByteArray &method, const QString &pathAndQuery, const QString &person,
        CallerForm form, const QByteArray &body = {});
    /// Follows an absolute address as a browser does (no key, no token).
    Answer open(const QUrl &address);
    /// Submits a form to an absolute address as a browser does.
    Answer submit(const QUrl &address, const QByteArray &form);

private:
    void seed();
    bool seedRow(const QString &table, const QString &writer, const QString &values);

    std::unique_ptr<HostedDatabase> m_database;
    std::unique_ptr<LocalBackendFixture> m_local;
    LoopbackHttpResponder m_mail;
    LoopbackHttpResponder m_payments;
    ScriptedProviders m_providers;
    ScriptedSmtp m_smtp;
    std::unique_ptr<EdgeRuntime> m_runtime;
    QMap<QString, QString> m_tokens;
    QMap<QString, QString> m_ids;
    QString m_error;
};
