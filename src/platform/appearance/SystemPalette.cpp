#include "platform/appearance/SystemPalette.h"

#include <QEvent>
#include <QGuiApplication>

SystemPalette::SystemPalette(QObject *parent)
    : QObject(parent)
    , m_palette(QGuiApplication::palette())
{
    qGuiApp->installEventFilter(this);
}

void SystemPalette::capture()
{
    // Qt resolves an application palette against the platform's and keeps the caller's resolve
    // mask: an empty mask means nobody set colours of their own, so this is the desktop's look.
    const QPalette current = QGuiApplication::palette();
    if (current.resolveMask() != 0 || current == m_palette)
        return;
    m_palette = current;
    Q_EMIT changed();
}

bool SystemPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        capture();
    return QObject::eventFilter(watched, event);
}
