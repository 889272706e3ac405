#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace SidebarItems {
Q_NAMESPACE
QML_NAMED_ELEMENT(SidebarItem)

/// The main sections of the window, in declaration order; each one's raw value is its title.
enum class SidebarItem {
    Tracking,
    CategoryReview,
    AiReports,
    Summary,
    ExternalWork,
    Clients,
    Estimates,
    Invoices,
    Team
};
Q_ENUM_NS(SidebarItem)

/// Every case in declaration order.
QList<SidebarItem> allCases();
/// The title, which is also the raw value ("Tracking", "Rules", …).
QString rawValue(SidebarItem item);
/// The item whose title is exactly `text` (case-sensitive), or none.
std::optional<SidebarItem> fromRawValue(const QString &text);
/// The icon set's name of the section's icon.
QString icon(SidebarItem item);
QStringList searchKeywords(SidebarItem item);
/// Whether the section answers a search text (title or keywords).
bool matches(SidebarItem item, const QString &query);

} // namespace SidebarItems

using SidebarItem = SidebarItems::SidebarItem;
