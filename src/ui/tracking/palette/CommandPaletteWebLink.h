#pragma once

// Stand-in until the shared web-link helper lands; replaced by it.
#include <QUrl>

#include <optional>

namespace CommandPaletteWebLink {

inline std::optional<QUrl> fromText(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace CommandPaletteWebLink
