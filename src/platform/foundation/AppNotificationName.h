#pragma once

#include <QString>
#include <QStringList>

/// The names of the app-wide notifications. Each name's text is its identifier, so a name
/// posted as plain text reaches the same listeners. Payloads, where there are any, are noted.
namespace AppNotificationName {

inline const QString requestNewTask = QStringLiteral("requestNewTask");
/// object: NewTaskSheetPrefill
inline const QString requestNewTaskWithPrefill = QStringLiteral("requestNewTaskWithPrefill");
/// userInfo "serviceContext" (text) when sent from the Services menu
inline const QString requestAIReportGeneration = QStringLiteral("requestAIReportGeneration");
inline const QString requestAIReportsView = QStringLiteral("requestAIReportsView");
inline const QString requestNewClient = QStringLiteral("requestNewClient");
inline const QString requestNewInvoice = QStringLiteral("requestNewInvoice");
inline const QString requestTeamInvite = QStringLiteral("requestTeamInvite");
/// userInfo "reportId"
inline const QString aiReportGenerationFinished = QStringLiteral("aiReportGenerationFinished");
/// userInfo "date" (QDateTime within the day concerned)
inline const QString timeEntriesChanged = QStringLiteral("timeEntriesChanged");
inline const QString timerTotalsDidRefresh = QStringLiteral("timerTotalsDidRefresh");
inline const QString taxonomyDidSync = QStringLiteral("taxonomyDidSync");
/// object: the project's id (QUuid)
inline const QString projectsDidChange = QStringLiteral("projectsDidChange");
inline const QString commandPalette = QStringLiteral("commandPalette");
inline const QString clearTaskFilters = QStringLiteral("clearTaskFilters");
/// object: SidebarItem or CommandPaletteNavigationRequest
inline const QString navigateToSidebarItem = QStringLiteral("navigateToSidebarItem");
/// object: WorkspaceSection
inline const QString navigateToWorkspaceSection = QStringLiteral("navigateToWorkspaceSection");
/// object: ExternalWorkProjectAssociationRequest
inline const QString presentExternalWorkProjectAssociation
    = QStringLiteral("presentExternalWorkProjectAssociation");
/// object: the URL (QUrl)
inline const QString appReturnURL = QStringLiteral("appReturnURL");
/// object: ClientsProjectNavigationTarget
inline const QString clientsProjectNavigationRequest = QStringLiteral("clientsProjectNavigationRequest");
inline const QString openAIChat = QStringLiteral("openAIChat");
/// object: the prompt (QString)
inline const QString openAIChatWithPrompt = QStringLiteral("openAIChatWithPrompt");
inline const QString requestOnboarding = QStringLiteral("requestOnboarding");
/// object: WhatsNewPresentationMode (from the sidebar pill), else none
inline const QString requestWhatsNew = QStringLiteral("requestWhatsNew");
/// userInfo, each only when given: "taskId", "taskName", "projectName", "clientName", "note",
/// "backgroundTimerOriginProcessIdentifier"
inline const QString requestStartTimerFromIntent = QStringLiteral("requestStartTimerFromIntent");
/// userInfo "backgroundTimerOriginProcessIdentifier" when known
inline const QString requestStopTimerFromIntent = QStringLiteral("requestStopTimerFromIntent");
inline const QString requestResumeTimerFromIntent = QStringLiteral("requestResumeTimerFromIntent");

/// Every name above.
QStringList all();

} // namespace AppNotificationName
