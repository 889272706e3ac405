#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ErrorReporting;
class ModelContainer;
class Settings;

/// Brings the time entries of a store that was moved aside into the fresh store. Entries still waiting
/// for upload are held until the first task pull afterwards has relinked them to their tasks, so that their
/// upload carries the task; the held ids are kept in the settings, so a quit before that pull loses nothing.
/// Their values and the server values they last agreed on come along, so they merge as they would have
/// in the old store, and so do its unconfirmed deletes.
class TimeEntryRescue : public QObject {
    Q_OBJECT
public:
    /// The settings key of the ids held until the next task pull.
    static const QString heldEntriesKey;

    TimeEntryRescue(Settings *settings, NotificationCenter *notifications, ErrorReporting *reporting,
        ModelContainer *container, QObject *parent = nullptr);

    /// Copies every entry of the recovery copy at @p backupPath. Never throws; the copy stays where it is.
    void rescueUnsyncedTimeEntries(const QString &backupPath);

Q_SIGNALS:
    /// Held entries now wait for upload; the upload passes that ran while they were held left them.
    void entriesReleased();

private:
    void releaseHeldEntries();

    Settings *m_settings;
    ErrorReporting *m_reporting;
    QPointer<ModelContainer> m_container;
    NotificationObservation m_taxonomyPulls;
};
