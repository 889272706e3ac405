#pragma once

#include "platform/store/ModelContainer.h"
#include "platform/store/StoreError.h"

#include <QCoroTask>
#include <QString>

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

/// What opening in the background gave: a result, or the error of the second attempt.
struct StoreOpenOutcome {
    StoreOpenResult result;
    std::optional<StoreError> error;
};

/// Opens the local store. A store that cannot be opened is moved aside under a recovery name
/// and a fresh one is created in its place, once; the caller falls back to memory after that.
class StoreOpener {
public:
    StoreOpener(ErrorReporting *reporting, const Clock *clock, std::vector<const Entity *> modelTypes);
    /// Waits for an opening still running on the worker thread.
    ~StoreOpener();

    /// Opens on the calling thread; throws the second attempt's StoreError.
    StoreOpenResult open(const QString &storePath) const;

    /// Opens on a worker thread; the container is handed to the thread that awaits.
    QCoro::Task<StoreOpenOutcome> openInBackground(QString storePath);

    /// The session's store when the file store failed twice. Throws StoreError.
    std::unique_ptr<ModelContainer> openInMemory() const;

    /// Moves each store file that exists to the same-suffixed destination, replacing what is there.
    static void moveStoreFiles(const QString &fromStorePath, const QString &toStorePath);

private:
    std::unique_ptr<ModelContainer> openFile(const QString &storePath) const;

    ErrorReporting *m_reporting;
    const Clock *m_clock;
    std::vector<const Entity *> m_modelTypes;
    std::unique_ptr<QThread> m_worker;
};
