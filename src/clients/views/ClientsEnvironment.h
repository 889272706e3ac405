#pragma once

#include "clients/views/ClientsViewModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// What the clients screen reads from the application. The application makes one; each time the
/// Clients section shows, its view asks for a fresh screen model (with fresh services), which the
/// view owns: it goes with the view.
class ClientsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")

public:
    explicit ClientsEnvironment(ClientsViewModel::Services services, QObject *parent = nullptr);

    /// A new screen model, a child of `owner` (the view), so it goes with the view.
    Q_INVOKABLE ClientsViewModel *makeScreen(QObject *owner);

private:
    ClientsViewModel::Services m_services;
};
