#include "navigation/SidebarItem.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace SidebarItems {

namespace {

struct ItemDescription {
    SidebarItem item;
    QString title;
    QString icon;
    QStringList keywords;
};

const QList<ItemDescription> &descriptions()
{
    static const QList<ItemDescription> table {
        {SidebarItem::Tracking, u"Tracking"_s, u"play-circle"_s,
            {u"timer"_s, u"tasks"_s, u"track"_s, u"time"_s}},
        {SidebarItem::CategoryReview, u"Rules"_s, u"tree-structure"_s,
            {u"rules"_s, u"categories"_s, u"automation"_s}},
        {SidebarItem::AiReports, u"Reports"_s, u"sparkle"_s,
            {u"report"_s, u"reports"_s, u"custom report"_s, u"ai"_s, u"insights"_s, u"nelo"_s}},
        {SidebarItem::Summary, u"Summary"_s, u"chart-bar-horizontal"_s,
            {u"dashboard"_s, u"overview"_s, u"analytics"_s, u"time report"_s}},
        {SidebarItem::ExternalWork, u"External Work"_s, u"tray"_s,
            {u"external"_s, u"asana"_s, u"linear"_s, u"integrations"_s, u"issues"_s}},
        {SidebarItem::Clients, u"Clients"_s, u"buildings"_s, {u"client"_s, u"customer"_s}},
        {SidebarItem::Estimates, u"Estimates"_s, u"calculator"_s,
            {u"estimate"_s, u"quote"_s, u"budget"_s, u"drift"_s}},
        {SidebarItem::Invoices, u"Invoices"_s, u"file-text"_s, {u"invoice"_s, u"billing"_s}},
        {SidebarItem::Team, u"Workspace"_s, u"building-office"_s, {u"workspace"_s, u"team"_s, u"settings"_s}},
    };
    return table;
}

const ItemDescription &describe(SidebarItem item)
{
    return descriptions().at(static_cast<int>(item));
}

QStringList words(const QString &text)
{
    static const QRegularExpression whitespace(u"\\s+"_s);
    return text.split(whitespace, Qt::SkipEmptyParts);
}

} // namespace

QList<SidebarItem> allCases()
{
    QList<SidebarItem> items;
    for (const ItemDescription &description : descriptions())
        items.append(description.item);
    return items;
}

QString rawValue(SidebarItem item)
{
    return describe(item).title;
}

std::optional<SidebarItem> fromRawValue(const QString &text)
{
    for (const ItemDescription &description : descriptions()) {
        if (description.title == text)
            return description.item;
    }
    return std::nullopt;
}

QString title(SidebarItem item)
{
    return describe(item).title;
}

QString icon(SidebarItem item)
{
    return describe(item).icon;
}

QStringList searchKeywords(SidebarItem item)
{
    return describe(item).keywords;
}

bool matches(SidebarItem item, const QString &query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    const QString lowerTitle = title(item).toLower();
    if (lowerTitle.contains(needle) || needle.contains(lowerTitle))
        return true;
    const QStringList queryWords = words(needle);
    const QSet<QString> wordSet(queryWords.cbegin(), queryWords.cend());
    if (wordSet.isEmpty())
        return false;
    for (const QString &keyword : searchKeywords(item)) {
        if (wordSet.contains(keyword))
            return true;
    }
    for (const QString &titleWord : words(lowerTitle)) {
        if (wordSet.contains(titleWord))
            return true;
    }
    return false;
}

} // namespace SidebarItems
