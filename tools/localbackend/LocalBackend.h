#pragma once

#include "localbackend/AuthService.h"
#include "localbackend/Database.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/HttpServer.h"
#include "localbackend/LocalBackendSettings.h"
#include "localbackend/Mailbox.h"
#include "localbackend/RealtimeHub.h"
#include "localbackend/RestHandler.h"
#include "localbackend/Router.h"
#include "localbackend/RpcRegistry.h"
#include "localbackend/StorageHandler.h"
#include "localbackend/TableSchema.h"
#include "localbackend/WebhookDelivery.h"

#include <QObject>
#include <QUrl>

namespace localbackend {

/// The local backend: auth, REST, RPC, functions, realtime and storage on one loopback port.
/// Tests run it in-process: listen(0), port(), stop(), listen(samePort) again on the same data.
class LocalBackend : public QObject {
    Q_OBJECT
public:
    explicit LocalBackend(LocalBackendSettings settings, QObject *parent = nullptr);
    ~LocalBackend() override;

    /// Opens the data, creates missing tables and starts serving. False with errorString() on failure.
    bool listen(quint16 port = 0);
    void stop();
    bool isListening() const { return m_listening; }
    quint16 port() const { return m_http.port(); }
    QUrl url() const;
    QString errorString() const { return m_error; }

    const LocalBackendSettings &settings() const { return m_settings; }
    Mailbox &mailbox() { return m_mailbox; }
    AuthService &auth() { return m_auth; }
    Database &database() { return m_db; }
    const SchemaRegistry &schema() const { return m_schema; }
    RpcRegistry &rpcs() { return m_rpc; }
    FunctionRegistry &functions() { return m_functions; }
    WebhookDelivery &webhooks() { return m_webhooks; }
    const HttpServer &http() const { return m_http; }

private:
    /// A write was committed: realtime and the workspace's webhooks hear of it.
    void committed(const ChangeList &changes);

    LocalBackendSettings m_settings;
    Database m_db;
    SchemaRegistry m_schema;
    Mailbox m_mailbox;
    WebhookDelivery m_webhooks;
    AuthService m_auth;
    RealtimeHub m_realtime;
    RestHandler m_rest;
    RpcRegistry m_rpc;
    FunctionRegistry m_functions;
    StorageHandler m_storage;
    Router m_router;
    HttpServer m_http;
    QString m_error;
    bool m_listening = false;
};

} // namespace localbackend
