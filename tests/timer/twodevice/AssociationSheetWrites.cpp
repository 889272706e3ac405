// The association sheet's stream: one of the person's Linear issues (through the backend's
// work-management stand-in) imported into a project chosen on the sheet, sometimes with its timer
// started, drawn from a random stream of its own. Both devices pick among the same few items, so one
// is sometimes imported twice: one task, the second reused.
#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "DrawingFrom.h"
#include "ImportRecordingService.h"
#include "InstantWaitClock.h"
#include "WorkManagementStandIn.h"
#include "models/Client.h"
#include "workmanagement/views/ExternalWorkAssociationModel.h"

using namespace Qt::StringLiterals;
using Kind = SyncModel::Kind;

namespace {

constexpr int associationSheetPercent = 15;

} // namespace

void TwoDeviceRun::associationSheetSometimes()
{
    const DrawingFrom own(m_draws, m_associationRandom);
    if (!chance(associationSheetPercent))
        return;
    advance(1 + pick(3));
    const int d = pick(SyncModel::devices);
    importFromAssociationSheet(d, chance(50));
    settle();
    checkDevices();
}

void TwoDeviceRun::importFromAssociationSheet(int d, bool startTimer)
{
    // The sheet offers written projects of a written client.
    std::vector<Project *> projects = ordered<Project>(d);
    std::erase_if(projects, [](const Project *project) {
        return !project->supabaseId() || project->isArchived() || !project->client()
            || project->client()->isArchived();
    });
    if (projects.empty())
        return log(d, u"has no written project of a client for the association sheet"_s);
    const Project *project = projects[pick(int(projects.size()))];

    // Retries of a refused request end at once: offline, they would hold the step for seconds.
    const InstantWaitClock retries(device(d).clock());
    WorkManagementServiceDependencies deps;
    deps.client = &device(d).client();
    deps.clock = &retries;
    ImportRecordingService work(deps);
    work.setSessionScope(SessionScope(m_scope.userId, m_scope.workspaceId));
    try {
        awaitBlocking(work.refreshState());
        if (!work.isConnected(WorkManagementProvider::Linear)
            && !WorkManagementStandIn::connect(work, WorkManagementProvider::Linear))
            return log(d, u"cannot connect Linear for the association sheet: %1"_s.arg(work.lastErrorText()));
        awaitBlocking(work.loadIssues(WorkManagementProvider::Linear, std::nullopt));
    } catch (const std::exception &error) {
        return log(
            d, u"cannot reach Linear for the association sheet: %1"_s.arg(QString::fromUtf8(error.what())));
    }
    if (work.linearIssues().isEmpty())
        return log(d, u"finds no Linear issue for the association sheet: %1"_s.arg(work.lastErrorText()));
    const WorkManagementExternalIssue issue
        = work.linearIssues().at(pick(std::min<int>(3, int(work.linearIssues().size()))));

    TimerEngine &engine = device(d).engine();
    std::optional<ExternalWorkProjectAssociationResult> result;
    ExternalWorkAssociationModel sheet({&device(d).context(), &device(d).auth(), &work, &engine},
        {{WorkManagementProvider::Linear, issue}, startTimer, false},
        [&result](const ExternalWorkProjectAssociationResult &finished) { result = finished; }, {});
    sheet.appear();
    sheet.setClientId(project->client()->id());
    sheet.setProjectId(project->id());
    const QString where = labelOf(d, Kind::Project, project->id(), project->supabaseId());
    if (!sheet.canSubmit())
        return log(d, u"cannot choose %1 on the association sheet"_s.arg(where));
    const Takeover replaced = takeoverDuring(d, [&] { awaitBlocking(sheet.submitNow()); });

    // The row is on the server once imported, whatever became of the attach; a reused one is known.
    const QString task = importedTask(d, work.imported);
    const bool didStart = startedNewTimer(d);
    if (!result || result->errorMessage)
        return log(d,
            u"cannot import %1 \"%2\" into %3 on the association sheet: %4"_s.arg(
                task, issue.title, where, result ? result->errorMessage.value_or(QString()) : u"dropped"_s));
    log(d,
        u"imports %1 \"%2\" into %3 on the association sheet%4"_s.arg(task, issue.title, where,
            didStart ? u" and starts "_s + started(d, replaced, QString()) : u", no timer"_s));
}
