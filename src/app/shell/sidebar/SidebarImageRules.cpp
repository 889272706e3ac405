#include "app/shell/sidebar/SidebarImageRules.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace SidebarImageRules {

QString avatarInitial(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return u"A"_s;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

QUrl displayableImageUrl(const QUrl &backend, const QUrl &image)
{
    if (!backend.isValid() || !image.isValid() || image.isRelative())
        return {};
    const QUrl normalized = image.adjusted(QUrl::NormalizePathSegments);
    // A dot segment the normalisation could not remove would leave the public folder on the server.
    if (normalized.path().contains(u"/../"_s) || normalized.path().endsWith(u"/.."_s))
        return {};
    const auto port = [](const QUrl &url) { return url.port(url.scheme() == "https"_L1 ? 443 : 80); };
    const bool sameOrigin = normalized.scheme() == backend.scheme() && normalized.host() == backend.host()
        && port(normalized) == port(backend) && normalized.userInfo().isEmpty();
    if (!sameOrigin)
        return {};
    QString base = backend.path();
    while (base.endsWith(u'/'))
        base.chop(1);
    const QString publicFolder = base + u"/storage/v1/object/public/"_s;
    if (!normalized.path().startsWith(publicFolder) || normalized.path().size() == publicFolder.size())
        return {};
    return normalized;
}

} // namespace SidebarImageRules
