#pragma once

#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelRef.h"
#include "tracking/views/sheets/FocusState.h"
#include "tracking/views/sheets/NewTaskCreation.h"
#include "tracking/views/sheets/NewTaskForm.h"
#include "tracking/views/sheets/SearchableDropdownModel.h"
#include "tracking/views/sheets/SheetSession.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

class Clock;
class ExternalTaskPicker;
class ModelContext;
class WorkManagementService;
class TaxonomySyncService;
class TimerEngine;

/// The new-task sheet: the form (client and project dropdowns, name, description, colour and
/// stage), the pass that fills it when it appears, and Create, which stores the task, writes it
/// through to the backend while signed in and starts its timer. Made afresh for each presentation;
/// `dismissRequested` asks the presenter to close it.
class NewTaskSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the new-task sheet's presenter")
    Q_PROPERTY(FocusState *focus READ focus CONSTANT)
    Q_PROPERTY(SearchableDropdownModel *clientDropdown READ clientDropdown CONSTANT)
    Q_PROPERTY(SearchableDropdownModel *projectDropdown READ projectDropdown CONSTANT)
    Q_PROPERTY(int taskNameField READ taskNameField CONSTANT)
    Q_PROPERTY(int externalTaskSearchField READ externalTaskSearchField CONSTANT)
    Q_PROPERTY(bool hasClients READ hasClients NOTIFY formChanged)
    Q_PROPERTY(bool hasProjects READ hasProjects NOTIFY formChanged)
    Q_PROPERTY(QString projectEmptyText READ projectEmptyText NOTIFY formChanged)
    Q_PROPERTY(QString taskName READ taskName WRITE setTaskName NOTIFY formChanged)
    Q_PROPERTY(QString taskNote READ taskNote WRITE setTaskNote NOTIFY formChanged)
    Q_PROPERTY(QString selectedColorHex READ selectedColorHex WRITE setSelectedColorHex NOTIFY formChanged)
    Q_PROPERTY(QStringList presetColors READ presetColors CONSTANT)
    Q_PROPERTY(QStringList stageOptions READ stageOptionTexts NOTIFY formChanged)
    Q_PROPERTY(int selectedStageIndex READ selectedStageIndex WRITE setSelectedStageIndex NOTIFY formChanged)
    Q_PROPERTY(QVariantList entryModes READ entryModeList NOTIFY formChanged)
    Q_PROPERTY(bool showsEntryModePicker READ showsEntryModePicker NOTIFY formChanged)
    Q_PROPERTY(int taskEntryMode READ taskEntryModeValue WRITE setTaskEntryModeValue NOTIFY formChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY formChanged)
    Q_PROPERTY(QString syncErrorMessage READ syncErrorText NOTIFY formChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY formChanged)
    Q_PROPERTY(int projectPickerGeneration READ projectPickerGeneration NOTIFY formChanged)
    // External-issue picker
    Q_PROPERTY(QString externalTaskSearchText READ externalTaskSearchText WRITE setExternalTaskSearchText
            NOTIFY formChanged)
    Q_PROPERTY(bool showsLinksSpinner READ showsLinksSpinner NOTIFY formChanged)
    Q_PROPERTY(bool hasExternalSource READ hasExternalSource NOTIFY formChanged)
    Q_PROPERTY(QString externalProviderTitle READ externalProviderTitle NOTIFY formChanged)
    Q_PROPERTY(QString externalSourceSubtitle READ externalSourceSubtitle NOTIFY formChanged)
    Q_PROPERTY(bool isLoadingIssues READ isLoadingIssues NOTIFY formChanged)
    Q_PROPERTY(QVariantList externalIssueRows READ externalIssueRows NOTIFY formChanged)
    Q_PROPERTY(QString externalIssuesEmptyText READ externalIssuesEmptyText NOTIFY formChanged)
    Q_PROPERTY(QString externalTaskErrorMessage READ externalTaskErrorText NOTIFY formChanged)

