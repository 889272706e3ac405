#include "kit/controls/AppColorScheme.h"

#include "kit/controls/ControlKitStyle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

// The controls draw with this scheme: whatever registers the kit's types gets the control kit as
// its style, chosen before any engine loads.
namespace {
void useControlKitStyleAtStart()
{
    ControlKitStyle::use();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(useControlKitStyleAtStart)

AppColorScheme::AppColorScheme(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool AppColorScheme::isDark() const
{
    return window().lightnessF() < 0.5;
}

QColor AppColorScheme::primary() const
{
    return QGuiApplication::palette().color(QPalette::WindowText);
}

QColor AppColorScheme::secondary() const
{
    QColor color = primary();
    color.setAlphaF(0.55f);
    return color;
}

QColor AppColorScheme::controlBackground() const
{
    return QGuiApplication::palette().color(QPalette::Base);
}

QColor AppColorScheme::window() const
{
    return QGuiApplication::palette().color(QPalette::Window);
}

bool AppColorScheme::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        Q_EMIT schemeChanged();
    return QObject::eventFilter(watched, event);
}
