#pragma once

// Waits that end on what a test waits for rather than after a fixed time: the event loop having
// run what was already due, a network manager with no request left in flight. A check that
// something did NOT happen runs one of these first, so it knows the code had its chance however
// slow the machine is. (FrameWaits.h waits for a window's picture.)
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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

/// Lets a delay of the real clock, counted from `since`, run out, then runs what is due: a timer of
/// that interval started at `since` has fired by the return. For the few waits that run on no clock
/// a test can move.
[[nodiscard]] inline bool runPast(const QElapsedTimer &since, std::chrono::milliseconds delay)
{
    if (!QTest::qWaitFor([&] { return since.elapsed() > delay.count(); }, int(delay.count()) + 10000))
        return false;
    runDueEvents();
    return true;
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
/// answer handled, and what those answers started in turn: whatever the code was going to send by
/// now has reached the server.
[[nodiscard]] inline bool settleNetwork(const QNetworkAccessManager &network, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        runDueEvents();
        if (!QTest::qWaitFor([&] { return requestsInFlight(network) == 0; }, int(deadline.remainingTime())))
            return false;
        runDueEvents();
    } while (requestsInFlight(network) > 0 && !deadline.hasExpired());
    return requestsInFlight(network) == 0;
}

} // namespace EventLoopWaits
