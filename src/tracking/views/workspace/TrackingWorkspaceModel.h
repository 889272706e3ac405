#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// Which search the Tracking screen's task list filters by: its own while that holds more than
/// white space, else the window's. The app's "clearTaskFilters" empties its own. The task list's
/// search field edits `localSearchText`; the list filters by `effectiveSearchText`.
class TaskListModel;

class TrackingWorkspaceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(QString localSearchText READ localSearchText WRITE setLocalSearchText NOTIFY searchChanged)
    Q_PROPERTY(QString effectiveSearchText READ effectiveSearchText NOTIFY searchChanged)

public:
    explicit TrackingWorkspaceModel(NotificationCenter *notifications, QObject *parent = nullptr);

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const QString &localSearchText() const { return m_localSearchText; }
    void setLocalSearchText(const QString &text);
    QString effectiveSearchText() const;
    /// Keeps the list's field and this model's own search one text, and hands the list the
    /// effective search as its host search.
    void connectTaskList(TaskListModel *list);

Q_SIGNALS:
    void searchChanged();

private:
    void pushToTaskList();

    QString m_searchText;
    QString m_localSearchText;
    NotificationObservation m_clearFilters;
    QPointer<TaskListModel> m_taskList;
};
