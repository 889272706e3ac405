#pragma once

#include "platform/foundation/CancellationToken.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>

class Clock;

/// The sign-in window's own time limit ran out.
class SignInTimeoutError : public std::exception {
public:
    static inline const QString message
        = QStringLiteral("Sign-in is taking longer than expected. Check your connection and try again.");
    const char *what() const noexcept override { return "sign-in timed out"; }
};

namespace LoginTimeout {

/// Work that stops at its next suspension point once the token is cancelled.
using Operation = std::function<QCoro::Task<>(CancellationToken)>;

/// Runs `operation` against a limit counted on `clock`'s wall time (which keeps running
/// while the computer sleeps). Exactly one outcome reaches the caller: the operation's, when
/// it ends first, else SignInTimeoutError. The loser is cancelled and its result dropped;
/// what the operation already did stays done.
QCoro::Task<> run(const Clock *clock, std::chrono::milliseconds limit, Operation operation);

} // namespace LoginTimeout
