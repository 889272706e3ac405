#pragma once

#include "platform/store/ModelContainer.h"
#include "platform/store/StoreError.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class QThread;
class ErrorReporting;

/// The container to use for this session, and the recovery copy when the store was reset to get it.
struct StoreOpenResult {
    std::unique_ptr<ModelContainer> container;
    std::optional<QString> backupPath;
};

/// What opening gave: a result, or why there is none.
struct StoreOpenOutcome {
    StoreOpenResult result;
    /// Why there is no container, when there is none.
    std::optional<StoreError> error;
    /// The store was found damaged and moved aside (as far as it would go) before `error`, so the session
    /// may go on in memory. Otherwise the store was left exactly as it was and the program cannot run on it.
    bool foundDamaged = false;
};

/// Opens the local store. Only a store SQLite finds damaged is moved aside under a recovery name, and a
/// fresh one created in its place, once; the caller falls back to memory after that. A store another
/// program holds is tried again for a while; every other failure leaves the files as they are.
class StoreOpener {
public:
    static constexpr std::chrono::milliseconds defaultBusyPatience {5000};

    /// With `phases`, a store file reads its recent rows at open and the rest afterwards.
    StoreOpener(ErrorReporting *reporting, const Clock *clock, std::vector<const Entity *> modelTypes,
        std::chrono::milliseconds busyPatience = defaultBusyPatience,
        std::optional<StoreLoadPhases> phases = std::nullopt);
    /// Waits for an opening still running on the worker thread.
    ~StoreOpener();

    /// Opens on the calling thread.
    StoreOpenOutcome open(const QString &storePath) const;

    /// Opens on a worker thread; the container is handed to the thread that awaits.
    QCoro::Task<StoreOpenOutcome> openInBackground(QString storePath);

    /// The session's store when the file store failed twice. Throws StoreError.
    std::unique_ptr<ModelContainer> openInMemory() const;

    /// Moves each store file that exists to the same-suffixed destination, replacing what is there.
    static void moveStoreFiles(const QString &fromStorePath, const QString &toStorePath);

    /// What the person is told when the store was left in place and the program cannot start.
    static QString leftInPlaceMessage(const StoreError &error, const QString &storePath);

private:
    std::unique_ptr<ModelContainer> openFile(const QString &storePath) const;

    ErrorReporting *m_reporting;
    const Clock *m_clock;
    std::vector<const Entity *> m_modelTypes;
    std::chrono::milliseconds m_busyPatience;
    std::optional<StoreLoadPhases> m_phases;
    std::unique_ptr<QThread> m_worker;
};
