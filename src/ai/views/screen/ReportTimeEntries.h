#pragma once

#include <QList>
#include <QTimeZone>
#include <QUuid>

#include <optional>

class AIReport;
class ModelContext;
class TimeEntry;

/// The time entries a report covers: those started on its days, in the current workspace, by
/// its author, or for a team report by the person viewing it (this computer keeps no teammate's
/// entries, so the team's figures are the report's own), and of its client and project when it
/// names them.
namespace ReportTimeEntries {

bool entryMatchesReport(const TimeEntry &entry, const std::optional<QUuid> &workspaceId,
    const AIReport &report, const std::optional<QUuid> &viewerId);
/// From the start of the first day to the start of the day after the last, in `zone`.
QList<TimeEntry *> entriesForReport(const ModelContext &context, const AIReport &report,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &viewerId, const QTimeZone &zone);

} // namespace ReportTimeEntries
