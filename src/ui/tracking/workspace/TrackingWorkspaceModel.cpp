#include "ui/tracking/workspace/TrackingWorkspaceModel.h"

#include "platform/foundation/AppNotificationName.h"

TrackingWorkspaceModel::TrackingWorkspaceModel(NotificationCenter *notifications, QObject *parent)
    : QObject(parent)
{
    if (notifications)
        m_clearFilters = notifications->observe(AppNotificationName::clearTaskFilters, this,
            [this](const AppNotification &) { setLocalSearchText(QString()); });
}

void TrackingWorkspaceModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchChanged();
}

void TrackingWorkspaceModel::setLocalSearchText(const QString &text)
{
    if (m_localSearchText == text)
        return;
    m_localSearchText = text;
    Q_EMIT searchChanged();
}

QString TrackingWorkspaceModel::effectiveSearchText() const
{
    const QString trimmed = m_localSearchText.trimmed();
    return trimmed.isEmpty() ? m_searchText : trimmed;
}
