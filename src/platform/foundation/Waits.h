#pragma once

#include "platform/foundation/CancellationToken.h"

#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <functional>

class Clock;
class QObject;

/// Coroutine waits that end early on cancellation. Each answers true when the full wait
/// passed and false when it was cancelled (or its clock went away).
namespace Waits {

/// Waits for a pass of the event loop of its own: every waiter, whoever its caller, is resumed in
/// the order it came, one a pass, so the slices of two long jobs never fall into one pass and hold
/// the window for both. On the main thread only.
QCoro::Task<> nextTurn();

/// Waits `duration` of real time.
QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, CancellationToken token);

/// Waits until `clock`'s monotonic time has moved on by `duration`; with a ManualClock that
/// happens when the test advances it.
QCoro::Task<bool> sleepFor(const Clock *clock, std::chrono::milliseconds duration, CancellationToken token);

/// Waits until `clock` shows `instant` or later. QTimer counts monotonic time, which stops
/// while the computer sleeps, so the wall clock is read again at least every `recheck`:
/// a wait across a sleep ends soon after waking rather than a whole sleep late.
QCoro::Task<bool> waitUntil(const Clock *clock, QDateTime instant, CancellationToken token,
    std::chrono::milliseconds recheck = std::chrono::seconds(1));

/// Calls `then` once `duration` has passed on `clock`, or in real time without one, unless `context`
/// is gone by then: a confirmation that shows for a while, on a clock tests can move.
void callAfter(
    const Clock *clock, std::chrono::milliseconds duration, QObject *context, std::function<void()> then);

} // namespace Waits
