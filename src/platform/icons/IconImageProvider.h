#pragma once

#include "platform/icons/IconSet.h"

#include <QQuickImageProvider>
#include <QUrl>

/// Serves the icon set to QML images under "image://velto-icon/<weight>/<AARRGGBB>/<name>".
class IconImageProvider : public QQuickImageProvider {
public:
    static inline const QString providerId = QStringLiteral("velto-icon");

    explicit IconImageProvider(IconSet icons = IconSet());

    /// The image source that draws `name` in `weight`, tinted with `foreground`.
    static QUrl source(const QString &name, IconWeight weight, const QColor &foreground);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    IconSet m_icons;
};
