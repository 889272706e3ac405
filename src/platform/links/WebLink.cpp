#include "platform/links/WebLink.h"

#include <QDesktopServices>

namespace WebLink {

std::optional<QUrl> fromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!openable(url))
        return std::nullopt;
    return url;
}

bool openable(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

bool open(const QUrl &url)
{
    return openable(url) && QDesktopServices::openUrl(url);
}

} // namespace WebLink
