#include "ai/views/screen/ReportTimeEntries.h"

#include "models/AIReport.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"

using namespace Qt::StringLiterals;

namespace ReportTimeEntries {

namespace {

template <typename Record> bool namesRecord(const Record *record, const QUuid &id)
{
    return record && (record->id() == id || record->supabaseId() == id);
}

} // namespace

bool entryMatchesReport(const TimeEntry &entry, const std::optional<QUuid> &workspaceId,
    const AIReport &report, const std::optional<QUuid> &viewerId)
{
    if (!entry.belongsToWorkspace(workspaceId))
        return false;
    const std::optional<QUuid> whose
        = report.reportType() == u"workspace"_s ? viewerId : std::optional<QUuid>(report.userId());
    if (!whose || !entry.userId() || *entry.userId() != *whose)
        return false;
    const TaskItem *task = entry.task();
    const Project *project = task ? task->project() : nullptr;
    if (report.clientId() && !namesRecord(project ? project->client() : nullptr, *report.clientId()))
        return false;
    if (report.projectId() && !namesRecord(project, *report.projectId()))
        return false;
    return true;
}

QList<TimeEntry *> entriesForReport(const ModelContext &context, const AIReport &report,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &viewerId, const QTimeZone &zone)
{
    if (!workspaceId)
        return {};
    const QDateTime from = report.dateStart().toTimeZone(zone).date().startOfDay(zone);
    const QDateTime until = report.dateEnd().toTimeZone(zone).date().addDays(1).startOfDay(zone);
    if (!from.isValid() || !until.isValid())
        return {};
    const std::vector<TimeEntry *> entries
        = context.fetch<TimeEntry>({[&](const TimeEntry &entry) {
                                        return entry.startedAt() >= from && entry.startedAt() < until
                                            && entryMatchesReport(entry, workspaceId, report, viewerId);
                                    },
            {SortDescriptor<TimeEntry>::by(&TimeEntry::startedAt)}, std::nullopt, 0});
    return QList<TimeEntry *>(entries.begin(), entries.end());
}

} // namespace ReportTimeEntries
