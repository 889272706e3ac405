#include "app/StoreOpener.h"

#include "app/StoreLocation.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreFileModes.h"

#include <QCoroThread>
#include <QDeadlineTimer>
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

StoreOpener::StoreOpener(ErrorReporting *reporting, const Clock *clock,
    std::vector<const Entity *> modelTypes, std::chrono::milliseconds busyPatience,
    std::optional<StoreLoadPhases> phases)
    : m_reporting(reporting)
    , m_clock(clock)
    , m_modelTypes(std::move(modelTypes))
    , m_busyPatience(busyPatience)
    , m_phases(std::move(phases))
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
    const QString folder = QFileInfo(storePath).absolutePath();
    QDir().mkpath(folder);
    StoreFileModes::restrictToOwner(folder);
    const QDeadlineTimer deadline(m_busyPatience);
    for (;;) {
        try {
            StoreConfiguration configuration = StoreConfiguration::file(storePath);
            configuration.phases = m_phases;
            return ModelContainer::open(configuration, m_modelTypes);
        } catch (const StoreError &error) {
            // A lock passes when its holder commits or quits; nothing else gets better by waiting.
            if (error.kind() != StoreError::Kind::Busy || deadline.hasExpired())
                throw;
            veltoLog(lcStoreOpener, "VeltoApp") << "The store is busy; trying again.";
            QThread::msleep(250);
        }
    }
}

StoreOpenOutcome StoreOpener::open(const QString &storePath) const
{
    try {
        return {{openFile(storePath), std::nullopt}, std::nullopt, false};
    } catch (const StoreError &error) {
        if (!error.isDamage()) {
            veltoWarning(lcStoreOpener, "VeltoApp")
                << "ModelContainer creation failed: " << error.message() << ". The store was left as it is.";
            return {{}, error, false};
        }
        m_reporting->captureFailure(reported(error), u"model_container_open_failed_recovering"_s);
        veltoWarning(lcStoreOpener, "VeltoApp")
            << "ModelContainer creation failed: " << error.message() << ". Resetting store.";
    }
    const QString recoveryPath = StoreLocation::recoveryCopyPath(storePath, m_clock->now().toLocalTime());
    QDir().mkpath(QFileInfo(recoveryPath).absolutePath());
    moveStoreFiles(storePath, recoveryPath);
    // The copy is kept, for its unsynced entries to be rescued into the fresh store.
    for (const QString &file : StoreLocation::storeFilePaths(recoveryPath))
        StoreFileModes::restrictToOwner(file);
    try {
        return {{openFile(storePath), recoveryPath}, std::nullopt, true};
    } catch (const StoreError &error) {
        // The caller runs the session in memory.
        return {{}, error, true};
    }
}

QCoro::Task<StoreOpenOutcome> StoreOpener::openInBackground(QString storePath)
{
    auto outcome = std::make_shared<StoreOpenOutcome>();
    QThread *awaiting = QThread::currentThread();
    // The worker gets its own copy of the opener: it must not reach back into this object.
    auto opener
        = std::make_shared<const StoreOpener>(m_reporting, m_clock, m_modelTypes, m_busyPatience, m_phases);
    m_worker.reset(QThread::create([opener, storePath, outcome, awaiting] {
        *outcome = opener->open(storePath);
        if (ModelContainer *container = outcome->result.container.get()) {
            // The container and its main context belong to the thread that uses them from now on.
            container->mainContext().moveToThread(awaiting);
            container->moveToThread(awaiting);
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

QString StoreOpener::leftInPlaceMessage(const StoreError &error, const QString &storePath)
{
    const QString untouched = u" Your data was left as it is."_s;
    switch (error.kind()) {
    case StoreError::Kind::Busy:
        return u"Velto cannot open its data because another program is using it. Is another copy of Velto "
               u"running? Quit it, then start Velto again."_s
            + untouched;
    case StoreError::Kind::AccessDenied:
        return u"Velto cannot open its data: it is not allowed to read and write %1 or its folder. Check "
               u"their "
               u"permissions, then start Velto again."_s.arg(storePath)
            + untouched;
    case StoreError::Kind::DiskFull:
        return u"Velto cannot open its data because the disk is full. Free some space, then start Velto again."_s
            + untouched;
    default:
        return u"Velto cannot open its data: %1."_s.arg(error.message()) + untouched;
    }
}
