#include "app/shell/sidebar/ModifierKeyMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>

ModifierKeyMonitor::ModifierKeyMonitor(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ModifierKeyMonitor::~ModifierKeyMonitor()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool ModifierKeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The press and release of Ctrl itself do not always carry the modifier they change.
        bool pressed = key->modifiers().testFlag(Qt::ControlModifier);
        if (key->key() == Qt::Key_Control)
            pressed = event->type() == QEvent::KeyPress;
        if (pressed != m_pressed) {
            m_pressed = pressed;
            Q_EMIT isCommandKeyPressedChanged();
        }
    }
    return QObject::eventFilter(watched, event);
}
