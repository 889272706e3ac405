#include "app/backup/StoreBackups.h"

#include "app/StoreModels.h"
#include "app/backup/AutomaticBackups.h"
#include "app/backup/BackupSettingsModel.h"
#include "app/backup/TimeEntryRescue.h"
#include "backend/AuthController.h"

#include <QFileInfo>

StoreBackups::StoreBackups(const Shared &shared, QString storePath, QObject *parent)
    : QObject(parent)
    , m_shared(shared)
    , m_storePath(std::move(storePath))
    , m_automatic(new AutomaticBackups(shared.settings, shared.clock, m_storePath, this))
{
}

void StoreBackups::start(
    ModelContainer *container, AuthController *auth, const std::optional<QString> &recoveryCopy)
{
    const QPointer<AuthController> session(auth);
    const auto currentUser = [session]() -> std::optional<QUuid> {
        return session && session->isSignedIn() ? session->authState().userId() : std::nullopt;
    };
    m_automatic->scheduleAutomaticBackups(container, currentUser);
    // The check at launch runs before the stored session is back: a sign-in gets its own check.
    connect(auth, &AuthController::authStateChanged, m_automatic, [this, session] {
        if (session && session->isSignedIn())
            m_automatic->runAutomaticBackupIfDue();
    });

    m_rescue = new TimeEntryRescue(
        m_shared.settings, m_shared.notifications, m_shared.errorReporting, container, this);
    connect(m_rescue, &TimeEntryRescue::entriesReleased, this, &StoreBackups::rescuedEntriesReleased);
    if (recoveryCopy && QFileInfo::exists(*recoveryCopy))
        m_rescue->rescueUnsyncedTimeEntries(*recoveryCopy);

    m_settingsModel = new BackupSettingsModel({m_shared.settings, m_shared.clock, currentUser, container,
                                                  m_automatic, m_storePath, storeModelTypes()},
        this);
    connect(auth, &AuthController::authStateChanged, m_settingsModel, &BackupSettingsModel::userChanged);
    connect(m_settingsModel, &BackupSettingsModel::restartRequested, this, &StoreBackups::restartRequested);
}
