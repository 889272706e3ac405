#include "platform/floatingpanel/FloatingPanelLayer.h"

#include "platform/floatingpanel/X11Desktop.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

using namespace Qt::StringLiterals;

void FloatingPanelLayer::configure(QWindow *window)
{
    // Tool keeps it off the taskbar; the bypass hint is not set, so it can still take the keyboard.
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

void FloatingPanelLayer::present(QWindow *window, const QRect &frame)
{
    if (!placesPanelsItself())
        window->setGeometry(frame);
    else
        window->resize(frame.size());
    watchActivation(window);
    window->show();
    X11Desktop::showOnAllDesktops(window);
    window->raise();
    window->requestActivate();
}

std::optional<QPoint> FloatingPanelLayer::pointerPosition() const
{
    // Wayland does not tell a program where the pointer is outside its windows.
    if (placesPanelsItself())
        return std::nullopt;
    return QCursor::pos();
}

QList<FloatingPanelScreen> FloatingPanelLayer::screens() const
{
    QList<FloatingPanelScreen> result;
    for (QScreen *screen : QGuiApplication::screens())
        result.append({screen->geometry(), screen->availableGeometry()});
    return result;
}

std::optional<qsizetype> FloatingPanelLayer::primaryScreen() const
{
    const qsizetype index = QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen());
    return index >= 0 ? std::optional<qsizetype>(index) : std::nullopt;
}

bool FloatingPanelLayer::drawsTranslucently() const
{
    return X11Desktop::hasCompositor();
}

bool FloatingPanelLayer::placesPanelsItself() const
{
    return QGuiApplication::platformName().startsWith(u"wayland"_s);
}

bool FloatingPanelLayer::hasKeyboard(const QWindow *window) const
{
    return window->isActive();
}

QRect FloatingPanelLayer::panelFrame(QSize size) const
{
    return FloatingPanelFrame::centred(size, pointerPosition(), screens(), primaryScreen());
}

void FloatingPanelLayer::watchActivation(QWindow *window)
{
    auto wasActive = std::make_shared<bool>(window->isActive());
    connect(window, &QWindow::activeChanged, this, [this, window, wasActive] {
        if (window->isActive()) {
            *wasActive = true;
        } else if (*wasActive) {
            *wasActive = false;
            Q_EMIT deactivated(window);
        }
    });
}
