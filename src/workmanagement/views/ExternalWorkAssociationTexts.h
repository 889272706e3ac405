#pragma once

#include "workmanagement/ExternalWorkItem.h"

/// Every text the project association sheet shows or reports, built from the item and its mode.
namespace ExternalWorkAssociationTexts {

enum class Mode { Map, ImportAndStart, Import };
Mode modeOf(const PendingExternalWorkImport &pending);

QString title(Mode mode);
QString primaryButtonTitle(Mode mode);
/// "ENG-42 · Fix login", or the title alone without an identifier.
QString itemLine(const WorkManagementExternalIssue &issue);
/// "Linear meta: Web app", or "… No project".
QString metaLine(const ExternalWorkItem &item);
QString explanation(const PendingExternalWorkImport &pending);
QString rememberToggleLabel(const ExternalWorkItem &item);
/// "task" for Asana, "issue" for Linear.
QString itemWord(WorkManagementProvider provider);

QString chooseClientError(WorkManagementProvider provider);
QString chooseProjectError(WorkManagementProvider provider);
QString importNeedsSyncedProject(WorkManagementProvider provider);
QString mapNeedsSyncedProject();
/// "Mapped Website Relaunch to Harbor Labs · Website."
QString mapped(const QString &externalProjectName, const QString &projectLabel);
/// "Imported Linear issue and started timer. Saved the project map."
QString imported(WorkManagementProvider provider, bool reused, bool startedTimer, bool savedMap);

} // namespace ExternalWorkAssociationTexts
