#include "platform/icons/IconSet.h"

#include "platform/foundation/Logging.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcIcons, "com.fernlake.Velto.Icons")

namespace {

QImage transparentSquare(int edge)
{
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The largest rectangle of the artwork's aspect ratio inside the square, centred.
QRectF fittedRect(QSizeF artwork, int edge)
{
    if (artwork.isEmpty())
        return QRectF(0, 0, edge, edge);
    const QSizeF fitted = artwork.scaled(edge, edge, Qt::KeepAspectRatio);
    return QRectF(
        (edge - fitted.width()) / 2.0, (edge - fitted.height()) / 2.0, fitted.width(), fitted.height());
}

} // namespace

QString IconSet::bundledRoot()
{
    return u":/velto/icons"_s;
}

IconSet::IconSet(QString root)
    : m_root(std::move(root))
{
}

bool IconSet::contains(const QString &name, IconWeight weight) const
{
    return QFileInfo::exists(artworkPath(name, weight));
}

QImage IconSet::image(const QString &name, IconWeight weight, int edge, const QColor &foreground) const
{
    edge = std::max(edge, 1);
    QImage image = transparentSquare(edge);
    // A name with a path separator could reach artwork outside the set's folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')
        || !contains(name, weight)) {
        veltoWarning(lcIcons, "IconSet")
            << "Unknown icon \"" << name << "\" in weight " << iconWeightName(weight) << ", drawn empty";
        return image;
    }
    QSvgRenderer renderer(artworkPath(name, weight));
    if (!renderer.isValid()) {
        veltoWarning(lcIcons, "IconSet") << "Unreadable artwork for icon \"" << name << "\" in weight "
                                         << iconWeightName(weight) << ", drawn empty";
        return image;
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, fittedRect(renderer.viewBoxF().size(), edge));
    // Template rendering: keep the artwork's coverage, replace its colours with the foreground.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), foreground);
    painter.end();
    return image;
}

QString IconSet::artworkPath(const QString &name, IconWeight weight) const
{
    return m_root + u'/' + iconWeightName(weight) + u'/' + name + u".svg"_s;
}
