#pragma once

#include "AwaitBlocking.h"
#include "HoldingHttpProxy.h"
#include "TimeEntrySyncTestBackend.h"
#include "TimerFixture.h"

#include "platform/supabase/SupabaseAuth.h"

#include <memory>

/// A device whose client reaches the local backend through a holding proxy, so its answers can be
/// held back or its connection cut while other devices go on; with its own network watch, sync
/// service, store (in memory, or a file that survives a relaunch) and engine, its clock at the real
/// time.
struct ProxiedDevice {
    HoldingHttpProxy proxy;
    std::unique_ptr<SupabaseClient> client;
    ControllableNetworkReachability network {true};
    std::unique_ptr<TimeEntrySyncService> sync;
    TimerFixture f;

    /// `joinTimeout`: how long a realtime join waits for the server's reply.
    explicit ProxiedDevice(TimeEntrySyncTestBackend &backend,
        std::chrono::milliseconds joinTimeout = RealtimeOptions().timeout, bool storeOnDisk = false)
        : proxy(backend.server().url())
    {
        SupabaseClientOptions options;
        options.realtime.reconnectDelay = std::chrono::milliseconds(100);
        options.realtime.heartbeatInterval = std::chrono::milliseconds(500);
        options.realtime.timeout = joinTimeout;
        client = std::make_unique<SupabaseClient>(
            proxy.url(), QString::fromLatin1(SupabaseTestBackend::anonKey), std::move(options));
        QSignalSpy firstReport(&network, &NetworkReachability::pathReported);
        sync = std::make_unique<TimeEntrySyncService>(client.get(), &network);
        firstReport.wait(1000);
        f.openStore(storeOnDisk);
        f.clock.setNow(QDateTime::currentDateTimeUtc());
        f.makeEngine().setTimeEntrySyncService(sync.get());
    }

    /// Quits and launches again on the store file (of a device made with `storeOnDisk`): what the
    /// program held only in memory is gone.
    void relaunch()
    {
        f.engine->setTimeEntrySyncService(nullptr);
        f.quit();
        sync.reset();
        QSignalSpy firstReport(&network, &NetworkReachability::pathReported);
        sync = std::make_unique<TimeEntrySyncService>(client.get(), &network);
        QVERIFY(firstReport.wait(1000));
        // Applied after the report: a test's next report must find the service on the path it has.
        QTRY_COMPARE(sync->isOnline(), firstReport.first().first().toBool());
        f.openStore(true);
        f.makeEngine().setTimeEntrySyncService(sync.get());
    }

    TimerEngine &engine() { return *f.engine; }

    /// Signs the device's client in as the account (already signed up); answers its user id.
    QUuid signIn(const QString &email)
    {
        return awaitBlocking(
            client->auth().signInWithPassword(email, QString::fromLatin1(SupabaseTestBackend::password)))
            .user.id;
    }

    TimeEntry *stored(const QUuid &id) { return f.context().find<TimeEntry>(id); }
};
