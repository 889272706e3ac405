#pragma once

#include "calendar/CalendarStartPrompt.h"
#include "tracking/views/ledger/TaskOptionsModel.h"

#include <QObject>
#include <QStringList>

#include <optional>
#include <vector>

class TrackingLedgerModel;

/// The tracking sheet of one meeting: its choice between an existing and a new task, the note,
/// and what its buttons may do. It changes nothing itself; the ledger carries the choice out.
class CalendarTrackingSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY promptChanged)
    Q_PROPERTY(bool isAutomatic READ isAutomatic NOTIFY promptChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY promptChanged)
    Q_PROPERTY(QString headerIcon READ headerIcon NOTIFY promptChanged)
    Q_PROPERTY(QString title READ title NOTIFY promptChanged)
    Q_PROPERTY(QString timeRangeText READ timeRangeText NOTIFY promptChanged)
    Q_PROPERTY(bool isTimerRunning READ isTimerRunning NOTIFY promptChanged)
    Q_PROPERTY(QString warningText READ warningText NOTIFY promptChanged)
    Q_PROPERTY(bool newTaskMode READ newTaskMode WRITE setNewTaskMode NOTIFY formChanged)
    Q_PROPERTY(QString taskName READ taskName WRITE setTaskName NOTIFY formChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
    Q_PROPERTY(TaskOptionsModel *tasks READ tasks CONSTANT)
    /// "No project" first, then the projects' labels.
    Q_PROPERTY(QStringList projectLabels READ projectLabels NOTIFY promptChanged)
    Q_PROPERTY(int projectIndex READ projectIndex WRITE setProjectIndex NOTIFY formChanged)
    Q_PROPERTY(QString matchedProjectText READ matchedProjectText NOTIFY formChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY formChanged)
    Q_PROPERTY(QString primaryButtonTitle READ primaryButtonTitle NOTIFY formChanged)

public:
    explicit CalendarTrackingSheetModel(TrackingLedgerModel &ledger, QObject *parent = nullptr);

    /// Takes the ledger's open prompt, the automatic one first; every field starts afresh.
    void sync();

    bool isOpen() const { return m_prompt.has_value(); }
    bool isAutomatic() const { return m_source == CalendarPromptSource::Automatic; }
    QString heading() const;
    QString headerIcon() const;
    QString title() const;
    QString timeRangeText() const;
    bool isTimerRunning() const;
    QString warningText() const;
    bool newTaskMode() const { return m_newTaskMode; }
    void setNewTaskMode(bool newTask);
    const QString &taskName() const { return m_taskName; }
    void setTaskName(const QString &name);
    const QString &note() const { return m_note; }
    void setNote(const QString &note);
    TaskOptionsModel *tasks() { return &m_tasks; }
    QStringList projectLabels() const;
    int projectIndex() const;
    void setProjectIndex(int index);
    QString matchedProjectText() const;
    TaskItem *selectedTask() const;
    Project *selectedProject() const;
    /// The trimmed note, else the prompt's note.
    QString effectiveNote() const;
    bool canSubmit() const;
    QString primaryButtonTitle() const;
    std::vector<Project *> projects() const;

    Q_INVOKABLE void chooseTask(const QString &taskId);
    /// Starts a timer on the chosen task, or creates one and starts it.
    Q_INVOKABLE void submitPrimary();
    Q_INVOKABLE void addScheduledEntry();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void promptChanged();
    void formChanged();

private:
    TrackingLedgerModel &m_ledger;
    std::optional<CalendarStartPrompt> m_prompt;
    CalendarPromptSource m_source = CalendarPromptSource::Manual;
    // Ids, looked up on use: a pull may delete a task while the sheet is open.
    std::vector<QUuid> m_taskChoiceIds;
    std::vector<QUuid> m_projectIds;
    bool m_newTaskMode = false;
    QUuid m_selectedTaskId;
    QUuid m_selectedProjectId;
    QString m_taskName;
    QString m_note;
    TaskOptionsModel m_tasks;
};
