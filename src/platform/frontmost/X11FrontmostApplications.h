#pragma once

#include "platform/frontmost/FrontmostApplications.h"

#include <QByteArray>

/// The frontmost program on an X11 desktop through the window manager's EWMH hints: the root's
/// _NET_ACTIVE_WINDOW and that window's _NET_WM_PID; activation asks the window manager for a
/// window of _NET_CLIENT_LIST with the process id. Unavailable in a Wayland session, without a
/// display (offscreen) or under a window manager without those hints.
class X11FrontmostApplications : public FrontmostApplications {
public:
    /// The display named by $DISPLAY, unless the session is a Wayland one.
    X11FrontmostApplications();
    /// The display `displayName` (":1"); tests point it at their own server.
    explicit X11FrontmostApplications(QByteArray displayName);

    Availability availability() const override;
    std::optional<qint64> frontmostProcessId() const override;
    bool activate(qint64 processId) override;

private:
    QByteArray m_displayName;
    QString m_unavailableReason;
};
