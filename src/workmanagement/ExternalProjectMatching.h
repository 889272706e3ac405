#pragma once

#include "workmanagement/WorkManagementValues.h"

#include <optional>
#include <vector>

class Project;

/// Which of the workspace's projects an external item's source project names. Serves the
/// association sheet and the External Work screen alike.
namespace ExternalProjectMatching {

/// The containment pass ignores names shorter than this (after normalising).
inline constexpr int containmentMinimumLength = 6;

/// The matching form of a name: lower case, "&" as " and ", every run of characters outside
/// a-z and 0-9 one space, trimmed. "R&D – Web" gives "r and d web".
QString normalizedProjectName(const QString &name);

/// The one project the source project's name points to: an exact match of the normalised names,
/// else a single project whose name contains, or is contained in, the source name (both at least
/// six characters). Empty when nothing or more than one matches. `linkable` are the projects that
/// may be chosen (not archived, on the backend), in their list's order.
std::vector<Project *> inferredProjectCandidates(
    const std::optional<WorkManagementExternalIssueProject> &source, const std::vector<Project *> &linkable);

/// A project with the matching form of its name, worked out once for many items.
struct KeyedProject {
    Project *project = nullptr;
    QString key;
};
std::vector<KeyedProject> keyedProjects(const std::vector<Project *> &linkable);
/// The source project's matching key: its trimmed name normalised; empty without a name.
QString sourceKey(const std::optional<WorkManagementExternalIssueProject> &source);
/// inferredProjectCandidates() for a key already normalised.
std::vector<Project *> candidatesForKey(const QString &key, const std::vector<KeyedProject> &linkable);

/// "Client · Project", or the project's name alone when it has no client with a name.
QString projectLabel(const Project &project);

} // namespace ExternalProjectMatching
