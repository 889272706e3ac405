#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

/// The desktop calendar store's source registry and the calendars connected so far, kept from one
/// load to the next: opening the registry and connecting each calendar cost far more than reading
/// a day's events, and the calendar monitor reads them every minute. Used by one thread at a time
/// (the store's worker); the store's callbacks run in a context of its own, dispatched while a
/// `Use` is held, so the registry follows added and removed calendars and a calendar whose backend
/// went away is connected again.
class EdsConnections {
public:
    EdsConnections();
    /// Drops the calendars and the registry in the connections' own context.
    ~EdsConnections();
    EdsConnections(const EdsConnections &) = delete;
    EdsConnections &operator=(const EdsConnections &) = delete;

    /// The connections' context as the thread's default while it lives, with what the store said
    /// since the last use dispatched first.
    class Use {
    public:
        explicit Use(EdsConnections &connections);
        ~Use();
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        GMainContext *m_context;
    };

    /// The registry, opened on first use and again after a failed open; null, with @p error set,
    /// while it does not answer.
    ESourceRegistry *registry(GCancellable *cancel, GError **error);
    /// The enabled calendar sources of an open registry, owned by the caller
    /// (`g_list_free_full(list, g_object_unref)`); forgets the calendars no longer among them.
    GList *enabledCalendars();
    /// The source's calendar, connected on first use and kept; null, with @p error set, when it could
    /// not be opened.
    ECalClient *calendar(ESource *source, guint32 waitSeconds, GCancellable *cancel, GError **error);

private:
    struct Connection {
        EClient *client = nullptr;
        gulong diedHandler = 0;
    };
    static void backendDied(EClient *client, gpointer connections);
    void forget(const QString &sourceId);

    GMainContext *m_context;
    ESourceRegistry *m_registry = nullptr;
    QHash<QString, Connection> m_calendars;
    // Reported by the store while a use dispatched its callbacks; forgotten at the next lookup.
    QSet<QString> m_died;
};
