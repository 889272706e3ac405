#include "platform/statusitem/StatusItem.h"

#include "platform/statusitem/PopoverPlacement.h"
#include "platform/statusitem/StatusItemIcon.h"
#include "platform/statusitem/X11FocusInWatch.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

Q_LOGGING_CATEGORY(lcStatusItem, "com.fernlake.Velto.StatusItem")

namespace {
constexpr qint64 reopenGuardMs = 300;
}

StatusItem::StatusItem(QObject *parent)
    : QObject(parent)
    , m_focusWatch(X11FocusInWatch::create(this))
{
    if (m_focusWatch)
        connect(m_focusWatch, &X11FocusInWatch::focusedIn, this, [this] { m_awaitingFocus = false; });
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCInfo(lcStatusItem) << "[StatusItem] No system tray: the popover opens only on request";
        return;
    }
    m_tray = new QSystemTrayIcon(statusItemIcon(), this);
    connect(m_tray, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) { onTrayActivated(reason); });
}

StatusItem::~StatusItem()
{
    if (m_popover)
        m_popover->hide();
}

void StatusItem::setPopover(QWindow *popover)
{
    if (m_popover)
        disconnect(m_popover, nullptr, this, nullptr);
    m_popover = popover;
    if (!popover)
        return;
    popover->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    connect(popover, &QWindow::activeChanged, this, &StatusItem::onPopoverActiveChanged);
    connect(popover, &QWindow::visibleChanged, this, &StatusItem::onPopoverVisibleChanged);
}

void StatusItem::setToolTip(const QString &toolTip)
{
    // Each change is a message to the tray host: sent only when the text changed.
    if (m_tray && m_tray->toolTip() != toolTip)
        m_tray->setToolTip(toolTip);
}

void StatusItem::setIcon(const QIcon &icon)
{
    if (m_tray)
        m_tray->setIcon(icon);
}

void StatusItem::setContextMenu(QMenu *menu)
{
    if (m_tray)
        m_tray->setContextMenu(menu);
}

void StatusItem::setVisible(bool visible)
{
    m_visible = visible;
    if (m_tray)
        m_tray->setVisible(visible);
}

void StatusItem::setPresented(bool presented)
{
    if (m_presented == presented)
        return;
    m_presented = presented;
    if (m_popover) {
        if (presented) {
            ++m_showing;
            if (m_focusWatch) {
                m_focusWatch->await(m_popover);
                m_awaitingFocus = true;
            }
            placePopover();
            const QSize placedSize = m_popover->size();
            m_popover->show();
            // Content made on the first showing may have sized the window: placed again by that size.
            if (m_popover->size() != placedSize)
                placePopover();
            m_popover->requestActivate();
        } else {
            m_awaitingFocus = false;
            m_popover->hide();
        }
    }
    Q_EMIT presentedChanged(presented);
}

void StatusItem::onTrayActivated(int reason)
{
    if (reason != QSystemTrayIcon::Trigger)
        return;
    if (!m_presented && m_sinceFocusClose.isValid() && m_sinceFocusClose.elapsed() < reopenGuardMs)
        return;
    // Trays that speak StatusNotifierItem do not report the icon's place: the click is there.
    const QRect iconGeometry = m_tray->geometry();
    m_clickAnchor = iconGeometry.isEmpty() ? QRect(QCursor::pos(), QSize(1, 1)) : iconGeometry;
    setPresented(!m_presented);
}

void StatusItem::onPopoverActiveChanged()
{
    const bool active = m_popover && m_popover->isActive();
    if (active == m_popoverActive)
        return;
    m_popoverActive = active;
    // Some window managers hand the focus over without a focus-in of the window itself; an activation
    // after this showing's mapping cannot belong to the one before.
    if (active && m_focusWatch && m_focusWatch->hasMapped())
        m_awaitingFocus = false;
    Q_EMIT popoverActiveChanged(active);
    if (!active && m_presented && !m_awaitingFocus) {
        // This showing's own activation may still wait in the window system's queue behind the
        // focus-out of the one before: decided once the events delivered with this one are in.
        QTimer::singleShot(0, this, [this, showing = m_showing] { closeIfFocusLost(showing); });
    }
}

void StatusItem::closeIfFocusLost(quint64 showing)
{
    if (showing != m_showing || !m_presented || m_popoverActive || m_awaitingFocus)
        return;
    m_sinceFocusClose.start();
    setPresented(false);
}

void StatusItem::onPopoverVisibleChanged(bool visible)
{
    if (visible || !m_presented)
        return;
    m_presented = false;
    m_awaitingFocus = false;
    Q_EMIT presentedChanged(false);
}

QRect StatusItem::anchorRect() const
{
    if (!m_clickAnchor.isEmpty())
        return m_clickAnchor;
    return m_tray ? m_tray->geometry() : QRect();
}

void StatusItem::placePopover()
{
    const QRect anchor = anchorRect();
    QScreen *screen = anchor.isEmpty() ? nullptr : QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_popover->setScreen(screen);
    m_popover->setPosition(PopoverPlacement::place(anchor, m_popover->size(), screen->availableGeometry()));
}
