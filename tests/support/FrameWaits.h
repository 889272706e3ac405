#pragma once

// Waits for a window's picture to show what its items hold, for screenshots and for clicks aimed
// at items that move: every animation finished, then frames rendered until one moves nothing.
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace FrameWaits {

namespace detail {

inline bool sameValue(const QVariant &a, const QVariant &b)
{
    bool aIsNumber = false;
    bool bIsNumber = false;
    const double x = a.toDouble(&aIsNumber);
    const double y = b.toDouble(&bIsNumber);
    // A spring comes to rest within a hundredth of its target.
    if (aIsNumber && bIsNumber)
        return qAbs(x - y) <= 0.01;
    return a == b;
}

// Whether `object` is an animation that will end by itself and has not ended.
inline bool stillMoving(QObject *object)
{
    if (object->inherits("QQuickTransition"))
        return object->property("running").toBool();
    if (object->inherits("QQuickBehavior")) {
        // A behaviour runs its animation without marking it running: it is done once the property
        // holds the value it was moving to.
        if (!object->property("enabled").toBool())
            return false;
        const QQmlProperty target = object->property("targetProperty").value<QQmlProperty>();
        const QVariant to = object->property("targetValue");
        // An animator does not run on an item that is not shown, and what is not shown does not count.
        const auto *item = qobject_cast<const QQuickItem *>(target.object());
        if (item && (!item->isVisible() || !item->window()))
            return false;
        return target.isValid() && to.isValid() && !sameValue(target.read(), to);
    }
    if (object->inherits("QQuickAbstractAnimation")) {
        // A group's parts run with the group and a behaviour's animation is judged by its value (an
        // animator of a hidden item stays "running"); an endless animation (a spinner) never settles.
        if (object->parent()
            && (object->parent()->inherits("QQuickAbstractAnimation")
                || object->parent()->inherits("QQuickBehavior")))
            return false;
        return object->property("running").toBool() && !object->property("paused").toBool()
            && object->property("loops").toInt() > 0;
    }
    if (object->inherits("QQuickStackView"))
        return object->property("busy").toBool();
    if (object->inherits("QQuickFlickable"))
        return object->property("moving").toBool();
    return false;
}

inline bool anyMoving(QObject *object, QSet<QObject *> &seen)
{
    if (seen.contains(object))
        return false;
    seen.insert(object);
    if (stillMoving(object))
        return true;
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) {
            if (anyMoving(child, seen))
                return true;
        }
    }
    for (QObject *child : object->children()) {
        if (anyMoving(child, seen))
            return true;
    }
    return false;
}

// Where every visible item is and how big, to tell whether a frame moved anything.
inline void addGeometry(const QQuickItem *item, QList<qreal> &into)
{
    if (!item->isVisible())
        return;
    const QPointF at = item->mapToScene(QPointF(0, 0));
    into << at.x() << at.y() << item->width() << item->height() << item->opacity();
    for (const QQuickItem *child : item->childItems())
        addGeometry(child, into);
}

} // namespace detail

/// Whether an animation, transition or behaviour in `window` is still under way (endless ones aside).
inline bool animating(QQuickWindow &window)
{
    QSet<QObject *> seen;
    return detail::anyMoving(&window, seen) || detail::anyMoving(window.contentItem(), seen);
}

/// Waits for a frame that shows what the items hold, for a screenshot: the window exposed, every
/// animation finished, then frames rendered until one moves nothing (a layout's second polish
/// included).
[[nodiscard]] inline bool waitForSettledFrame(QQuickWindow &window, int timeoutMs = 10000)
{
    if (!QTest::qWaitForWindowExposed(&window, timeoutMs))
        return false;
    if (!QTest::qWaitFor([&] { return !animating(window); }, timeoutMs))
        return false;
    QList<qreal> before;
    detail::addGeometry(window.contentItem(), before);
    for (int frame = 0; frame < 10; ++frame) {
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        window.update();
        if (!swapped.wait(timeoutMs))
            return false;
        QList<qreal> after;
        detail::addGeometry(window.contentItem(), after);
        if (after == before && !animating(window))
            return true;
        before = after;
    }
    return true;
}

} // namespace FrameWaits
