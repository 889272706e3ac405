#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

/// The newest release a feed announces: its version and the page to get it from.
struct UpdateFeedEntry {
    QVersionNumber version;
    QUrl releasePage;
};

namespace UpdateFeed {

/// Reads the feed URL from "VELTO_UPDATE_FEED_URL"; empty when updates are not configured.
QUrl feedUrlFromEnvironment();

/// The feed is trusted to name a version, so it must come over TLS (or from this machine).
bool isAcceptableFeedUrl(const QUrl &url);

/// Parses {"version": "1.2.0", "url": "https://…"}; the page must be https.
std::optional<UpdateFeedEntry> parse(const QByteArray &json);

} // namespace UpdateFeed
