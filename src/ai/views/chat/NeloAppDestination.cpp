#include "ai/views/chat/NeloAppDestination.h"

#include "navigation/SidebarItem.h"
#include "navigation/WorkspaceSection.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"

#include <QStringList>
#include <QVariant>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct DestinationRow {
    NeloAppDestination destination;
    const char16_t *raw;
    const char16_t *title;
    const char16_t *icon;
};

// Also the order chips are found in (externalWork … settings), see mentioned().
constexpr DestinationRow destinationRows[] = {
    {NeloAppDestination::Tracking, u"tracking", u"Tracking", u"timer"},
    {NeloAppDestination::ExternalWork, u"externalWork", u"External Work", u"tray"},
    {NeloAppDestination::Integrations, u"integrations", u"Integrations", u"plugs-connected"},
    {NeloAppDestination::Clients, u"clients", u"Clients", u"buildings"},
    {NeloAppDestination::Invoices, u"invoices", u"Invoices", u"file-text"},
    {NeloAppDestination::AiReports, u"aiReports", u"Reports", u"sparkle"},
    {NeloAppDestination::Settings, u"settings", u"Settings", u"gear-six"},
};

const DestinationRow &rowOf(NeloAppDestination destination)
{
    return destinationRows[int(destination)];
}

struct KeywordRow {
    NeloAppDestination destination;
    QStringList keywords;
};

const std::vector<KeywordRow> &keywordTable()
{
    static const std::vector<KeywordRow> table {
        {NeloAppDestination::ExternalWork, {u"external work"_s}},
        {NeloAppDestination::Integrations,
            {u"workspace → integrations"_s, u"workspace > integrations"_s, u"workspace - integrations"_s,
                u"workspace integrations"_s, u"settings → integrations"_s, u"integrations"_s}},
        {NeloAppDestination::AiReports,
            {u"reports"_s, u"report"_s, u"ai reports"_s, u"ai report"_s, u"custom reports"_s,
                u"custom report"_s}},
        {NeloAppDestination::Tracking,
            {u"tracking"_s, u"running timer"_s, u"time entry"_s, u"time entries"_s, u"task associations"_s}},
        {NeloAppDestination::Clients,
            {u"clients"_s, u"client view"_s, u"project details"_s, u"project detail"_s, u"projects"_s}},
        {NeloAppDestination::Invoices, {u"invoices"_s, u"invoice"_s}},
        {NeloAppDestination::Settings, {u"settings"_s, u"preferences"_s}},
    };
    return table;
}

} // namespace

namespace NeloAppDestinations {

QList<NeloAppDestination> allCases()
{
    QList<NeloAppDestination> all;
    for (const DestinationRow &row : destinationRows)
        all.append(row.destination);
    return all;
}

QString rawValue(NeloAppDestination destination)
{
    return QString::fromUtf16(rowOf(destination).raw);
}

std::optional<NeloAppDestination> fromRawValue(const QString &text)
{
    for (const DestinationRow &row : destinationRows) {
        if (text == QStringView(row.raw))
            return row.destination;
    }
    return std::nullopt;
}

QString title(NeloAppDestination destination)
{
    return QString::fromUtf16(rowOf(destination).title);
}

QString icon(NeloAppDestination destination)
{
    return QString::fromUtf16(rowOf(destination).icon);
}

QList<NeloAppDestination> mentioned(const QString &answer)
{
    const QString lowered = answer.toLower();
    QList<NeloAppDestination> found;
    for (const KeywordRow &row : keywordTable()) {
        const bool hit = std::any_of(row.keywords.cbegin(), row.keywords.cend(),
            [&](const QString &keyword) { return lowered.contains(keyword); });
        if (!hit)
            continue;
        if (row.destination == NeloAppDestination::Tracking && lowered.contains(u"time entries"_s)
            && found.size() > 2)
            continue;
        found.append(row.destination);
    }
    if (found.size() > maxChips)
        found.resize(maxChips);
    return found;
}

void open(
    NeloAppDestination destination, NotificationCenter &center, const std::function<void()> &openSettings)
{
    const auto toSidebar = [&center](SidebarItem item) {
        center.post(AppNotificationName::navigateToSidebarItem, QVariant::fromValue(item));
    };
    switch (destination) {
    case NeloAppDestination::Tracking:
        return toSidebar(SidebarItem::Tracking);
    case NeloAppDestination::ExternalWork:
        return toSidebar(SidebarItem::ExternalWork);
    case NeloAppDestination::Integrations:
        center.post(AppNotificationName::navigateToWorkspaceSection,
            QVariant::fromValue(WorkspaceSection::Integrations));
        return;
    case NeloAppDestination::Clients:
        return toSidebar(SidebarItem::Clients);
    case NeloAppDestination::Invoices:
        return toSidebar(SidebarItem::Invoices);
    case NeloAppDestination::AiReports:
        return toSidebar(SidebarItem::AiReports);
    case NeloAppDestination::Settings:
        if (openSettings)
            openSettings();
        return;
    }
}

} // namespace NeloAppDestinations
