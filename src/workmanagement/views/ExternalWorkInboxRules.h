#pragma once

#include "workmanagement/ExternalWorkMatches.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <optional>

/// The External Work inbox's rules over plain values: which providers take part, which items show
/// and in what order, and the texts of the header, the empty card and the connect cards.
namespace ExternalWorkInbox {

enum class ProviderFilter { All, Linear, Asana, Unmapped };
/// "all", "linear", "asana", "unmapped".
QString filterRawValue(ProviderFilter filter);
std::optional<ProviderFilter> filterFromRawValue(const QString &raw);
/// "All", "Linear", "Asana", "Unmapped".
QString filterTitle(ProviderFilter filter);

/// A provider is on unless its rollout flag is present and false.
bool providerEnabled(const QHash<QString, bool> &flags, WorkManagementProvider provider);
/// On, and its state says connected.
bool takesPart(const QHash<QString, bool> &flags, WorkManagementProvider provider,
    const std::optional<WorkManagementProviderState> &state);
bool hasConnectedProvider(const QHash<QString, bool> &flags,
    const std::optional<WorkManagementProviderState> &linear,
    const std::optional<WorkManagementProviderState> &asana);

/// Linear's issues, then Asana's, each in the service's order.
QList<ExternalWorkItem> allItems(
    const QList<WorkManagementExternalIssue> &linear, const QList<WorkManagementExternalIssue> &asana);
bool matchesFilter(const ExternalWorkItem &item, ProviderFilter filter, const ExternalWorkMatches &matches);
/// Filtered, searched (search keys of the query and of each item's searchable text), and sorted
/// stably by due date: dated items first, earliest first.
QList<ExternalWorkItem> visibleItems(const QList<ExternalWorkItem> &items, ProviderFilter filter,
    const QString &searchText, const ExternalWorkMatches &matches, const QTimeZone &zone);

/// "3 Linear · 0 Asana".
QString providerCountsText(qsizetype linear, qsizetype asana);
/// 0 while nothing was seen yet; else the items whose id was not seen.
int newItemCount(const QList<ExternalWorkItem> &items, const QSet<QString> &seen);
/// "Synced 5 min. ago" from the later of the two dates; "Not synced yet" without either.
QString syncText(const std::optional<QDateTime> &lastSync, const std::optional<QDateTime> &lastRefresh,
    const QDateTime &now);

/// The empty card: its title, its icon and its message. `scopeLabel` names the chosen Linear
/// project; none reads "Assigned to me".
QString emptyTitle(const QString &searchText);
QString emptyIcon(const QString &searchText);
QString emptyMessage(
    const QString &searchText, ProviderFilter filter, const std::optional<QString> &scopeLabel);

/// "Linear authorization opened in your browser. Return to Velto after approving access."
QString connectOpenedNotice(WorkManagementProvider provider);

/// One provider's card while nothing is connected.
struct ConnectCard {
    WorkManagementProvider provider = WorkManagementProvider::Linear;
    QString title;
    QString connectTitle;
    bool connectEnabled = false;
    bool showsManage = false;
    /// The orange line of a provider the backend has no OAuth set up for; empty otherwise.
    QString notConfigured;
};
/// Linear's card, then Asana's, each while its flag is on and it is not connected.
QList<ConnectCard> connectCards(const QHash<QString, bool> &flags,
    const std::optional<WorkManagementProviderState> &linear,
    const std::optional<WorkManagementProviderState> &asana, bool isStartingConnection,
    bool managesWorkspace);

} // namespace ExternalWorkInbox
