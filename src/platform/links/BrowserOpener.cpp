#include "platform/links/BrowserOpener.h"

#include <QDesktopServices>
#include <QHostAddress>

bool BrowserOpener::isSecurePage(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = url.host().toLower();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

bool SystemBrowserOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
