#pragma once

#include "clients/views/ClientRowMetrics.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class Client;
class Project;

/// The order of the client list.
enum class ClientSortMode {
    Alphabetical,
    Freshness,
};

/// Which clients the list shows and in what order: names as a file browser sorts them (letter
/// case only breaks ties, digits by value: "Client 2" before "Client 10"), or the freshest first.
namespace ClientOrder {

QString rawValue(ClientSortMode mode);
std::optional<ClientSortMode> sortModeFromRaw(const QString &raw);
/// "A–Z" and "Recent".
QString label(ClientSortMode mode);

/// -1, 0 or 1 by the locale-aware standard comparison of names.
int compareNames(const QString &a, const QString &b);
bool nameAscending(const Client &a, const Client &b);
/// Later freshness first; equal dates by name. A client without metrics is the distant past.
bool fresherFirst(const Client &a, const Client &b, const ClientMetricsById &metrics);

/// Stable, by `sortModeRaw`: exactly "freshness" for the Recent order, anything else A–Z.
void sortClients(
    std::vector<Client *> &clients, const QString &sortModeRaw, const ClientMetricsById &metrics);
void sortProjectsByName(std::vector<Project *> &projects);

/// The list: clients of the workspace (archived ones only when shown) whose name holds the
/// trimmed search text (case-insensitive), in the stored order. Empty without a workspace.
std::vector<Client *> visibleClients(std::vector<Client *> allClients,
    const std::optional<QUuid> &workspaceId, bool showArchived, const QString &searchText,
    const QString &sortModeRaw, const ClientMetricsById &metrics);

} // namespace ClientOrder
