#include "ui/shell/sidebar/WhatsNewRowModel.h"

#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"

WhatsNewRowModel::WhatsNewRowModel(QObject *parent)
    : QObject(parent)
{
}

void WhatsNewRowModel::setEnvironment(SidebarEnvironment *environment)
{
    if (m_environment == environment)
        return;
    disconnect(m_settingsConnection);
    m_environment = environment;
    if (Settings *settings = environment ? environment->settings() : nullptr) {
        m_settingsConnection = settings->watch(seenReleaseIdKey, this, [this] {
            if (isShown() != m_lastShown) {
                m_lastShown = isShown();
                Q_EMIT isShownChanged();
            }
        });
    }
    m_lastShown = isShown();
    Q_EMIT environmentChanged();
    Q_EMIT isShownChanged();
}

bool WhatsNewRowModel::isShown() const
{
    if (!m_environment)
        return false;
    const Settings *settings = m_environment->settings();
    const QString seen = settings ? settings->text(seenReleaseIdKey).value_or(QString()) : QString();
    return seen != m_environment->whatsNewRelease().id;
}

QString WhatsNewRowModel::versionLabel() const
{
    return m_environment ? m_environment->whatsNewRelease().versionLabel : QString();
}

void WhatsNewRowModel::requestWhatsNew()
{
    NotificationCenter *center = m_environment ? m_environment->notificationCenter() : nullptr;
    if (center)
        center->post(AppNotificationName::requestWhatsNew, m_environment->whatsNewRelease().sidebarPillMode);
}
