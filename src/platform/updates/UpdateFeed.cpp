#include "platform/updates/UpdateFeed.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace UpdateFeed {

QUrl feedUrlFromEnvironment()
{
    const QString text = qEnvironmentVariable("VELTO_UPDATE_FEED_URL").trimmed();
    return text.isEmpty() ? QUrl() : QUrl(text, QUrl::StrictMode);
}

bool isAcceptableFeedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https"_s)
        return true;
    return url.scheme() == u"http"_s
        && (url.host() == u"localhost"_s || QHostAddress(url.host()).isLoopback());
}

std::optional<UpdateFeedEntry> parse(const QByteArray &json)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const QVersionNumber version = QVersionNumber::fromString(object.value(u"version"_s).toString());
    const QUrl page(object.value(u"url"_s).toString(), QUrl::StrictMode);
    // The page is opened in the browser on a click: nothing but a web page may come from the feed.
    if (version.isNull() || !page.isValid() || page.scheme() != u"https"_s || page.host().isEmpty())
        return std::nullopt;
    return UpdateFeedEntry {version, page};
}

} // namespace UpdateFeed
