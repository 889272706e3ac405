#include "tracking/views/workspace/TrackingWorkspaceModel.h"

#include "platform/foundation/AppNotificationName.h"
#include "tracking/views/tasklist/TaskListModel.h"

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

void TrackingWorkspaceModel::connectTaskList(TaskListModel *list)
{
    if (m_taskList) {
        disconnect(m_taskList, nullptr, this, nullptr);
        disconnect(this, nullptr, m_taskList, nullptr);
    }
    m_taskList = list;
    if (!list)
        return;
    connect(this, &TrackingWorkspaceModel::searchChanged, list, [this] { pushToTaskList(); });
    connect(list, &TaskListModel::searchTextChanged, this,
        [this, list] { setLocalSearchText(list->localSearchText()); });
    pushToTaskList();
}

void TrackingWorkspaceModel::pushToTaskList()
{
    if (!m_taskList)
        return;
    m_taskList->setLocalSearchText(m_localSearchText);
    m_taskList->setSearchText(effectiveSearchText());
}
