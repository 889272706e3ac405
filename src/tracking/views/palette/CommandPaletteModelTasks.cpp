// The palette's two delayed tasks: the search after typing pauses and the external-work preload.
#include "tracking/views/palette/CommandPaletteModel.h"

#include "platform/foundation/Waits.h"
#include "tracking/views/palette/CommandPaletteSearch.h"
#include "workmanagement/WorkManagementService.h"

using namespace Qt::StringLiterals;

void CommandPaletteModel::cancelTasks()
{
    if (m_searchTask)
        m_searchTask->cancel();
    if (m_preloadTask)
        m_preloadTask->cancel();
    m_searchTask.clear();
    m_preloadTask.clear();
}

void CommandPaletteModel::startSearch(const QString &query)
{
    if (m_searchTask)
        m_searchTask->cancel();
    m_searchTask.clear();
    const QString q = query.trimmed();
    if (q.isEmpty()) {
        emptyResults();
        rebuild();
        return;
    }
    m_searchTask
        = BackgroundTask::start(this, [q](QPointer<CommandPaletteModel> self, CancellationToken token) {
              return self->searchBody(q, token);
          });
}

QCoro::Task<> CommandPaletteModel::searchBody(QString query, CancellationToken token)
{
    QPointer<CommandPaletteModel> self(this);
    const Clock *clock = m_services.clock;
    co_await Waits::sleepFor(clock, std::chrono::milliseconds(searchDelayMs), token);
    if (!self || token.isCancelled() || m_drillDown)
        co_return;
    // Typing on within the wait cancels this task; a text changed back and forth must still match.
    if (m_searchText.trimmed() != query)
        co_return;
    performSearch(query);
}

void CommandPaletteModel::performSearch(const QString &query)
{
    if (m_drillDown)
        return;
    CommandPaletteSearch::Inputs in;
    in.workspaceId = workspaceId();
    in.userId = userId();
    in.visibleItems = m_visibleItems;
    in.externalWorkPickerOn = flagOn(u"external_task_picker"_s);
    if (in.externalWorkPickerOn)
        in.allExternalWork = allExternalWorkItems();
    m_results = CommandPaletteSearch::perform(query, *m_services.context, in);
    rebuild();
    Q_EMIT searched();
}

void CommandPaletteModel::startExternalWorkPreload(bool force)
{
    if (!flagOn(u"external_task_picker"_s))
        return;
    if (m_preloadTask)
        m_preloadTask->cancel();
    const std::optional<QUuid> workspace = workspaceId();
    const bool linear = flagOn(u"linear_integration"_s);
    const bool asana = flagOn(u"asana_integration"_s);
    m_preloadTask = BackgroundTask::start(
        this, [force, workspace, linear, asana](QPointer<CommandPaletteModel> self, CancellationToken token) {
            return self->preloadBody(force, workspace, linear, asana, token);
        });
}

QCoro::Task<> CommandPaletteModel::preloadBody(
    bool force, std::optional<QUuid> workspaceId, bool linear, bool asana, CancellationToken token)
{
    QPointer<CommandPaletteModel> self(this);
    QPointer<WorkManagementService> service(m_services.workManagement);
    if (!force)
        co_await Waits::sleepFor(m_services.clock, std::chrono::milliseconds(preloadDelayMs), token);
    if (!self || !service || token.isCancelled())
        co_return;
    co_await service->refreshExternalWorkIfNeeded(workspaceId, linear, asana, force);
}
