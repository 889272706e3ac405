#include "localbackend/LocalBackend.h"

#include "localbackend/SchemaLoader.h"

namespace localbackend {

using namespace Qt::StringLiterals;

LocalBackend::LocalBackend(LocalBackendSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_auth(m_db, m_settings, m_mailbox)
    , m_realtime(m_db, m_schema, m_auth, m_settings)
    , m_rest(m_db, m_schema, m_settings, [this](const ChangeList &changes) { committed(changes); })
    , m_rpc(m_db, m_schema, [this](const ChangeList &changes) { committed(changes); })
    , m_functions(
          m_db, m_schema, m_auth, m_settings, [this](const ChangeList &changes) { committed(changes); })
    , m_storage(m_db, m_schema, m_settings)
    , m_router(m_settings, {m_db, m_auth, m_rest, m_rpc, m_functions, m_storage})
    , m_http(m_realtime.server())
{
    m_http.setLimits({m_settings.maxRequestBytes, m_settings.maxConnections, m_settings.maxWebSockets,
        m_settings.requestTimeoutMs, m_settings.idleTimeoutMs});
    m_http.setHandler(
        [this](const HttpRequest &request, HttpResponder responder) { m_router.route(request, responder); });
    m_functions.setMailbox(&m_mailbox);
    registerBuiltinRpcs(m_rpc);
    // Delivery holds its newest attempts a moment; a refresh has them written first, before its
    // transaction takes the write lock the delivery's connection needs.
    m_rpc.add(u"refresh_webhook_delivery_logs"_s, refreshWebhookDeliveryLogs);
    m_rpc.addBeforeTransaction(u"refresh_webhook_delivery_logs"_s, [this] { m_webhooks.writeAttempts(); });
    registerBuiltinFunctions(m_functions);
}

void LocalBackend::committed(const ChangeList &changes)
{
    m_realtime.publish(changes);
    m_webhooks.deliver(changes);
}

LocalBackend::~LocalBackend()
{
    stop();
}

bool LocalBackend::listen(quint16 port)
{
    if (m_listening)
        return true;
    if (m_settings.anonKey.isEmpty() || m_settings.jwtSecret.size() < 32) {
        m_error = u"an anon key and a JWT secret of at least 32 characters are required"_s;
        return false;
    }
    try {
        m_db.open(m_settings.dataPath);
        AuthStore::createTables(m_db);
        m_schema.clear();
        SchemaLoader::load(m_db, SchemaLoader::builtinSchemaFiles() + m_settings.extraSchemaFiles, m_schema);
        m_webhooks.open(m_db);
        m_functions.started();
    } catch (const SqlException &error) {
        m_error = u"cannot open the data: "_s + error.message;
        m_webhooks.close();
        m_db.close();
        return false;
    }
    if (!m_http.listen(port)) {
        m_error = u"cannot listen on 127.0.0.1:%1"_s.arg(port);
        m_webhooks.close();
        m_db.close();
        return false;
    }
    m_listening = true;
    return true;
}

void LocalBackend::stop()
{
    if (!m_listening)
        return;
    m_http.close();
    m_realtime.closeAll();
    m_webhooks.close();
    m_db.close();
    m_listening = false;
}

QUrl LocalBackend::url() const
{
    return QUrl(u"http://127.0.0.1:%1"_s.arg(port()));
}

} // namespace localbackend
