#include "app/shell/sidebar/SidebarSectionsModel.h"

#include "app/shell/sidebar/SidebarEnvironment.h"
#include "backend/AuthController.h"
#include "kit/controls/HexColor.h"
#include "platform/foundation/Settings.h"

#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

SidebarSectionsModel::SidebarSectionsModel(QObject *parent)
    : SidebarModel(parent)
{
    connect(this, &SidebarModel::environmentChanged, this, &SidebarSectionsModel::visibleItemsChanged);
    connect(this, &SidebarModel::environmentChanged, this, &SidebarSectionsModel::appAccentColorHexChanged);
}

void SidebarSectionsModel::followEnvironment(SidebarEnvironment &environment)
{
    if (AuthController *controller = environment.authController()) {
        follow(connect(
            controller, &AuthController::userRoleChanged, this, &SidebarSectionsModel::visibleItemsChanged));
        follow(connect(controller, &AuthController::workspaceIdChanged, this,
            &SidebarSectionsModel::visibleItemsChanged));
    }
    if (Settings *settings = environment.settings())
        follow(settings->watch(appAccentColorHexKey, this, [this] { Q_EMIT appAccentColorHexChanged(); }));
}

QList<SidebarItem> SidebarSectionsModel::visibleItems(
    const std::optional<UserRole> &role, const std::optional<QUuid> &workspaceId)
{
    const QList<SidebarItem> all {SidebarItem::Tracking, SidebarItem::Summary, SidebarItem::AiReports,
        SidebarItem::Clients, SidebarItem::Estimates, SidebarItem::Invoices, SidebarItem::CategoryReview,
        SidebarItem::Team};
    if ((role && UserRoles::isOwnerOrAdmin(*role)) || !workspaceId)
        return all;
    QList<SidebarItem> memberItems;
    for (SidebarItem item : all) {
        if (item != SidebarItem::Estimates && item != SidebarItem::Invoices && item != SidebarItem::Team)
            memberItems.append(item);
    }
    return memberItems;
}

QList<SidebarItem> SidebarSectionsModel::visibleItems() const
{
    if (!auth())
        return visibleItems(std::nullopt, std::nullopt);
    return visibleItems(auth()->userRole(), auth()->workspaceId());
}

QVariantList SidebarSectionsModel::visibleItemList() const
{
    QVariantList rows;
    int position = 0;
    for (SidebarItem item : visibleItems()) {
        rows.append(
            QVariantMap {{u"item"_s, SidebarItems::rawValue(item)}, {u"title"_s, SidebarItems::title(item)},
                {u"icon"_s, SidebarItems::icon(item)}, {u"position"_s, ++position}});
    }
    return rows;
}

QString SidebarSectionsModel::appAccentColorHex() const
{
    const Settings *settings = environment() ? environment()->settings() : nullptr;
    const std::optional<QString> stored = settings ? settings->text(appAccentColorHexKey) : std::nullopt;
    return stored.value_or(HexColor::fallbackHex);
}

QColor SidebarSectionsModel::accentColor() const
{
    // Qt 6.4's palette has no accent role; highlight is the colour it draws accents with.
    return HexColor::fromHex(HexColor::normalizedAccentHex(appAccentColorHex()),
        QGuiApplication::palette().color(QPalette::Highlight));
}

QColor SidebarSectionsModel::textOnAccentColor() const
{
    // From the raw stored text: a text that is not a colour gives white.
    return HexColor::readableTextColor(appAccentColorHex());
}
