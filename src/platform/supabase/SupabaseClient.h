#pragma once

#include "platform/supabase/HttpTransport.h"
#include "platform/supabase/PostgrestQuery.h"
#include "platform/supabase/RealtimeTypes.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>

class QNetworkAccessManager;
class RealtimeClient;
class SessionStore;
class SupabaseAuth;
class SupabaseFunctions;
class SupabaseStorage;

struct SupabaseClientOptions {
    /// Where the session is kept; the client keeps it in memory when none is given.
    std::shared_ptr<SessionStore> sessionStore;
    QString storageKey = QStringLiteral("supabase.auth.token");
    RealtimeOptions realtime;
    /// Uses this manager instead of one of its own (not owned).
    QNetworkAccessManager *network = nullptr;
    /// When given, nothing leaves the client: every request fails at once with this reason and
    /// realtime never connects (a build with no backend configured).
    QString refusal;
};

/// The backend client: REST tables, remote procedures, edge functions, authentication,
/// realtime channels and storage of one project, over one network access manager.
class SupabaseClient : public QObject {
    Q_OBJECT
public:
    SupabaseClient(QUrl url, QString anonKey, SupabaseClientOptions options = {}, QObject *parent = nullptr);
    ~SupabaseClient() override;

    PostgrestQuery from(const QString &table);
    /// Calls a remote procedure; returns its JSON result, scalar, object or array (Undefined
    /// for a procedure that returns nothing).
    QCoro::Task<QJsonValue> rpc(const QString &name, const QJsonObject &params = {});

    SupabaseAuth &auth() { return *m_auth; }
    SupabaseFunctions &functions() { return *m_functions; }
    RealtimeClient &realtime() { return *m_realtime; }
    SupabaseStorage &storage() { return *m_storage; }

    QUrl url() const { return m_url; }
    QString anonKey() const { return m_anonKey; }
    QUrl restUrl() const;
    HttpTransport &transport() { return *m_transport; }
    QNetworkAccessManager *network() const { return m_network; }

    /// Sends with the API key and the session's bearer token (renewed first when due);
    /// throws SupabaseError for transport failures and statuses of 400 or more.
    /// With `errorStatusThrows` false an error status is answered like any other, body and all.
    QCoro::Task<HttpResponse> sendAuthorized(HttpRequest request, bool errorStatusThrows = true);

Q_SIGNALS:
    /// An answer of sendAuthorized() arrived: its Date header (empty when it had none) and how long
    /// the request took, so the distance to the server's clock can be measured.
    void answered(const QByteArray &date, qint64 roundTripMs);
    /// A request went out whose answer is due soon (edge functions, which may work a while, are
    /// not told).
    void requestSent(quint64 id);
    /// A request ended: answered by the service (true), or it found it out of reach (false).
    void requestEnded(quint64 id, bool answered);

private:
    QUrl m_url;
    QString m_anonKey;
    QNetworkAccessManager *m_network;
    std::shared_ptr<SessionStore> m_sessionStore;
    std::unique_ptr<HttpTransport> m_transport;
    SupabaseAuth *m_auth;
    RealtimeClient *m_realtime;
    std::unique_ptr<SupabaseFunctions> m_functions;
    std::unique_ptr<SupabaseStorage> m_storage;
};
