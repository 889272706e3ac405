#include "platform/links/AppActivation.h"

#include <QGuiApplication>

SystemAppActivation::SystemAppActivation(QObject *parent)
    : AppActivation(parent)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            notifyActive();
    });
}
