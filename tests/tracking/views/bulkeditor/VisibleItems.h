#pragma once

#include <QQuickItem>
#include <QString>

/// The visible items named `name` at or below `from`, in tree order. An item under a hidden
/// parent is not on screen, so it is not listed.
inline void collectVisible(QQuickItem *from, const QString &name, QList<QQuickItem *> &found)
{
    if (!from || !from->isVisible())
        return;
    if (from->objectName() == name)
        found << from;
    for (QQuickItem *child : from->childItems())
        collectVisible(child, name, found);
}

/// The `nth` of them; null when there are fewer.
inline QQuickItem *visibleItem(QQuickItem *from, const QString &name, int nth = 0)
{
    QList<QQuickItem *> found;
    collectVisible(from, name, found);
    return nth < found.size() ? found[nth] : nullptr;
}
