// The External Work screen's stream: one of the person's Linear issues (through the backend's
// work-management stand-in) imported from the inbox, into the project the screen works out (a
// fallback chosen among the written projects, or the project of the task the item was imported
// as before), sometimes with its timer started; drawn from a random stream of its own. Both devices
// pick among the same few items, so one is sometimes imported twice: one task, the second reused.
#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "DrawingFrom.h"
#include "ImportRecordingService.h"
#include "InstantWaitClock.h"
#include "WorkManagementStandIn.h"
#include "workmanagement/views/ExternalWorkEnvironment.h"
#include "workmanagement/views/ExternalWorkPanelModel.h"

using namespace Qt::StringLiterals;
using Kind = SyncModel::Kind;

namespace {

constexpr int externalWorkPanelPercent = 15;

} // namespace

void TwoDeviceRun::externalWorkPanelSometimes()
{
    const DrawingFrom own(m_draws, m_externalWorkRandom);
    if (!chance(externalWorkPanelPercent))
        return;
    advance(1 + pick(3));
    const int d = pick(SyncModel::devices);
    importFromExternalWorkPanel(d, chance(50));
    settle();
    checkDevices();
}

void TwoDeviceRun::importFromExternalWorkPanel(int d, bool startTimer)
{
    // Retries of a refused request end at once: offline, they would hold the step for seconds.
    const InstantWaitClock retries(device(d).clock());
    WorkManagementServiceDependencies deps;
    deps.client = &device(d).client();
    deps.clock = &retries;
    ImportRecordingService work(deps);
    work.setSessionScope(SessionScope(m_scope.userId, m_scope.workspaceId));
    ExternalWorkEnvironment environment({&device(d).context(), &device(d).auth(), nullptr, &work,
        &device(d).engine(), nullptr, nullptr, nullptr});
    ExternalWorkPanelModel panel(&environment);
    try {
        awaitBlocking(work.refreshState());
        if (!work.isConnected(WorkManagementProvider::Linear)
            && !WorkManagementStandIn::connect(work, WorkManagementProvider::Linear))
            return log(
                d, u"cannot connect Linear for the External Work screen: %1"_s.arg(work.lastErrorText()));
        awaitBlocking(panel.refreshExternalWork(true));
    } catch (const std::exception &error) {
        return log(d,
            u"cannot reach Linear for the External Work screen: %1"_s.arg(QString::fromUtf8(error.what())));
    }
    const QList<ExternalWorkItem> items = panel.allItems();
    if (items.isEmpty())
        return log(d,
            u"finds no Linear issue on the External Work screen: %1"_s.arg(
                panel.issueError().value_or(QString())));
    // The screen offers the workspace's written projects as the fallback.
    const std::vector<Project *> &linkable = panel.linkableProjects();
    if (linkable.empty())
        return log(d, u"has no written project for the External Work screen"_s);
    Project *fallback = linkable[pick(int(linkable.size()))];
    panel.setSelectedFallbackProjectId(fallback->id());
    const ExternalWorkItem item = items.at(pick(std::min<int>(3, int(items.size()))));
    Project *project
        = ExternalWorkMatching::effectiveProject(item, panel.matches(), panel.selectedFallbackProject());
    if (!project)
        return log(d, u"finds no project for \"%1\" on the External Work screen"_s.arg(item.issue.title));
    const QString where = labelOf(d, Kind::Project, project->id(), project->supabaseId());

    const Takeover replaced
        = takeoverDuring(d, [&] { awaitBlocking(panel.performImport(item, startTimer, project)); });

    // The row is on the server once imported, whatever became of the attach; a reused one is known.
    const QString task = importedTask(d, work.imported);
    const bool didStart = startedNewTimer(d);
    if (panel.issueError())
        return log(d,
            u"cannot import %1 \"%2\" into %3 on the External Work screen: %4"_s.arg(
                task, item.issue.title, where, *panel.issueError()));
    log(d,
        u"imports %1 \"%2\" into %3 on the External Work screen%4"_s.arg(task, item.issue.title, where,
            didStart ? u" and starts "_s + started(d, replaced, QString()) : u", no timer"_s));
}
