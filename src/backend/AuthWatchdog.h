#pragma once

#include "platform/foundation/CancellationToken.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AuthSessionState;
class Clock;

/// The time limit of the latest sign-in operation: each operation shows `authenticating` and,
/// should it still be the latest and still authenticating at its limit, ends in an error or
/// signed out. The limit's wait ends with the operation.
class AuthWatchdog : public QObject {
    Q_OBJECT
public:
    AuthWatchdog(AuthSessionState &state, QPointer<const Clock> clock, QObject *parent = nullptr);

    /// Counts every operation begun; wraps around rather than overflowing.
    qint64 operationGeneration() const { return m_generation; }
    /// Marks an operation as started: `authenticating`, and after `seconds` (if this is still the
    /// latest operation and still `authenticating`) `error` with the message, or `signedOut`
    /// without one.
    void begin(const std::optional<QString> &message, const QString &context, double seconds);

Q_SIGNALS:
    void operationGenerationChanged();

private:
    AuthSessionState &m_state;
    QPointer<const Clock> m_clock;
    qint64 m_generation = 0;
    std::optional<CancellationToken> m_watchdog;
};
