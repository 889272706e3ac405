#include "platform/foundation/AppNotificationName.h"

namespace AppNotificationName {

QStringList all()
{
    return {requestNewTask, requestNewTaskWithPrefill, requestAIReportGeneration, requestAIReportsView,
        requestNewClient, requestNewInvoice, requestTeamInvite, aiReportGenerationFinished,
        timeEntriesChanged, timerTotalsDidRefresh, taxonomyDidSync, projectsDidChange, commandPalette,
        clearTaskFilters, navigateToSidebarItem, navigateToWorkspaceSection,
        presentExternalWorkProjectAssociation, appReturnURL, clientsProjectNavigationRequest, openAIChat,
        openAIChatWithPrompt, requestOnboarding, requestWhatsNew, requestStartTimerFromIntent,
        requestStopTimerFromIntent, requestResumeTimerFromIntent};
}

} // namespace AppNotificationName
