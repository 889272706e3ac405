#pragma once

#include "tracking/views/ledger/CalendarTrackingSheetModel.h"
#include "tracking/views/ledger/DayCardsModel.h"
#include "tracking/views/ledger/LedgerDayEditor.h"
#include "tracking/views/ledger/LedgerRowsModel.h"
#include "tracking/views/ledger/TaskOptionsModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ActivitySessionSource;
class TrackingLedgerModel;

/// What the ledger view binds to: its lists, which of content, placeholder or empty state shows,
/// the open sheet and picker, the delete confirmation; and the actions of its rows and buttons.
class TrackingLedgerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(LedgerRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(DayCardsModel *days READ days CONSTANT)
    Q_PROPERTY(CalendarTrackingSheetModel *sheet READ sheet CONSTANT)
    Q_PROPERTY(TaskOptionsModel *pickerTasks READ pickerTasks CONSTANT)
    Q_PROPERTY(LedgerDayEditor *dayEditor READ dayEditor CONSTANT)
    Q_PROPERTY(QString pickerEventId READ pickerEventId NOTIFY pickerChanged)
    Q_PROPERTY(bool pickerHasCorrection READ pickerHasCorrection NOTIFY pickerChanged)
    Q_PROPERTY(bool showsContent READ showsContent NOTIFY mainAreaChanged)
    Q_PROPERTY(bool showsLoadingPlaceholder READ showsLoadingPlaceholder NOTIFY mainAreaChanged)
    Q_PROPERTY(bool hasDayItems READ hasDayItems NOTIFY mainAreaChanged)
    Q_PROPERTY(bool deletionPending READ deletionPending NOTIFY deletionChanged)
    Q_PROPERTY(QString deletionMessage READ deletionMessage NOTIFY deletionChanged)
    Q_PROPERTY(QString deletionErrorMessage READ deletionErrorMessage NOTIFY deletionChanged)
    Q_PROPERTY(QString emptyStateHint READ emptyStateHint CONSTANT)
    Q_PROPERTY(bool showNewEntrySheet READ showNewEntrySheet WRITE setShowNewEntrySheet NOTIFY
            showNewEntrySheetChanged)
    /// The task whose sheet is open (upper-case id text); empty while none is. The sheet's host
    /// clears it when the sheet closes.
    Q_PROPERTY(QString editingTaskId READ editingTaskId WRITE setEditingTaskId NOTIFY editingTaskIdChanged)

public:
    /// This platform registers no global start shortcut; the tray icon is where a timer starts.
    static inline const QString emptyStateStartHint
        = QStringLiteral("Start the timer from the Velto icon in the system tray.");

    /// Without `activity` rows show no captured activity; without `associations` the running row
    /// has no associations tab.
    explicit TrackingLedgerViewModel(TrackingLedgerModel &ledger, ActivitySessionSource *activity = nullptr,
        std::optional<TaskAssociationServices> associations = std::nullopt, QObject *parent = nullptr);

    LedgerRowsModel *rows() { return &m_rows; }
    DayCardsModel *days() { return &m_days; }
    CalendarTrackingSheetModel *sheet() { return &m_sheet; }
    TaskOptionsModel *pickerTasks() { return &m_pickerTasks; }
    LedgerDayEditor *dayEditor() { return &m_dayEditor; }
    const QString &pickerEventId() const { return m_pickerEventId; }
    bool pickerHasCorrection() const { return m_pickerHasCorrection; }
    QString emptyStateHint() const { return emptyStateStartHint; }
    bool showsContent() const;
    bool showsLoadingPlaceholder() const;
    bool hasDayItems() const;
    bool deletionPending() const;
    QString deletionMessage() const;
    QString deletionErrorMessage() const;
    bool showNewEntrySheet() const;
    void setShowNewEntrySheet(bool show);
    const QString &editingTaskId() const { return m_editingTaskId; }
    void setEditingTaskId(const QString &taskId);

    /// Counted: a view rebuilt in place appears before the old one's deferred teardown says it
    /// went away, and the ledger must go on following the store.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void openProposal(const QString &eventId);
    Q_INVOKABLE void ignoreProposal(const QString &eventId);
    /// Fills the picker for the proposal; the popover shows it.
    Q_INVOKABLE void openPicker(const QString &eventId);
    Q_INVOKABLE void pickTask(const QString &taskId);
    Q_INVOKABLE void useAutomaticMatch();
    Q_INVOKABLE void requestDelete(const QString &entryId);
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void dismissDeletionError();
    Q_INVOKABLE void toggleExpanded(const QString &entryId);

Q_SIGNALS:
    void mainAreaChanged();
    void deletionChanged();
    void pickerChanged();
    void showNewEntrySheetChanged();
    void editingTaskIdChanged();

private:
    TrackingLedgerModel &m_ledger;
    LedgerRowsModel m_rows;
    DayCardsModel m_days;
    CalendarTrackingSheetModel m_sheet;
    TaskOptionsModel m_pickerTasks;
    LedgerDayEditor m_dayEditor;
    QString m_pickerEventId;
    bool m_pickerHasCorrection = false;
    QString m_editingTaskId;
    int m_shownViews = 0;
};
