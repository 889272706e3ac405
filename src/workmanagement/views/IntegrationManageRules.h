#pragma once

#include "workmanagement/WorkManagementValues.h"

#include <QHash>
#include <QUuid>

#include <optional>

/// The integration manage sheet's rules over plain values.
namespace IntegrationManageRules {

/// The connection card's notice: unavailable, OAuth not configured, no callback support, or
/// project mapping off, in that order; none without a state or with everything on.
std::optional<QString> availabilityMessage(
    const std::optional<WorkManagementProviderState> &state, WorkManagementProvider provider);
bool canConnect(const std::optional<WorkManagementProviderState> &state, bool isStartingConnection);
bool canSaveProjectMap(bool appProjectOnBackend, bool externalProjectChosen,
    const std::optional<WorkManagementProviderState> &state, bool isSavingProjectLink);
/// "No Linear account connected." without an account name.
QString accountLine(const std::optional<WorkManagementProviderState> &state, WorkManagementProvider provider);

/// A saved link's Velto side: the linkable project's name, else its backend id in upper case.
QString linkAppProjectLabel(
    const WorkManagementProjectLink &link, const QHash<QUuid, QString> &namesByBackendId);
/// A saved link's provider side: its name (else its id), and its parent (else "Linear project").
QString linkExternalProjectLabel(const WorkManagementProjectLink &link);
QString linkExternalProjectCaption(const WorkManagementProjectLink &link, WorkManagementProvider provider);

/// "ENG-3 · Title", or the title alone.
QString previewTitleLine(const WorkManagementExternalIssue &issue);

} // namespace IntegrationManageRules