public:
    struct Dependencies {
        ModelContext *context = nullptr;
        const Clock *clock = nullptr;
        SheetSessionSource session;
        /// Absent: nothing is written to the backend, as when signed out.
        TaxonomySyncService *taxonomy = nullptr;
        TimerEngine *timer = nullptr;
        NotificationCenter *notifications = nullptr;
        ProjectEstimateSource estimates;
        /// Absent: no provider is connected, only describe mode shows.
        WorkManagementService *workManagement = nullptr;
        /// The "external_task_picker" release flag; absent counts as on.
        std::function<bool()> externalPickerEnabled;
    };

    NewTaskSheetModel(
        const Dependencies &dependencies, const NewTaskSheetInputs &inputs, QObject *parent = nullptr);
    ~NewTaskSheetModel() override;

    const NewTaskFormState &state() const { return m_state; }
    FocusState *focus() { return &m_focus; }
    SearchableDropdownModel *clientDropdown() { return &m_clientDropdown; }
    SearchableDropdownModel *projectDropdown() { return &m_projectDropdown; }
    static int taskNameField() { return int(NewTaskField::TaskName); }
    static int externalTaskSearchField() { return int(NewTaskField::ExternalTaskSearch); }
    std::optional<NewTaskField> focusedField() const;

    // Derived values
    std::vector<Client *> scopedClients() const;
    std::vector<Project *> scopedProjects() const;
    std::vector<Project *> projectsForSelectedClient() const;
    Client *selectedClient() const;
    Project *selectedProject() const;
    std::vector<EstimateCategory> stageOptions() const;
    std::vector<EstimateCategory> stageOptionsForProject(const Project &project) const;
    std::vector<TaskEntryMode> availableEntryModes() const;
    bool canCreate() const;
    bool hasClients() const { return !scopedClients().empty(); }
    bool hasProjects() const { return !projectsForSelectedClient().empty(); }
    QString projectEmptyText() const;

    // Form fields
    QString taskName() const { return m_state.taskName; }
    void setTaskName(const QString &name);
    QString taskNote() const { return m_state.taskNote; }
    void setTaskNote(const QString &note);
    QString selectedColorHex() const { return m_state.selectedColorHex; }
    void setSelectedColorHex(const QString &hex);
    static QStringList presetColors();
    QStringList stageOptionTexts() const;
    /// 0 is "Unmapped", then the stage options in order.
    int selectedStageIndex() const;
    void setSelectedStageIndex(int index);
    void setSelectedStage(const std::optional<EstimateCategory> &stage);
    QVariantList entryModeList() const;
    bool showsEntryModePicker() const;
    int taskEntryModeValue() const { return int(m_state.taskEntryMode); }
    void setTaskEntryModeValue(int mode) { setTaskEntryMode(TaskEntryMode(mode)); }
    void setTaskEntryMode(TaskEntryMode mode);
    bool isSaving() const { return m_state.isSaving; }
    QString syncErrorText() const { return m_state.syncErrorMessage.value_or(QString()); }
    int projectPickerGeneration() const { return m_state.projectPickerGeneration; }

    // External-issue picker
    ExternalTaskPicker *picker() const { return m_picker; }
    QString externalTaskSearchText() const { return m_state.externalTaskSearchText; }
    void setExternalTaskSearchText(const QString &text);
    bool showsLinksSpinner() const;
    bool hasExternalSource() const;
    QString externalProviderTitle() const;
    QString externalSourceSubtitle() const;
    bool isLoadingIssues() const;
    QVariantList externalIssueRows() const;
    QString externalIssuesEmptyText() const;
    QString externalTaskErrorText() const { return m_state.externalTaskErrorMessage.value_or(QString()); }
    Q_INVOKABLE void selectExternalIssue(const QString &id);

    // Choices
    void selectClient(const Client &client);
    void selectProject(const Project &project);
    /// The client change handler runs on every change while the client dropdown shows.
    void setSelectedClientId(const std::optional<QUuid> &id);
    void setSelectedProjectId(const std::optional<QUuid> &id);

    // Actions
    /// The sheet came on screen: trace line, prefill, first choices, focus.
    Q_INVOKABLE void appear();
    /// Create (the button or Ctrl+Return): ignored unless `canCreate`.
    Q_INVOKABLE void requestCreate();
    /// The create action itself, as the button starts it.
    QCoro::Task<> create();
    /// Cancel or Escape: the sheet goes; a write in flight finishes without starting a timer.
    Q_INVOKABLE void cancel();
    bool isDismissed() const { return m_dismissed; }
    /// The workspace or the sign-in changed: the offered clients and projects follow.
    void sessionChanged() { refresh(); }

Q_SIGNALS:
    void formChanged();
    void dismissRequested();

private:
    friend class ExternalTaskPicker;
    void refresh();
    void dismiss();
    void setSaving(bool saving, const std::optional<QString> &syncError);
    void projectsDidChange();

    Dependencies m_deps;
    NewTaskSheetInputs m_inputs; ///< its objects only through the refs below
    ModelRef<Project> m_preselectedProject;
    ModelRef<Client> m_preselectedClient;
    NewTaskFormState m_state;
    FocusState m_focus;
    SearchableDropdownModel m_clientDropdown;
    SearchableDropdownModel m_projectDropdown;
    NewTaskCreation m_creation;
    ExternalTaskPicker *m_picker = nullptr;
    NotificationObservation m_projectsObservation;
    bool m_dismissed = false;
};
