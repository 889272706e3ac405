#include "platform/icons/IconImageProvider.h"

#include "platform/foundation/Logging.h"

Q_DECLARE_LOGGING_CATEGORY(lcIcons)

using namespace Qt::StringLiterals;

namespace {

// Used when a caller gives an image no source size.
constexpr int defaultEdge = 32;

} // namespace

IconImageProvider::IconImageProvider(IconSet icons)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_icons(std::move(icons))
{
}

QUrl IconImageProvider::source(const QString &name, IconWeight weight, const QColor &foreground)
{
    const QString colour = QString::number(foreground.rgba(), 16).rightJustified(8, u'0');
    const QString encodedName = QString::fromLatin1(QUrl::toPercentEncoding(name));
    return QUrl(
        u"image://"_s + providerId + u'/' + iconWeightName(weight) + u'/' + colour + u'/' + encodedName);
}

QImage IconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const int requestedEdge = std::min(requestedSize.width(), requestedSize.height());
    const int edge = requestedEdge > 0
        ? requestedEdge
        : std::max({requestedSize.width(), requestedSize.height(), defaultEdge});
    if (size)
        *size = QSize(edge, edge);

    // The name is last and taken whole, so a name holding "/" stays one (unknown) name.
    const QString weightText = id.section(u'/', 0, 0);
    const QString colourText = id.section(u'/', 1, 1);
    const QString name = QUrl::fromPercentEncoding(id.section(u'/', 2).toUtf8());
    const std::optional<IconWeight> weight = iconWeightFromName(weightText);
    bool colourOk = false;
    const QRgb colour = colourText.toUInt(&colourOk, 16);
    if (!weight || !colourOk) {
        veltoWarning(lcIcons, "IconImageProvider") << "Malformed icon request \"" << id << "\", drawn empty";
        QImage empty(edge, edge, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }
    return m_icons.image(name, *weight, edge, QColor::fromRgba(colour));
}
