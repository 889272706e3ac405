#pragma once

#include <QUrl>

/// Opens a web page in the person's default browser. Screens hold this layer, not the desktop
/// service, so tests can record what would open.
class BrowserOpener {
public:
    virtual ~BrowserOpener() = default;
    /// False when the page could not be handed to the browser.
    virtual bool open(const QUrl &url) = 0;

    /// Pages that may carry a person to money or sign-in: https anywhere, http only on this machine.
    static bool isSecurePage(const QUrl &url);
};

/// The desktop's browser.
class SystemBrowserOpener final : public BrowserOpener {
public:
    bool open(const QUrl &url) override;
};
