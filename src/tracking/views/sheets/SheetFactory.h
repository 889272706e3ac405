#pragma once

#include "tracking/views/sheets/NewTaskSheetModel.h"
#include "tracking/views/sheets/NewTimeEntrySheetModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AuthController;
class EstimateSource;
class ReleaseFlagService;
class Settings;
class TimeEntrySyncService;

/// Makes a fresh model for each presentation of the sheets, wired to the app's services. The
/// session is read from the auth controller at each use.
class SheetFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application object")

public:
    struct Dependencies {
        ModelContext *context = nullptr;
        const Clock *clock = nullptr;
        Settings *settings = nullptr;
        NotificationCenter *notifications = nullptr;
        AuthController *auth = nullptr;
        ReleaseFlagService *releaseFlags = nullptr;
        TaxonomySyncService *taxonomy = nullptr;
        TimerEngine *timer = nullptr;
        TimeEntrySyncService *timeEntrySync = nullptr;
        /// Absent: the factory keeps a not-connected service of its own.
        WorkManagementService *workManagement = nullptr;
        /// The estimates whose stages the new-task sheet offers; none offers no stage.
        const EstimateSource *estimates = nullptr;
    };

    explicit SheetFactory(const Dependencies &dependencies, QObject *parent = nullptr);

    NewTaskSheetModel *newTaskSheet(const NewTaskSheetInputs &inputs, QObject *parent);
    /// For the ledger: `NewTimeEntrySheet { model: sheets.newTimeEntrySheet(this) }`.
    Q_INVOKABLE NewTimeEntrySheetModel *newTimeEntrySheet(QObject *parent);

private:
    SheetSession session() const;

    Dependencies m_deps;
};
