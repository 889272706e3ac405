#include "ui/shell/sidebar/SidebarItem.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace SidebarItems {

namespace {

struct Row {
    SidebarItem item;
    QString title;
    QString icon;
    QStringList keywords;
};

const QList<Row> &rows()
{
    static const QList<Row> table {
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

const Row &row(SidebarItem item)
{
    return rows()[int(item)];
}

QSet<QString> words(const QString &text)
{
    const QStringList parts = text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    return {parts.begin(), parts.end()};
}

} // namespace

QList<SidebarItem> allCases()
{
    QList<SidebarItem> items;
    for (const Row &r : rows())
        items.append(r.item);
    return items;
}

QString rawValue(SidebarItem item)
{
    return row(item).title;
}

std::optional<SidebarItem> fromRawValue(const QString &text)
{
    for (const Row &r : rows()) {
        if (r.title == text)
            return r.item;
    }
    return std::nullopt;
}

QString icon(SidebarItem item)
{
    return row(item).icon;
}

QStringList searchKeywords(SidebarItem item)
{
    return row(item).keywords;
}

bool matches(SidebarItem item, const QString &query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    const QString title = rawValue(item).toLower();
    if (title.contains(needle) || needle.contains(title))
        return true;
    const QSet<QString> queryWords = words(needle);
    if (queryWords.isEmpty())
        return false;
    for (const QString &keyword : searchKeywords(item)) {
        if (queryWords.contains(keyword))
            return true;
    }
    return queryWords.intersects(words(title));
}

} // namespace SidebarItems
