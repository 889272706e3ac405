#include "workmanagement/views/IntegrationManageRules.h"

using namespace Qt::StringLiterals;

namespace IntegrationManageRules {

std::optional<QString> availabilityMessage(
    const std::optional<WorkManagementProviderState> &state, WorkManagementProvider provider)
{
    if (!state)
        return std::nullopt;
    const QString name = workManagementProviderDisplayName(provider);
    if (!state->enabled)
        return name + u" is temporarily unavailable for this workspace."_s;
    if (!state->connectConfigured)
        return name
            + u" OAuth is not configured for this environment yet. Add the provider client ID, client "
              "secret, and redirect URI before connecting."_s;
    if (!state->callbackImplemented)
        return name + u" OAuth callback support is not available in this build yet."_s;
    if (!state->externalProjectLinkingEnabled)
        return u"External project mapping is temporarily unavailable for this workspace."_s;
    return std::nullopt;
}

bool canConnect(const std::optional<WorkManagementProviderState> &state, bool isStartingConnection)
{
    return state && state->enabled && state->connectConfigured && state->callbackImplemented
        && !isStartingConnection;
}

bool canSaveProjectMap(bool appProjectOnBackend, bool externalProjectChosen,
    const std::optional<WorkManagementProviderState> &state, bool isSavingProjectLink)
{
    return appProjectOnBackend && externalProjectChosen && state && state->enabled
        && state->externalProjectLinkingEnabled && !isSavingProjectLink;
}

QString accountLine(const std::optional<WorkManagementProviderState> &state, WorkManagementProvider provider)
{
    if (state && state->externalAccountName)
        return *state->externalAccountName;
    return u"No "_s + workManagementProviderDisplayName(provider) + u" account connected."_s;
}

QString linkAppProjectLabel(
    const WorkManagementProjectLink &link, const QHash<QUuid, QString> &namesByBackendId)
{
    const auto found = namesByBackendId.constFind(link.veltoProjectId);
    if (found != namesByBackendId.constEnd())
        return *found;
    return link.veltoProjectId.toString(QUuid::WithoutBraces).toUpper();
}

QString linkExternalProjectLabel(const WorkManagementProjectLink &link)
{
    return link.externalProjectName.value_or(link.externalProjectId);
}

QString linkExternalProjectCaption(const WorkManagementProjectLink &link, WorkManagementProvider provider)
{
    return link.externalParentName.value_or(workManagementProviderDisplayName(provider) + u" project"_s);
}

QString previewTitleLine(const WorkManagementExternalIssue &issue)
{
    return issue.identifier ? *issue.identifier + u" · "_s + issue.title : issue.title;
}

} // namespace IntegrationManageRules
