#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWindow>

class QMenu;
class QSystemTrayIcon;
class X11FocusInWatch;

/// The program's place in the system tray: an icon whose click opens a frameless popover
/// window anchored at it. Where there is no tray (offscreen, some desktops) there is no
/// icon, and the popover still opens on request in the top-right corner of the screen.
class StatusItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool presented READ isPresented WRITE setPresented NOTIFY presentedChanged)
    Q_PROPERTY(bool popoverActive READ isPopoverActive NOTIFY popoverActiveChanged)
    Q_PROPERTY(bool trayAvailable READ isTrayAvailable CONSTANT)
public:
    explicit StatusItem(QObject *parent = nullptr);
    ~StatusItem() override;

    /// The window shown while presented; it is made frameless and placed by this item.
    void setPopover(QWindow *popover);
    QWindow *popover() const { return m_popover; }
    void setToolTip(const QString &toolTip);
    void setIcon(const QIcon &icon);
    void setContextMenu(QMenu *menu);
    void setVisible(bool visible);
    /// Whether the icon should show; kept where there is no tray, too.
    bool isVisible() const { return m_visible; }

    bool isTrayAvailable() const { return m_tray != nullptr; }
    bool isPresented() const { return m_presented; }
    void setPresented(bool presented);
    /// Whether the popover has the keyboard focus; follows the window, not the presented state.
    bool isPopoverActive() const { return m_popoverActive; }

Q_SIGNALS:
    void presentedChanged(bool presented);
    void popoverActiveChanged(bool active);

private:
    void onTrayActivated(int reason);
    void onPopoverActiveChanged();
    void closeIfFocusLost(quint64 showing);
    void onPopoverVisibleChanged(bool visible);
    QRect anchorRect() const;
    void placePopover();

    QSystemTrayIcon *m_tray = nullptr;
    QPointer<QWindow> m_popover;
    QRect m_clickAnchor;
    bool m_presented = false;
    bool m_visible = false;
    bool m_popoverActive = false;
    // From a showing until the window system gave it the focus: a focus-out before that belongs to
    // the showing before, whose focus-out can arrive after a quick hide and show.
    X11FocusInWatch *m_focusWatch = nullptr;
    bool m_awaitingFocus = false;
    quint64 m_showing = 0;
    // A click on the icon first takes the focus from the popover, closing it; the click
    // that follows must not open it again.
    QElapsedTimer m_sinceFocusClose;
};
