#include "workmanagement/views/ExternalWorkInboxRules.h"

#include "search/SearchText.h"
#include "workmanagement/ExternalWorkDueDate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ExternalWorkInbox {

namespace {

QString flagKey(WorkManagementProvider provider)
{
    return workManagementProviderRawValue(provider) + u"_integration"_s;
}

} // namespace

QString filterRawValue(ProviderFilter filter)
{
    switch (filter) {
    case ProviderFilter::All:
        return u"all"_s;
    case ProviderFilter::Linear:
        return u"linear"_s;
    case ProviderFilter::Asana:
        return u"asana"_s;
    case ProviderFilter::Unmapped:
        return u"unmapped"_s;
    }
    return {};
}

std::optional<ProviderFilter> filterFromRawValue(const QString &raw)
{
    for (ProviderFilter filter :
        {ProviderFilter::All, ProviderFilter::Linear, ProviderFilter::Asana, ProviderFilter::Unmapped}) {
        if (filterRawValue(filter) == raw)
            return filter;
    }
    return std::nullopt;
}

QString filterTitle(ProviderFilter filter)
{
    const QString raw = filterRawValue(filter);
    return raw.left(1).toUpper() + raw.mid(1);
}

bool providerEnabled(const QHash<QString, bool> &flags, WorkManagementProvider provider)
{
    return flags.value(flagKey(provider), true);
}

bool takesPart(const QHash<QString, bool> &flags, WorkManagementProvider provider,
    const std::optional<WorkManagementProviderState> &state)
{
    return providerEnabled(flags, provider) && state && state->connected;
}

bool hasConnectedProvider(const QHash<QString, bool> &flags,
    const std::optional<WorkManagementProviderState> &linear,
    const std::optional<WorkManagementProviderState> &asana)
{
    return takesPart(flags, WorkManagementProvider::Linear, linear)
        || takesPart(flags, WorkManagementProvider::Asana, asana);
}

QList<ExternalWorkItem> allItems(
    const QList<WorkManagementExternalIssue> &linear, const QList<WorkManagementExternalIssue> &asana)
{
    QList<ExternalWorkItem> items;
    items.reserve(linear.size() + asana.size());
    for (const WorkManagementExternalIssue &issue : linear)
        items.append({WorkManagementProvider::Linear, issue});
    for (const WorkManagementExternalIssue &issue : asana)
        items.append({WorkManagementProvider::Asana, issue});
    return items;
}

bool matchesFilter(const ExternalWorkItem &item, ProviderFilter filter, const ExternalWorkMatches &matches)
{
    switch (filter) {
    case ProviderFilter::All:
        return true;
    case ProviderFilter::Linear:
        return item.provider == WorkManagementProvider::Linear;
    case ProviderFilter::Asana:
        return item.provider == WorkManagementProvider::Asana;
    case ProviderFilter::Unmapped:
        return !matches.isMapped(item.id());
    }
    return true;
}

QList<ExternalWorkItem> visibleItems(const QList<ExternalWorkItem> &items, ProviderFilter filter,
    const QString &searchText, const ExternalWorkMatches &matches, const QTimeZone &zone)
{
    const QString query = normalizeSearchText(searchText);
    struct Keyed {
        std::pair<int, QDateTime> key;
        const ExternalWorkItem *item;
    };
    std::vector<Keyed> kept;
    kept.reserve(items.size());
    for (const ExternalWorkItem &item : items) {
        if (!matchesFilter(item, filter, matches))
            continue;
        if (!query.isEmpty() && !normalizeSearchText(item.searchableText()).contains(query))
            continue;
        kept.push_back({ExternalWorkDueDate::sortKey(item.issue.dueDate, zone), &item});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Keyed &a, const Keyed &b) { return a.key < b.key; });
    QList<ExternalWorkItem> visible;
    visible.reserve(qsizetype(kept.size()));
    for (const Keyed &keyed : kept)
        visible.append(*keyed.item);
    return visible;
}

QString providerCountsText(qsizetype linear, qsizetype asana)
{
    return QString::number(linear) + u" Linear · "_s + QString::number(asana) + u" Asana"_s;
}

int newItemCount(const QList<ExternalWorkItem> &items, const QSet<QString> &seen)
{
    if (seen.isEmpty())
        return 0;
    return int(std::count_if(items.begin(), items.end(),
        [&seen](const ExternalWorkItem &item) { return !seen.contains(item.id()); }));
}

QString syncText(const std::optional<QDateTime> &lastSync, const std::optional<QDateTime> &lastRefresh,
    const QDateTime &now)
{
    std::optional<QDateTime> latest = lastSync;
    if (lastRefresh && (!latest || *lastRefresh > *latest))
        latest = lastRefresh;
    if (!latest)
        return u"Not synced yet"_s;
    return u"Synced "_s + ExternalWorkDueDate::relativeShort(now.secsTo(*latest));
}

QString emptyTitle(const QString &searchText)
{
    return searchText.trimmed().isEmpty() ? u"No external work returned"_s : u"No matching external work"_s;
}

QString emptyIcon(const QString &searchText)
{
    return searchText.trimmed().isEmpty() ? u"tray"_s : u"magnifying-glass"_s;
}

QString emptyMessage(
    const QString &searchText, ProviderFilter filter, const std::optional<QString> &scopeLabel)
{
    if (!searchText.trimmed().isEmpty())
        return u"Try a task title, issue key, project name, provider, or status."_s;
    switch (filter) {
    case ProviderFilter::Linear:
        return u"Try switching Linear scope, or assign an issue to yourself in Linear."_s;
    case ProviderFilter::Asana:
        return u"Assign an incomplete task to yourself in Asana, then refresh."_s;
    case ProviderFilter::Unmapped:
        return u"Everything visible is already linked or mapped. Use Manage Sources if you need to edit "
               "project maps."_s;
    case ProviderFilter::All:
        break;
    }
    return u"Assign work to yourself in Asana or Linear, then refresh this inbox. Linear scope is currently "_s
        + scopeLabel.value_or(u"Assigned to me"_s) + u'.';
}

QString connectOpenedNotice(WorkManagementProvider provider)
{
    return workManagementProviderDisplayName(provider)
        + u" authorization opened in your browser. Return to Velto after approving access."_s;
}

QList<ConnectCard> connectCards(const QHash<QString, bool> &flags,
    const std::optional<WorkManagementProviderState> &linear,
    const std::optional<WorkManagementProviderState> &asana, bool isStartingConnection, bool managesWorkspace)
{
    QList<ConnectCard> cards;
    for (WorkManagementProvider provider : {WorkManagementProvider::Linear, WorkManagementProvider::Asana}) {
        const std::optional<WorkManagementProviderState> &state
            = provider == WorkManagementProvider::Linear ? linear : asana;
        if (!providerEnabled(flags, provider) || (state && state->connected))
            continue;
        const QString name = workManagementProviderDisplayName(provider);
        ConnectCard card;
        card.provider = provider;
        card.title = u"Connect "_s + name + u" to browse work"_s;
        card.connectTitle = u"Connect "_s + name;
        card.connectEnabled = !isStartingConnection && state && state->connectConfigured;
        card.showsManage = managesWorkspace;
        if (state && !state->connectConfigured)
            card.notConfigured = name + u" OAuth is not configured for this environment yet."_s;
        cards.append(card);
    }
    return cards;
}

} // namespace ExternalWorkInbox
