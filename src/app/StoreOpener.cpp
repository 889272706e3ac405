#include "app/StoreOpener.h"

#include "app/StoreLocation.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/store/ModelContext.h"

#include <QCoroThread>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStoreOpener, "com.fernlake.Velto.App")

namespace {

ReportedError reported(const StoreError &error)
{
    return {u"StoreError"_s, error.message()};
}

} // namespace

StoreOpener::StoreOpener(
    ErrorReporting *reporting, const Clock *clock, std::vector<const Entity *> modelTypes)
    : m_reporting(reporting)
    , m_clock(clock)
    , m_modelTypes(std::move(modelTypes))
{
}

StoreOpener::~StoreOpener()
{
    if (m_worker)
        m_worker->wait();
}

std::unique_ptr<ModelContainer> StoreOpener::openFile(const QString &storePath) const
{
    // A first launch has no data folder yet; a missing folder is not a damaged store.
    QDir().mkpath(QFileInfo(storePath).absolutePath());
    return ModelContainer::open(StoreConfiguration::file(storePath), m_modelTypes);
}

StoreOpenResult StoreOpener::open(const QString &storePath) const
{
    try {
        return {openFile(storePath), std::nullopt};
    } catch (const StoreError &error) {
        m_reporting->captureFailure(reported(error), u"model_container_open_failed_recovering"_s);
        veltoWarning(lcStoreOpener, "VeltoApp")
            << "ModelContainer creation failed: " << error.message() << ". Resetting store.";
    }
    const QString recoveryPath = StoreLocation::recoveryCopyPath(storePath, m_clock->now().toLocalTime());
    QDir().mkpath(QFileInfo(recoveryPath).absolutePath());
    moveStoreFiles(storePath, recoveryPath);
    // A failure here propagates: the caller runs the session in memory.
    return {openFile(storePath), recoveryPath};
}

QCoro::Task<StoreOpenOutcome> StoreOpener::openInBackground(QString storePath)
{
    auto outcome = std::make_shared<StoreOpenOutcome>();
    QThread *awaiting = QThread::currentThread();
    // The worker gets its own copy of the opener: it must not reach back into this object.
    auto opener = std::make_shared<const StoreOpener>(m_reporting, m_clock, m_modelTypes);
    m_worker.reset(QThread::create([opener, storePath, outcome, awaiting] {
        try {
            outcome->result = opener->open(storePath);
            // The container and its main context belong to the thread that uses them from now on.
            outcome->result.container->mainContext().moveToThread(awaiting);
            outcome->result.container->moveToThread(awaiting);
        } catch (const StoreError &error) {
            outcome->error = error;
        }
    }));
    QPointer<QThread> worker = m_worker.get();
    worker->start(QThread::HighPriority);
    co_await qCoro(worker.data()).waitForFinished();
    co_return std::move(*outcome);
}

std::unique_ptr<ModelContainer> StoreOpener::openInMemory() const
{
    return ModelContainer::open(StoreConfiguration::memory(), m_modelTypes);
}

void StoreOpener::moveStoreFiles(const QString &fromStorePath, const QString &toStorePath)
{
    const QStringList sources = StoreLocation::storeFilePaths(fromStorePath);
    const QStringList destinations = StoreLocation::storeFilePaths(toStorePath);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        QFile source(sources[i]);
        if (!source.exists())
            continue;
        if (QFile::exists(destinations[i]))
            QFile::remove(destinations[i]);
        if (!source.rename(destinations[i])) {
            veltoWarning(lcStoreOpener, "VeltoApp") << "Could not move " << QFileInfo(sources[i]).fileName()
                                                    << " aside: " << source.errorString();
        }
    }
}
