#include "tracking/views/sheets/SheetFactory.h"

#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "workmanagement/WorkManagementService.h"

using namespace Qt::StringLiterals;

SheetFactory::SheetFactory(const Dependencies &dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
{
    if (!m_deps.workManagement)
        m_deps.workManagement = new WorkManagementService(this);
}

SheetSession SheetFactory::session() const
{
    if (!m_deps.auth)
        return {};
    return {m_deps.auth->workspaceId(), m_deps.auth->authState().userId()};
}

NewTaskSheetModel *SheetFactory::newTaskSheet(const NewTaskSheetInputs &inputs, QObject *parent)
{
    NewTaskSheetModel::Dependencies deps;
    deps.context = m_deps.context;
    deps.clock = m_deps.clock;
    deps.session = [this] { return session(); };
    deps.taxonomy = m_deps.taxonomy;
    deps.timer = m_deps.timer;
    deps.notifications = m_deps.notifications;
    const EstimateSource *estimates = m_deps.estimates;
    deps.estimates = [estimates] {
        return estimates ? ProjectStages::budgets(*estimates) : std::vector<ProjectEstimateBudget> {};
    };
    deps.workManagement = m_deps.workManagement;
    QPointer<ReleaseFlagService> flags = m_deps.releaseFlags;
    deps.externalPickerEnabled = [flags] { return !flags || flags->isEnabled(u"external_task_picker"_s); };
    auto *sheet = new NewTaskSheetModel(deps, inputs, parent);
    if (m_deps.auth) {
        connect(m_deps.auth, &AuthController::workspaceIdChanged, sheet, &NewTaskSheetModel::sessionChanged);
        connect(m_deps.auth, &AuthController::authStateChanged, sheet, &NewTaskSheetModel::sessionChanged);
    }
    return sheet;
}

NewTimeEntrySheetModel *SheetFactory::newTimeEntrySheet(QObject *parent)
{
    NewTimeEntrySheetModel::Dependencies deps;
    deps.context = m_deps.context;
    deps.clock = m_deps.clock;
    deps.settings = m_deps.settings;
    deps.timer = m_deps.timer;
    deps.session = [this] { return session(); };
    deps.sync = m_deps.timeEntrySync;
    deps.notifications = m_deps.notifications;
    auto *sheet = new NewTimeEntrySheetModel(deps, parent);
    if (m_deps.auth)
        connect(m_deps.auth, &AuthController::authStateChanged, sheet, &NewTimeEntrySheetModel::tasksChanged);
    return sheet;
}
