#include "clients/views/ClientOrder.h"

#include "models/Client.h"
#include "models/Project.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/// The next run of digits or of other characters from `at`.
QStringView orderChunk(QStringView text, qsizetype &at)
{
    const qsizetype start = at;
    const bool digits = text.at(at).isDigit();
    while (at < text.size() && text.at(at).isDigit() == digits)
        ++at;
    return text.mid(start, at - start);
}

/// Digit runs by value: fewer significant digits is smaller, then digit by digit.
int compareDigitRuns(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

namespace ClientOrder {

QString rawValue(ClientSortMode mode)
{
    return mode == ClientSortMode::Freshness ? u"freshness"_s : u"alphabetical"_s;
}

std::optional<ClientSortMode> sortModeFromRaw(const QString &raw)
{
    if (raw == u"alphabetical"_s)
        return ClientSortMode::Alphabetical;
    if (raw == u"freshness"_s)
        return ClientSortMode::Freshness;
    return std::nullopt;
}

QString label(ClientSortMode mode)
{
    return mode == ClientSortMode::Freshness ? u"Recent"_s : u"A\u2013Z"_s;
}

int compareNames(const QString &a, const QString &b)
{
    // As file browsers sort names: runs of digits by value, the rest ignoring case. No allocation:
    // the metric refresh sorts every project by name.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool aDigits = a.at(i).isDigit();
        const bool bDigits = b.at(j).isDigit();
        const QStringView left = orderChunk(a, i);
        const QStringView right = orderChunk(b, j);
        int order = 0;
        if (aDigits && bDigits)
            order = compareDigitRuns(left, right);
        else
            order = left.compare(right, Qt::CaseInsensitive);
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

bool nameAscending(const Client &a, const Client &b)
{
    return compareNames(a.name(), b.name()) < 0;
}

bool fresherFirst(const Client &a, const Client &b, const ClientMetricsById &metrics)
{
    const QDateTime left = metrics.value(a.id()).freshnessDate;
    const QDateTime right = metrics.value(b.id()).freshnessDate;
    if (ClientMetrics::isFresher(left, right))
        return true;
    if (ClientMetrics::isFresher(right, left))
        return false;
    return nameAscending(a, b);
}

void sortClients(std::vector<Client *> &clients, const QString &sortModeRaw, const ClientMetricsById &metrics)
{
    if (sortModeFromRaw(sortModeRaw) == ClientSortMode::Freshness) {
        std::stable_sort(clients.begin(), clients.end(),
            [&](const Client *a, const Client *b) { return fresherFirst(*a, *b, metrics); });
        return;
    }
    std::stable_sort(clients.begin(), clients.end(),
        [](const Client *a, const Client *b) { return nameAscending(*a, *b); });
}

void sortProjectsByName(std::vector<Project *> &projects)
{
    std::stable_sort(projects.begin(), projects.end(),
        [](const Project *a, const Project *b) { return compareNames(a->name(), b->name()) < 0; });
}

std::vector<Client *> visibleClients(std::vector<Client *> allClients,
    const std::optional<QUuid> &workspaceId, bool showArchived, const QString &searchText,
    const QString &sortModeRaw, const ClientMetricsById &metrics)
{
    if (!workspaceId)
        return {};
    const QString needle = searchText.trimmed();
    std::erase_if(allClients, [&](const Client *client) {
        if (client->workspaceId() != workspaceId || (client->isArchived() && !showArchived))
            return true;
        return !needle.isEmpty() && !client->name().contains(needle, Qt::CaseInsensitive);
    });
    sortClients(allClients, sortModeRaw, metrics);
    return allClients;
}

} // namespace ClientOrder
