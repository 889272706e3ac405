#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// Image sources of the icon set for VeltoPhIcon. Created once per QML engine, it installs the
/// "velto-icon" image provider on that engine, so any engine that shows an icon can draw it.
class IconSources : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static IconSources *create(QQmlEngine *engine, QJSEngine *);

    /// The source of `icon` in `weight` (a VeltoIconWeight) tinted with `foreground`.
    Q_INVOKABLE QUrl url(const QString &icon, int weight, const QColor &foreground) const;

    /// Installs the provider unless the engine has one already.
    static void installImageProvider(QQmlEngine *engine);

private:
    // Private, so QML makes it through create() and the provider is installed.
    IconSources() = default;
};
