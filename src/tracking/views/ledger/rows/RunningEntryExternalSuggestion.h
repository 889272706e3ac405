#pragma once

#include "workmanagement/WorkManagementValues.h"

#include <QUrl>

#include <optional>
#include <vector>

class TimeEntry;

/// The external project an item of the associations pane belongs to: the service's own shape.
using RunningEntryExternalSource = WorkManagementAssociationSource;

/// One external item as the associations pane shows it, keyed by `id()`.
struct RunningEntryExternalSuggestion {
    RunningEntryExternalSource source;
    WorkManagementExternalIssue issue;
    bool operator==(const RunningEntryExternalSuggestion &) const = default;

    static RunningEntryExternalSuggestion from(const WorkManagementAssociationSuggestion &suggestion);

    /// "asana:<issue id>".
    QString id() const;
    /// "Asana" or "Linear".
    QString providerDisplayName() const;
    /// "ENG-12 · Title", or the title alone.
    QString displayTitle() const;
    /// Project, parent and state names that are present, joined with " · ".
    QString subtitle() const;
    QString sortKey() const;
    /// The URL's text when it parses, else the display title: what tells two linked items apart.
    QString linkKey() const;
    /// The URL when it parses as one (of any scheme): what duplicates are found by.
    std::optional<QString> parsedUrlText() const;
    /// The URL when it is a web address the pane may open; other schemes get no open button.
    std::optional<QUrl> openableUrl() const;
};

/// Which items of the running entry's associations pane show, in which order.
namespace RunningEntryAssociations {

/// Most suggestions the pane draws.
inline constexpr int shownSuggestionLimit = 12;

/// The item the entry's task was imported from, read from the "Imported from <provider>:" marker of
/// the task's note; none without a task, note or marker.
std::optional<RunningEntryExternalSuggestion> currentTaskAssociation(const TimeEntry &entry);
/// The items attached in the pane, then the note's item, each link key once (first wins).
std::vector<RunningEntryExternalSuggestion> displayedLinkedSuggestions(
    const std::vector<RunningEntryExternalSuggestion> &linked,
    const std::optional<RunningEntryExternalSuggestion> &current);
/// The returned items not already linked (same id, URL or display title), sorted by sort key
/// ignoring case; equal keys keep the service's order.
std::vector<RunningEntryExternalSuggestion> filteredSuggestions(
    const QList<WorkManagementAssociationSuggestion> &returned,
    const std::vector<RunningEntryExternalSuggestion> &displayedLinked);

} // namespace RunningEntryAssociations
