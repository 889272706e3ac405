#include "tracking/views/palette/CommandPaletteExternalWork.h"

#include "search/SearchRanking.h"
#include "search/SearchText.h"
#include "tracking/views/palette/CommandPaletteDueDate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CommandPaletteExternalWork {

namespace {

using DueKey = std::pair<int, QDateTime>;

DueKey dueDateSortKey(const CommandPaletteExternalWorkItem &item, const QTimeZone &zone)
{
    if (item.issue.dueDate) {
        if (const std::optional<QDateTime> due = CommandPaletteDueDate::parse(*item.issue.dueDate, zone))
            return {0, *due};
    }
    return {1, QDateTime()};
}

bool dueBefore(const DueKey &a, const DueKey &b)
{
    if (a.first != b.first)
        return a.first < b.first;
    return a.first == 0 && a.second < b.second;
}

QList<CommandPaletteExternalWorkItem> byDueDate(
    QList<CommandPaletteExternalWorkItem> items, qsizetype limit, const QTimeZone &zone)
{
    std::stable_sort(items.begin(), items.end(), [&](const auto &a, const auto &b) {
        return dueBefore(dueDateSortKey(a, zone), dueDateSortKey(b, zone));
    });
    return items.mid(0, limit);
}

QString joinedText(const CommandPaletteExternalWorkItem &item)
{
    QStringList parts {CommandPaletteExternalWorkItem::displayName(item.provider)};
    const WorkManagementExternalIssue &issue = item.issue;
    if (issue.identifier)
        parts.append(*issue.identifier);
    parts.append(issue.title);
    if (const std::optional<QString> project = item.projectName())
        parts.append(*project);
    if (issue.state && issue.state->name)
        parts.append(*issue.state->name);
    if (issue.dueDate)
        parts.append(*issue.dueDate);
    return parts.join(u' ');
}

} // namespace

QList<CommandPaletteExternalWorkItem> matchingItems(const QList<CommandPaletteExternalWorkItem> &candidates,
    const QString &query, qsizetype limit, const QTimeZone &zone)
{
    const QString t = query.trimmed();
    if (t.isEmpty())
        return byDueDate(candidates, limit, zone);
    const QString key = normalizeSearchText(t);
    if (key.isEmpty())
        return byDueDate(candidates, limit, zone);

    struct Scored {
        CommandPaletteExternalWorkItem item;
        int score;
        DueKey due;
        QString title;
    };
    std::vector<Scored> kept;
    for (const CommandPaletteExternalWorkItem &item : candidates) {
        if (const int score = searchScore(item, key); score > 0)
            kept.push_back({item, score, dueDateSortKey(item, zone), item.displayTitle()});
    }
    if (!kept.empty()) {
        std::stable_sort(kept.begin(), kept.end(), [](const Scored &a, const Scored &b) {
            if (a.score != b.score)
                return a.score > b.score;
            if (dueBefore(a.due, b.due) || dueBefore(b.due, a.due))
                return dueBefore(a.due, b.due);
            return QString::localeAwareCompare(a.title.toLower(), b.title.toLower()) < 0;
        });
        QList<CommandPaletteExternalWorkItem> result;
        for (const Scored &scored : kept) {
            if (result.size() == limit)
                break;
            result.append(scored.item);
        }
        return result;
    }
    QList<CommandPaletteExternalWorkItem> contained;
    for (const CommandPaletteExternalWorkItem &item : candidates) {
        if (contained.size() == limit)
            break;
        if (joinedText(item).contains(t, Qt::CaseInsensitive))
            contained.append(item);
    }
    return contained;
}

CommandPaletteEntries externalWorkEntries(
    const QList<CommandPaletteExternalWorkItem> &candidates, const QString &query, const QTimeZone &zone)
{
    const QList<CommandPaletteExternalWorkItem> items
        = matchingItems(candidates, query, drillDownLimit, zone);
    CommandPaletteEntries list;
    for (const auto &[provider, title] : {std::pair {WorkManagementProvider::Asana, u"Asana"_s},
             std::pair {WorkManagementProvider::Linear, u"Linear"_s}}) {
        CommandPaletteEntries rows;
        for (const CommandPaletteExternalWorkItem &item : items) {
            if (item.provider == provider)
                rows.append(CommandPaletteEntry::externalItem(item));
        }
        if (rows.isEmpty())
            continue;
        list.append(CommandPaletteEntry::section(title + u" ("_s + QString::number(rows.size()) + u')'));
        list.append(rows);
    }
    if (list.isEmpty())
        list.append(CommandPaletteEntry::section(u"External Work"_s));
    return list;
}

int searchScore(const CommandPaletteExternalWorkItem &item, const QString &queryKey)
{
    const auto score = [&](const QString &field, FieldMatchWeights weights) {
        return fieldMatchScore(queryKey, normalizeSearchText(field), weights);
    };
    const WorkManagementExternalIssue &issue = item.issue;
    return std::max({
        score(issue.title, {10000, 8000, 6000}),
        score(issue.identifier.value_or(QString()), {9000, 7000, 5000}),
        score(item.projectName().value_or(QString()), {4000, 3000, 2000}),
        score(CommandPaletteExternalWorkItem::displayName(item.provider), {1500, 1000, 700}),
    });
}

std::optional<WorkManagementProjectLink> projectLink(
    const CommandPaletteExternalWorkItem &item, const CommandPaletteProjectLinks &links)
{
    if (!item.issue.project)
        return std::nullopt;
    const QList<WorkManagementProjectLink> &list
        = item.provider == WorkManagementProvider::Linear ? links.linear : links.asana;
    for (const WorkManagementProjectLink &link : list) {
        if (item.issue.project->id && link.externalProjectId == *item.issue.project->id)
            return link;
    }
    return std::nullopt;
}

} // namespace CommandPaletteExternalWork
