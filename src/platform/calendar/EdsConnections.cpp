#include "platform/calendar/EdsConnections.h"

namespace {

QString sourceId(ESource *source)
{
    return QString::fromUtf8(e_source_get_uid(source));
}

void dispatchPending(GMainContext *context)
{
    while (g_main_context_iteration(context, FALSE)) { }
}

} // namespace

EdsConnections::EdsConnections()
    : m_context(g_main_context_new())
{
}

EdsConnections::~EdsConnections()
{
    {
        // The objects' last references go in the context they were made in, which then runs what
        // their teardown left for it.
        const Use use(*this);
        for (const Connection &connection : std::as_const(m_calendars)) {
            g_signal_handler_disconnect(connection.client, connection.diedHandler);
            g_object_unref(connection.client);
        }
        m_calendars.clear();
        g_clear_object(&m_registry);
    }
    g_main_context_unref(m_context);
}

EdsConnections::Use::Use(EdsConnections &connections)
    : m_context(connections.m_context)
{
    // Without a default context of their own, the store's callbacks would go to the main thread's.
    g_main_context_push_thread_default(m_context);
    dispatchPending(m_context);
}

EdsConnections::Use::~Use()
{
    dispatchPending(m_context);
    g_main_context_pop_thread_default(m_context);
}

ESourceRegistry *EdsConnections::registry(GCancellable *cancel, GError **error)
{
    if (!m_registry)
        m_registry = e_source_registry_new_sync(cancel, error);
    return m_registry;
}

GList *EdsConnections::enabledCalendars()
{
    GList *list = e_source_registry_list_enabled(m_registry, E_SOURCE_EXTENSION_CALENDAR);
    QSet<QString> enabled;
    for (GList *item = list; item; item = item->next)
        enabled.insert(sourceId(E_SOURCE(item->data)));
    const QList<QString> connected = m_calendars.keys();
    for (const QString &id : connected) {
        if (!enabled.contains(id))
            forget(id);
    }
    return list;
}

ECalClient *EdsConnections::calendar(
    ESource *source, guint32 waitSeconds, GCancellable *cancel, GError **error)
{
    const QString id = sourceId(source);
    if (m_died.remove(id))
        forget(id);
    if (const auto kept = m_calendars.constFind(id); kept != m_calendars.cend())
        return E_CAL_CLIENT(kept->client);
    EClient *client
        = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, waitSeconds, cancel, error);
    if (!client)
        return nullptr;
    const gulong handler = g_signal_connect(client, "backend-died", G_CALLBACK(backendDied), this);
    m_calendars.insert(id, Connection {client, handler});
    return E_CAL_CLIENT(client);
}

void EdsConnections::backendDied(EClient *client, gpointer connections)
{
    static_cast<EdsConnections *>(connections)->m_died.insert(sourceId(e_client_get_source(client)));
}

void EdsConnections::forget(const QString &id)
{
    const auto kept = m_calendars.find(id);
    if (kept == m_calendars.end())
        return;
    g_signal_handler_disconnect(kept->client, kept->diedHandler);
    g_object_unref(kept->client);
    m_calendars.erase(kept);
}
