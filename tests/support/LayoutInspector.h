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

/// Items ("File.qml#name") that draw a colour a person or the data chose (a task's, a project's, a
/// preset swatch), or a size fitted to the room, rather than a role of the Theme.
struct ThemeAllowances {
    QSet<QString> chosenColours;
    QSet<QString> fittedSizes;
};

/// Colours and font sizes of the window's texts and rectangles that are none of `theme`'s: its
/// colour roles at any opacity (with those of its one-opacity functions and its lists and maps of
/// colours) and its sizes.
QStringList themeDepartures(QQuickWindow *window, const QObject *theme, const ThemeAllowances &allowed);

/// "File.qml#name" of an item: the file it was written in, its id or object name there.
QString itemName(const QQuickItem *item);

} // namespace LayoutInspector
