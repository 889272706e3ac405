#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// The main sections of the main window, in declaration order. The raw value is the section's
/// display title; the Dock menu and the app-wide navigation name a section by it.
enum class SidebarItem {
    Tracking,
    CategoryReview,
    AiReports,
    Summary,
    ExternalWork,
    Clients,
    Estimates,
    Invoices,
    Team,
};

namespace SidebarItems {

/// Every case, in declaration order.
QList<SidebarItem> allCases();
QString rawValue(SidebarItem item);
/// Exactly one of the nine titles (case-sensitive), else none.
std::optional<SidebarItem> fromRawValue(const QString &text);
QString title(SidebarItem item);
/// The icon set's name of the section's icon.
QString icon(SidebarItem item);
QStringList searchKeywords(SidebarItem item);
/// Whether the section answers a search text of the command palette.
bool matches(SidebarItem item, const QString &query);

} // namespace SidebarItems
