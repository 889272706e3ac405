#pragma once

// Looks at a window as a person does, from its item tree and the picture it drew: a text cut short
// or cut off, a control outside the window or under another control, a line too thin to be drawn. Each
// finding names the item by its QML file and its id or object name, so a failure says where to look.
#include <QColor>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace LayoutInspector {

struct Finding {
    QString fault; ///< "elided", "clipped", "overflows", "outside window", "covered", "thin line", …
    QString where; ///< "File.qml#name"
    QString detail;

    QString toString() const { return fault + QStringLiteral(": ") + where + QLatin1Char(' ') + detail; }
    bool operator==(const Finding &other) const = default;
};

/// Texts that may be cut short or cut off: "File.qml#name" of items that show names and notes a
/// person chose, which may be longer than any room.
struct Allowances {
    QSet<QString> mayCut;
};

/// Everything wrong with `window` as drawn in `picture` (its grab, at the window's pixel ratio).
QList<Finding> inspect(QQuickWindow *window, const QImage &picture, const Allowances &allowed);

/// Colours and font sizes of the window's texts and rectangles that none of `theme`'s colour and
/// size properties hold.
QStringList themeDepartures(QQuickWindow *window, const QObject *theme);

/// "File.qml#name" of an item: the file it was written in, its id or object name there.
QString itemName(const QQuickItem *item);

} // namespace LayoutInspector
