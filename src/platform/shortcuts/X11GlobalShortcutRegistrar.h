#pragma once

#include "platform/shortcuts/GlobalShortcutRegistrar.h"

#include <memory>

class QSocketNotifier;

/// Global keys through passive key grabs on the X server's root window, over a connection of
/// its own. Under Wayland, offscreen or without X11 nothing can be taken: isSupported is false.
class X11GlobalShortcutRegistrar : public GlobalShortcutRegistrar {
    Q_OBJECT
public:
    explicit X11GlobalShortcutRegistrar(Settings *settings, QObject *parent = nullptr);
    ~X11GlobalShortcutRegistrar() override;

    bool isSupported() const override;

protected:
    bool grab(QKeyCombination shortcut) override;
    void ungrab(QKeyCombination shortcut) override;

private:
    void readEvents();

    struct Connection;
    std::unique_ptr<Connection> m_connection;
    QSocketNotifier *m_notifier = nullptr;
};
