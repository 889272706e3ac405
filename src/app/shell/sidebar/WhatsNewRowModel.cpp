#include "app/shell/sidebar/WhatsNewRowModel.h"

#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"

WhatsNewRowModel::WhatsNewRowModel(QObject *parent)
    : SidebarModel(parent)
{
    connect(this, &SidebarModel::environmentChanged, this, &WhatsNewRowModel::noteShown);
}

void WhatsNewRowModel::followEnvironment(SidebarEnvironment &environment)
{
    if (Settings *settings = environment.settings())
        follow(settings->watch(seenReleaseIdKey, this, [this] { noteShown(); }));
}

void WhatsNewRowModel::noteShown()
{
    if (isShown() == m_lastShown)
        return;
    m_lastShown = isShown();
    Q_EMIT isShownChanged();
}

bool WhatsNewRowModel::isShown() const
{
    if (!environment())
        return false;
    const Settings *settings = environment()->settings();
    const QString seen = settings ? settings->text(seenReleaseIdKey).value_or(QString()) : QString();
    return seen != environment()->whatsNewRelease().id;
}

QString WhatsNewRowModel::versionLabel() const
{
    return environment() ? environment()->whatsNewRelease().versionLabel : QString();
}

void WhatsNewRowModel::requestWhatsNew()
{
    NotificationCenter *center = environment() ? environment()->notificationCenter() : nullptr;
    if (center)
        center->post(AppNotificationName::requestWhatsNew, environment()->whatsNewRelease().sidebarPillMode);
}
