#pragma once

#include "platform/frontmost/DesktopEntries.h"
#include "platform/frontmost/FrontmostWindowLayer.h"

#include <QByteArray>

#include <memory>

class QSocketNotifier;

/// The window in front on an X11 desktop, through the window manager's EWMH properties: the root's
/// `_NET_ACTIVE_WINDOW` (watched for changes), the window's title, class, process and application id;
/// activation asks the window manager for a window of `_NET_CLIENT_LIST` with the process id.
class X11FrontmostLayer : public FrontmostWindowLayer {
    Q_OBJECT

public:
    /// Titles longer than this many bytes are cut (at a character boundary).
    static constexpr int maximumTitleBytes = 4096;

    /// The session's display; unavailable in a Wayland session (XWayland sees only X11 windows),
    /// offscreen, or without a display.
    explicit X11FrontmostLayer(QObject *parent = nullptr);
    /// A given display (tests); `applications` are the desktop-entry folders to search.
    X11FrontmostLayer(QByteArray displayName, QStringList applications, QObject *parent = nullptr);
    ~X11FrontmostLayer() override;

    FrontmostAvailability availability() const override;
    bool start() override;
    void stop() override;
    std::optional<FrontmostWindow> activeWindow(bool withTitle) override;
    std::optional<qint64> frontmostProcessId() override;
    bool activate(qint64 processId) override;

private:
    struct Connection;
    /// A connection with the atoms looked up, or none with the reason.
    std::unique_ptr<Connection> openConnection(QString &reason) const;
    void readEvents();
    QString desktopIdOf(unsigned long window, const std::optional<qint64> &pid, const QString &instance,
        const QString &className);

    QByteArray m_displayName;
    QString m_unavailableReason;
    DesktopEntries::Directory m_entries;
    std::unique_ptr<Connection> m_connection;
    QSocketNotifier *m_notifier = nullptr;
};
