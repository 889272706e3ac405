#pragma once

#include "tracking/views/bulkeditor/BulkAssignmentCatalogue.h"
#include "tracking/views/bulkeditor/BulkTimeEntryDraft.h"
#include "tracking/views/sheets/SheetSession.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimeZone>

#include <optional>
#include <vector>

class ReleaseFlagService;
struct EntryEdit;
class TimeEntry;
class TimerEngine;

/// The day editor's state: one draft per entry of the day, the baseline they are compared with, the
/// catalogue of tasks, clients and projects, the check of the day and its save. Only rows the person
/// changed are checked and written; a save that cannot finish leaves store and rows as they were.
class BulkTimeEntryEditorModel : public QObject {
    Q_OBJECT

public:
    struct Services {
        TimerEngine *engine = nullptr;
        SheetSessionSource session;
        QTimeZone timeZone = QTimeZone::systemTimeZone();
    };

    enum class TimeField { Start, End };

    static inline const QString conflictMessage
        = QStringLiteral("An entry changed in another window. Reload the day and try again.");
    static inline const QString localSaveFailedMessage
        = QStringLiteral("Could not save changes locally. Try again.");
    static inline const QString signedOutMessage = QStringLiteral("Sign in to save changes.");

    /// Whether the ledger offers "Edit day": a flag the service does not hold counts as on.
    static bool isAvailable(const ReleaseFlagService *flags);

    explicit BulkTimeEntryEditorModel(const Services &services, QObject *parent = nullptr);
    ~BulkTimeEntryEditorModel() override;

    // The day
    /// Takes the day and its entries in the order shown, and loads them, dropping unsaved drafts.
    void setDay(const QDateTime &day, const std::vector<TimeEntry *> &entries);
    const QDateTime &day() const { return m_day; }
    /// The edited day's date in the editor's time zone.
    QDate date() const { return localDay(m_day); }
    /// A fresher list of the same day's entries, kept for the next load; each row follows what
    /// changed in the store in the fields the person has not changed.
    void setEntries(const std::vector<TimeEntry *> &entries);
    /// Discard: the day's entries as they were handed over, drafts and messages dropped.
    void loadRows();

    // The catalogue
    void setCatalogueSources(const std::vector<TaskItem *> &tasks, const std::vector<Client *> &clients,
        const std::vector<Project *> &projects);
    /// Rebuilds the catalogue for the current session; the drafts keep their tasks.
    void refreshAvailableCaches();
    const BulkAssignmentCatalogue &catalogue() const { return m_catalogue; }

    // Rows
    const std::vector<BulkTimeEntryDraft> &rows() const { return m_rows; }
    const BulkTimeEntryDraft *draft(const QUuid &rowId) const;
    /// The row's task: one the catalogue offers, or the task its entry already has (an archived
    /// one stays shown, though it cannot be picked again); null for none.
    const TaskItem *rowTask(const BulkTimeEntryDraft &draft) const;
    std::vector<BulkTimeEntryDraft> visibleRows() const;
    const QSet<QUuid> &deletedEntryIds() const { return m_deletedEntryIds; }
    /// Seconds of the visible rows, a running one up to now.
    double totalSeconds() const;
    QString totalText() const;
    bool hasUnsavedChanges() const;
    void addRow();
    void duplicateRow(const QUuid &rowId);
    /// Running rows cannot be deleted.
    void deleteRow(const QUuid &rowId);
    void setTask(const QUuid &rowId, const std::optional<QUuid> &taskId);
    void setNote(const QUuid &rowId, const QString &note);
    void setBillingStatus(const QUuid &rowId, BillingStatus status);
    /// A time cell's commit: text equal to what the cell shows for the row's time writes nothing, so a
    /// cell the person only passed through keeps seconds and another day's date. Answers the text the
    /// cell shows afterwards.
    QString commitTime(const QUuid &rowId, TimeField field, const QString &text);
    QString timeText(const QDateTime &at) const;
    QDateTime now() const;

    // Checking and saving
    /// The first changed row that breaks a rule sets `validationMessage`; unchanged rows pass.
    bool validateRows();
    /// Writes the changed rows, deletes the deleted ones and starts the upload; every failure ends in
    /// `validationMessage` with store and rows as they were.
    void saveChanges();
    const std::optional<QString> &validationMessage() const { return m_validationMessage; }
    bool didSave() const { return m_didSave; }

Q_SIGNALS:
    void rowsChanged();
    void catalogueChanged();
    void saveStateChanged();

private:
    BulkTimeEntryDraft *row(const QUuid &rowId);
    /// Whether the row differs from its baseline; a row made here always does.
    bool isChanged(const BulkTimeEntryDraft &draft) const;
    QString rowPrefix(int number, const BulkTimeEntryDraft &draft) const;
    bool failRow(int number, const BulkTimeEntryDraft &draft, const QString &message);
    QDate localDay(const QDateTime &at) const;
    QHash<QUuid, TimeEntry *> storedEntriesOfDay() const;
    /// The fields of a stored row's entry the person changed, `task` being the row's.
    EntryEdit editOf(const BulkTimeEntryDraft &draft, TaskItem &task) const;
    void resetBaseline();
    void followStore();
    void setSaveState(std::optional<QString> message, bool didSave);
    void changeRows();

    Services m_services;
    QDateTime m_day;
    std::vector<ModelRef<TimeEntry>> m_entries;
    std::vector<ModelRef<TaskItem>> m_taskSources;
    std::vector<ModelRef<Client>> m_clientSources;
    std::vector<ModelRef<Project>> m_projectSources;
    BulkAssignmentCatalogue m_catalogue;

    std::vector<BulkTimeEntryDraft> m_rows;
    QSet<QUuid> m_deletedEntryIds;
    std::vector<BulkTimeEntryRowSnapshot> m_baselineSnapshots;
    QHash<QUuid, BulkTimeEntryRowSnapshot> m_baselineByRow;
    std::optional<QString> m_validationMessage;
    bool m_didSave = false;
};
