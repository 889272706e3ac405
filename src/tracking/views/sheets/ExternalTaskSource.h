#pragma once

#include "tracking/views/sheets/NewTaskForm.h"
#include "workmanagement/WorkManagementValues.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

/// An external project mapped to the chosen local project, offered as a source of issues.
struct ExternalTaskSource {
    WorkManagementProvider provider = WorkManagementProvider::Linear;
    QString externalProjectId;
    QString externalProjectName;
    std::optional<QString> externalParentName;

    /// "linear:" or "asana:" and the external project's id.
    QString id() const;
    /// "Linear · Website", or "Asana · Website · Marketing" with a parent.
    QString label() const;
    bool operator==(const ExternalTaskSource &) const = default;
};

/// The external-issue picker's rules: which sources a project has, which one is used, and which
/// issues a search keeps.
namespace ExternalTaskSources {
/// "Linear" or "Asana".
QString providerTitle(WorkManagementProvider provider);
/// The provider a mode stands for; none for describe.
std::optional<WorkManagementProvider> provider(TaskEntryMode mode);
TaskEntryMode mode(WorkManagementProvider provider);

/// What the sources are made from.
struct Inputs {
    bool pickerEnabled = true;
    /// The selected project's backend id; none without a selected project or without a backend id.
    std::optional<QUuid> projectBackendId;
    std::optional<WorkManagementProviderState> linearState;
    QList<WorkManagementProjectLink> linearLinks;
    std::optional<WorkManagementProviderState> asanaState;
    QList<WorkManagementProjectLink> asanaLinks;
};
/// The connected providers' links of the project, ordered by label (case-insensitive, stable).
std::vector<ExternalTaskSource> sources(const Inputs &inputs);
std::vector<ExternalTaskSource> forProvider(
    const std::vector<ExternalTaskSource> &sources, WorkManagementProvider provider);
/// In a picker mode, the provider's source with the stored id, else its first; none otherwise.
std::optional<ExternalTaskSource> selected(
    const std::vector<ExternalTaskSource> &sources, TaskEntryMode mode, const QString &storedId);
/// The id to store: empty without a source; the stored one while it is still a source; else the first.
QString ensuredSelection(
    const std::vector<ExternalTaskSource> &sources, TaskEntryMode mode, const QString &storedId);
/// The issues whose identifier, title, project, state and the source's label contain the trimmed
/// search; all of them for a blank search.
QList<WorkManagementExternalIssue> filter(
    const QList<WorkManagementExternalIssue> &issues, const QString &search, const QString &sourceLabel);
/// The row's first line: "ENG-12 · Title", or the title alone without an identifier.
QString issueTitleLine(const WorkManagementExternalIssue &issue);
} // namespace ExternalTaskSources
