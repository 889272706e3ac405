#pragma once

// Waits that end on what a test waits for rather than after a fixed time: the event loop having
// run what was already due, a network manager with no request left in flight, a window whose
// picture has settled. A check that something did NOT happen runs one of these first, so it knows
// the code had its chance however slow the machine is.
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace EventLoopWaits {

/// Runs, `passes` deep, what is already due: the zero-interval timers started before the call (a
/// ManualClock's move wakes its sleepers through them), posted events, deferred deletes, and what
/// each of those starts or posts in turn.
inline void runDueEvents(int passes = 4)
{
    for (int pass = 0; pass < passes; ++pass) {
        // Timers of one interval fire in the order they were started, so this one comes last.
        bool reached = false;
        QTimer marker;
        marker.setSingleShot(true);
        QObject::connect(&marker, &QTimer::timeout, [&reached] { reached = true; });
        marker.start(0);
        while (!reached)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// Requests of `network` that have not finished.
inline int requestsInFlight(const QNetworkAccessManager &network)
{
    int running = 0;
    for (const QNetworkReply *reply : network.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly))
        running += reply->isRunning() ? 1 : 0;
    return running;
}

/// Runs what is due, then waits until every request `network` sent meanwhile was answered and its
/// answer handled: whatever the code was going to send by now has reached the server.
[[nodiscard]] inline bool settleNetwork(const QNetworkAccessManager &network, int timeoutMs = 10000)
{
    runDueEvents();
    if (!QTest::qWaitFor([&] { return requestsInFlight(network) == 0; }, timeoutMs))
        return false;
    runDueEvents();
    return true;
}

namespace detail {

inline bool sameValue(const QVariant &a, const QVariant &b)
{
    bool aIsNumber = false;
    bool bIsNumber = false;
    const double x = a.toDouble(&aIsNumber);
    const double y = b.toDouble(&bIsNumber);
    if (aIsNumber && bIsNumber)
        return qFuzzyCompare(1.0 + x, 1.0 + y);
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
        return target.isValid() && to.isValid() && !sameValue(target.read(), to);
    }
    if (object->inherits("QQuickAbstractAnimation")) {
        // A group's parts run with the group; an endless animation (a spinner) never settles.
        if (object->parent() && object->parent()->inherits("QQuickAbstractAnimation"))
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

} // namespace EventLoopWaits
