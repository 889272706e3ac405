#pragma once

#include "workmanagement/WorkManagementValues.h"

#include <optional>

/// One Asana or Linear item as the backend reported it.
struct ExternalWorkItem {
    WorkManagementProvider provider = WorkManagementProvider::Linear;
    WorkManagementExternalIssue issue;

    /// "linear-4b1e9c": the provider's raw value and the issue id.
    QString id() const;
    /// Provider name, identifier, title, source project, state and due date, the absent ones left
    /// out, joined by single spaces: what a search over items matches.
    QString searchableText() const;
    /// The item's source project as a link takes it; none without an id and a name.
    std::optional<WorkManagementExternalProject> externalProject() const;
    /// The source project's name, when it has one.
    std::optional<QString> sourceProjectName() const;

    bool operator==(const ExternalWorkItem &) const = default;
};

/// An item about to be imported (with or without a timer), or only its source project mapped.
struct PendingExternalWorkImport {
    ExternalWorkItem item;
    bool startTimer = false;
    /// Only map the source project; import nothing. Wins over startTimer.
    bool mapOnly = false;

    /// "asana-42-timer": the item's id, then "map", "timer" or "import".
    QString id() const;
    bool operator==(const PendingExternalWorkImport &) const = default;
};

/// How an association ended: exactly one of the two is set.
struct ExternalWorkProjectAssociationResult {
    std::optional<QString> successMessage;
    std::optional<QString> errorMessage;
};
