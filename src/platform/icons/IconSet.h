#pragma once

#include "platform/icons/IconWeight.h"

#include <QColor>
#include <QImage>
#include <QString>

/// The icon set: SVG artwork looked up by name and weight, drawn as a tinted template.
/// Stateless after construction, so any thread may draw with it.
class IconSet {
public:
    /// The artwork bundled with the program: "<root>/<weight>/<name>.svg".
    static QString bundledRoot();

    explicit IconSet(QString root = bundledRoot());

    bool contains(const QString &name, IconWeight weight) const;

    /// A square image of `edge` pixels: the artwork's shape (its alpha only) painted in
    /// `foreground`, fitted with its aspect ratio kept and centred. An unknown name or
    /// unreadable artwork is logged and gives a transparent image of the same size.
    QImage image(const QString &name, IconWeight weight, int edge, const QColor &foreground) const;

private:
    QString artworkPath(const QString &name, IconWeight weight) const;

    QString m_root;
};
