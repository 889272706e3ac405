#pragma once

#include "ai/AIReportGenerationRequest.h"
#include "ai/views/sheet/ReportSheetTypes.h"

#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <utility>
#include <vector>

class AIReportError;
class Client;
class Project;
class Settings;
class TimeEntry;

/// The report generation sheet's rules, apart from its state so each can be checked alone.
namespace ReportSheetRules {

/// Whether Generate may be pressed: no stage running, signed in, a team report only for the
/// owner, a custom range in order, no rate limit, no validation text, and the focused layouts
/// with their client or project.
bool canGenerate(const ReportSheetChoices &choices, const ReportSheetSession &session,
    const ReportServiceState &service, const std::optional<QString> &validationError);

/// The period of the report: the custom dates as they are, else the preset's days.
std::pair<QDateTime, QDateTime> dateRange(
    const ReportSheetChoices &choices, const Settings &settings, const QDateTime &now, const QTimeZone &zone);
/// The instants the period's days cover: from the start of its first day up to, not including,
/// the start of the day after its last.
std::pair<QDateTime, QDateTime> countedSpan(
    const std::pair<QDateTime, QDateTime> &range, const QTimeZone &zone);
/// Entries started within the span that the person may see: the workspace's for an owner or
/// admin, else their own in the workspace.
qint64 countEntries(const std::vector<TimeEntry *> &entries, const std::pair<QDateTime, QDateTime> &span,
    const ReportSheetSession &session);

/// All projects while no client is chosen, else that client's projects, in their order.
std::vector<Project *> availableProjects(
    const std::vector<Project *> &projects, const std::optional<QUuid> &clientId);
/// The client named (blanks around and letter case ignored): an exact name first, else the first
/// name holding it; none for a blank name.
Client *findClientByName(const std::vector<Client *> &clients, const QString &name);
/// The first project whose name equals or holds the name (blanks and case ignored, one pass).
Project *findProjectByName(const std::vector<Project *> &projects, const QString &name);

/// The first failing check of the sheet: the focused layouts, the workspace, then the range.
std::optional<QString> validationError(const ReportSheetChoices &choices,
    const std::optional<QUuid> &workspaceId, const std::pair<QDateTime, QDateTime> &range,
    const QDateTime &now, const QTimeZone &zone);
/// The custom range's own messages, each shown whenever its condition holds.
QStringList customRangeMessages(
    const QDateTime &start, const QDateTime &end, const QDateTime &now, const QTimeZone &zone);

/// The request the sheet hands to the report service.
AIReportGenerationRequest request(const ReportSheetChoices &choices, const QUuid &workspaceId,
    const std::pair<QDateTime, QDateTime> &range, const Client *client, const Project *project,
    const QTimeZone &zone, const QLocale &locale);

/// "Please wait 45 seconds before generating another report.", "… 2 minutes …".
QString rateLimitWaitLine(qint64 seconds);
/// "1 request remaining this period", "0 requests remaining this period".
QString rateLimitQuotaLine(qint64 remaining);
/// A failure that passes by itself: network, rate limit, server, time-out, offline.
bool isTemporary(const AIReportError &error);

} // namespace ReportSheetRules
