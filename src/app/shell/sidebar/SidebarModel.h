#pragma once

#include "app/shell/sidebar/SidebarEnvironment.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// What every sidebar model shares: the environment it reads, set by its view, and the
/// connections to the environment's services, which end when another environment is set.
class SidebarModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(
        SidebarEnvironment *environment READ environment WRITE setEnvironment NOTIFY environmentChanged)

public:
    SidebarEnvironment *environment() const { return m_environment; }
    void setEnvironment(SidebarEnvironment *environment);

Q_SIGNALS:
    void environmentChanged();

protected:
    explicit SidebarModel(QObject *parent = nullptr);

    /// Connects to the services of the new environment through `follow`; called on each change
    /// before environmentChanged.
    virtual void followEnvironment(SidebarEnvironment &environment) = 0;
    void follow(const QMetaObject::Connection &connection) { m_connections.append(connection); }
    AuthController *auth() const { return m_environment ? m_environment->authController() : nullptr; }

private:
    QPointer<SidebarEnvironment> m_environment;
    QList<QMetaObject::Connection> m_connections;
};
