#pragma once

#include <QSet>

#include "AwaitBlocking.h"
#include "SupabaseTestBackend.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/reachability/ControllableNetworkReachability.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/TimeEntrySyncService.h"

#include <QJsonObject>

#include <memory>

/// The local backend with the time entry tables, accounts signed in on their own clients, and
/// an in-memory store for the entries being pushed.
class TimeEntrySyncTestBackend {
public:
    struct Account {
        std::unique_ptr<SupabaseClient> client;
        QUuid userId;
    };

    TimeEntrySyncTestBackend();

    SupabaseTestBackend &server() { return *m_server; }
    /// Signs the account up the first time; every call gives a client of its own, so two calls
    /// are two devices of one user. Realtime joins give up after one `joinTimeout`. `through` sends
    /// the client to a relay in front of the backend instead.
    Account signIn(const QString &email, std::chrono::milliseconds joinTimeout = std::chrono::seconds(3),
        const QUrl &through = {});

    /// One device of the account: a client, a network watch that is online and a sync service
    /// that has had the network's first report.
    struct Device {
        Account account;
        std::unique_ptr<ControllableNetworkReachability> network;
        std::unique_ptr<TimeEntrySyncService> sync;
    };
    Device signInDevice(const QString &email);

    ModelContext &context() { return m_store->mainContext(); }
    /// A stopped entry of an hour, owned by `userId`, in the store.
    TimeEntry *makeEntry(const QUuid &userId, const QString &note = QStringLiteral("Layout"));

    /// Writes a row as another device of the same user would, through the procedure.
    static void upsertRow(SupabaseClient &client, const QJsonObject &parameters);
    static QJsonObject rowParameters(const QUuid &id, const QUuid &userId, const QDateTime &startedAt,
        const std::optional<QDateTime> &endedAt = std::nullopt);
    /// A workspace owned by the client's user.
    static void createWorkspace(SupabaseClient &client, const QUuid &id);

private:
    std::unique_ptr<SupabaseTestBackend> m_server;
    std::unique_ptr<ModelContainer> m_store;
    /// Accounts of this backend: a later backend may reuse the port but starts empty.
    QSet<QString> m_signedUp;
};
