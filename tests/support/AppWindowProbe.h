#pragma once

// Finds the program's visible items by name and keeps screenshots of its windows, for the tests
// that run the whole program. VELTO_SCREENSHOT_DIR names the folder of the pictures.
#include "FrameWaits.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace AppWindowProbe {

/// The first visible item of that object name at or under `from`; hidden subtrees are skipped.
inline QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (!from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

#ifdef VELTO_SCREENSHOT_DIR
inline void save(QQuickWindow *window, const QString &name)
{
    QVERIFY(FrameWaits::waitForSettledFrame(*window));
    QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
    QVERIFY(window->grabWindow().save(QDir(QStringLiteral(VELTO_SCREENSHOT_DIR)).filePath(name)));
}
#endif

} // namespace AppWindowProbe
