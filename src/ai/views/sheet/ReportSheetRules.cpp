#include "ai/views/sheet/ReportSheetRules.h"

#include "ai/AIReportError.h"
#include "ai/AIReportRequestChecks.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TimeEntry.h"

using namespace Qt::StringLiterals;

QString rawValue(AIModelOption option)
{
    switch (option) {
    case AIModelOption::Gpt4o:
        return u"openai/gpt-4o"_s;
    case AIModelOption::Gpt4oMini:
        return u"openai/gpt-4o-mini"_s;
    case AIModelOption::Claude3Haiku:
        return u"anthropic/claude-3-haiku"_s;
    }
    return {};
}

std::optional<AIModelOption> aiModelOptionFromRaw(QStringView raw)
{
    for (AIModelOption option : allAIModelOptions) {
        if (raw == rawValue(option))
            return option;
    }
    return std::nullopt;
}

namespace {

QString reportSheetNeedle(const QString &name)
{
    return name.trimmed().toLower();
}

} // namespace

namespace ReportSheetRules {

bool canGenerate(const ReportSheetChoices &choices, const ReportSheetSession &session,
    const ReportServiceState &service, const std::optional<QString> &validationError)
{
    if (service.stageActive || !session.signedIn)
        return false;
    if (choices.reportType == AIReportType::Workspace && session.role != UserRole::Owner)
        return false;
    if (choices.datePreset == DateRangePreset::Custom && choices.customStart > choices.customEnd)
        return false;
    if (service.rateLimited || validationError)
        return false;
    if (choices.presentationStyle == AIReportPresentationStyle::ClientFocused && !choices.clientId)
        return false;
    if (choices.presentationStyle == AIReportPresentationStyle::ProjectFocused && !choices.projectId)
        return false;
    return true;
}

std::pair<QDateTime, QDateTime> dateRange(
    const ReportSheetChoices &choices, const Settings &settings, const QDateTime &now, const QTimeZone &zone)
{
    if (choices.datePreset == DateRangePreset::Custom)
        return {choices.customStart, choices.customEnd};
    return dateInterval(choices.datePreset, settings, now, zone);
}

std::pair<QDateTime, QDateTime> countedSpan(
    const std::pair<QDateTime, QDateTime> &range, const QTimeZone &zone)
{
    return {range.first.toTimeZone(zone).date().startOfDay(zone),
        range.second.toTimeZone(zone).date().addDays(1).startOfDay(zone)};
}

qint64 countEntries(const std::vector<TimeEntry *> &entries, const std::pair<QDateTime, QDateTime> &span,
    const ReportSheetSession &session)
{
    const qint64 from = span.first.toMSecsSinceEpoch();
    const qint64 until = span.second.toMSecsSinceEpoch();
    const bool teamVisible = session.role && UserRoles::isOwnerOrAdmin(*session.role);
    const std::optional<QUuid> user = session.signedIn ? session.userId : std::nullopt;
    qint64 count = 0;
    for (const TimeEntry *entry : entries) {
        const qint64 started = entry->startedAt().toMSecsSinceEpoch();
        if (started < from || started >= until)
            continue;
        if (teamVisible ? entry->belongsToWorkspace(session.workspaceId)
                        : entry->isInScope(session.workspaceId, user))
            ++count;
    }
    return count;
}

std::vector<Project *> availableProjects(
    const std::vector<Project *> &projects, const std::optional<QUuid> &clientId)
{
    if (!clientId)
        return projects;
    std::vector<Project *> offered;
    for (Project *project : projects) {
        if (const Client *client = project->client(); client && client->id() == *clientId)
            offered.push_back(project);
    }
    return offered;
}

Client *findClientByName(const std::vector<Client *> &clients, const QString &name)
{
    const QString needle = reportSheetNeedle(name);
    if (needle.isEmpty())
        return nullptr;
    for (Client *client : clients) {
        if (client->name().toLower() == needle)
            return client;
    }
    for (Client *client : clients) {
        if (client->name().toLower().contains(needle))
            return client;
    }
    return nullptr;
}

Project *findProjectByName(const std::vector<Project *> &projects, const QString &name)
{
    const QString needle = reportSheetNeedle(name);
    if (needle.isEmpty())
        return nullptr;
    for (Project *project : projects) {
        if (project->name().toLower().contains(needle))
            return project;
    }
    return nullptr;
}

std::optional<QString> validationError(const ReportSheetChoices &choices,
    const std::optional<QUuid> &workspaceId, const std::pair<QDateTime, QDateTime> &range,
    const QDateTime &now, const QTimeZone &zone)
{
    if (choices.presentationStyle == AIReportPresentationStyle::ClientFocused && !choices.clientId)
        return u"Client Focused layout requires a selected client."_s;
    if (choices.presentationStyle == AIReportPresentationStyle::ProjectFocused && !choices.projectId)
        return u"Project Focused layout requires a selected project."_s;
    if (!workspaceId || workspaceId->isNull())
        return u"No workspace selected."_s;
    return AIReportRequestChecks::validationMessage(range.first, range.second, *workspaceId, now, zone);
}

QStringList customRangeMessages(
    const QDateTime &start, const QDateTime &end, const QDateTime &now, const QTimeZone &zone)
{
    QStringList messages;
    if (start > end)
        messages.append(u"End date must be on or after the start date."_s);
    const qint64 days = start.toTimeZone(zone).date().daysTo(end.toTimeZone(zone).date());
    if (days > AIReportRequestChecks::maxRangeDays)
        messages.append(u"Date range cannot exceed %1 days."_s.arg(AIReportRequestChecks::maxRangeDays));
    if (start > now)
        messages.append(u"Start date cannot be in the future."_s);
    return messages;
}

AIReportGenerationRequest request(const ReportSheetChoices &choices, const QUuid &workspaceId,
    const std::pair<QDateTime, QDateTime> &range, const Client *client, const Project *project,
    const QTimeZone &zone, const QLocale &locale)
{
    AIReportGenerationRequest made;
    made.workspaceId = workspaceId;
    made.reportType = choices.reportType;
    made.dateStart = range.first;
    made.dateEnd = range.second;
    made.model = rawValue(choices.model);
    made.timezone = QString::fromUtf8(zone.id());
    made.privacyMode = choices.privacyMode;
    made.deepAnalysis = choices.deepAnalysis;
    made.hideFinancials = choices.hideFinancials;
    if (locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage)
        made.locale = QLocale::languageToCode(locale.language());
    made.timeoutSeconds = std::nullopt;
    made.asyncMode = true;
    if (client) {
        made.clientId = client->supabaseId();
        made.clientName = client->name();
    }
    if (project) {
        made.projectId = project->supabaseId();
        made.projectName = project->name();
    }
    made.templateVersion = int(choices.presentationStyle) + 1;
    return made;
}

QString rateLimitWaitLine(qint64 seconds)
{
    if (seconds < 60)
        return u"Please wait %1 seconds before generating another report."_s.arg(seconds);
    const qint64 minutes = seconds / 60;
    return u"Please wait %1 minute%2 before generating another report."_s.arg(minutes).arg(
        seconds >= 120 ? u"s"_s : QString());
}

QString rateLimitQuotaLine(qint64 remaining)
{
    return u"%1 request%2 remaining this period"_s.arg(remaining).arg(remaining == 1 ? QString() : u"s"_s);
}

bool isTemporary(const AIReportError &error)
{
    switch (error.kind()) {
    case AIReportError::Kind::NetworkError:
    case AIReportError::Kind::RateLimited:
    case AIReportError::Kind::ServerError:
    case AIReportError::Kind::Timeout:
    case AIReportError::Kind::Offline:
        return true;
    default:
        return false;
    }
}

} // namespace ReportSheetRules
