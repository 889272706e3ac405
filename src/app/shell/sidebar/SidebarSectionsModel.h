#pragma once

#include "app/shell/sidebar/SidebarModel.h"
#include "backend/UserRole.h"
#include "navigation/SidebarItem.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// The section rows of the sidebar: which sections the user's role allows, in list order, and
/// the stored accent colour the selected row is drawn in.
class SidebarSectionsModel : public SidebarModel {
    Q_OBJECT
    QML_ELEMENT
    /// One map per row: "item" (raw value), "title", "icon", "position" (1-based, the shortcut digit).
    Q_PROPERTY(QVariantList visibleItems READ visibleItemList NOTIFY visibleItemsChanged)
    Q_PROPERTY(QString appAccentColorHex READ appAccentColorHex NOTIFY appAccentColorHexChanged)
    /// The selected row's fill: the stored accent, or the platform accent when it is not a colour.
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY appAccentColorHexChanged)
    /// The selected row's icon and title: black on a light accent, white otherwise.
    Q_PROPERTY(QColor textOnAccentColor READ textOnAccentColor NOTIFY appAccentColorHexChanged)

public:
    static inline const QString appAccentColorHexKey = QStringLiteral("appAccentColorHex");

    explicit SidebarSectionsModel(QObject *parent = nullptr);

    /// Owners and admins, and anyone outside a workspace, see all eight; a member or a role not
    /// yet known inside a workspace sees five.
    static QList<SidebarItem> visibleItems(
        const std::optional<UserRole> &role, const std::optional<QUuid> &workspaceId);
    QList<SidebarItem> visibleItems() const;
    QVariantList visibleItemList() const;
    QString appAccentColorHex() const;
    QColor accentColor() const;
    QColor textOnAccentColor() const;

Q_SIGNALS:
    void visibleItemsChanged();
    void appAccentColorHexChanged();

protected:
    void followEnvironment(SidebarEnvironment &environment) override;
};
