#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// Which search the Tracking screen's task list filters by: its own while that holds more than
/// white space, else the window's. The app's "clearTaskFilters" empties its own.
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

Q_SIGNALS:
    void searchChanged();

private:
    QString m_searchText;
    QString m_localSearchText;
    NotificationObservation m_clearFilters;
};
