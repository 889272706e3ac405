#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

class BackgroundTask;
class Clock;
class IdleTimeSource;

/// Watches the time since the user's last input while a timer runs: every 30 s it asks for a
/// check, and a check notices when the user went idle past the threshold and when they came back.
class IdleDetector : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds pollInterval {30};
    /// Idle time below this means the user is back at the computer.
    static constexpr double backBelowSeconds = 5.0;

    /// Neither is owned; both must outlive the detector.
    IdleDetector(const IdleTimeSource *source, const Clock *clock, QObject *parent = nullptr);

    /// Seconds since the last input, or nothing when the session cannot tell.
    std::optional<double> systemIdleTime() const;

    /// (Re)starts the 30 s checks with `thresholdSeconds`, fixed for this run.
    void startPolling(double thresholdSeconds);
    /// Stops the checks and forgets an idle stretch in progress.
    void stopPolling();
    bool isPolling() const { return m_pollTask != nullptr; }

    /// When a check first saw the user idle past the threshold; none while no idle stretch is open.
    const std::optional<QDateTime> &idleDetectedAt() const { return m_idleDetectedAt; }
    void setIdleDetectedAt(const std::optional<QDateTime> &at);

    /// One check against `thresholdSeconds`: opens an idle stretch when the idle time is above it,
    /// and when the user is back from an open one, closes it and answers its length in seconds.
    std::optional<double> check(double thresholdSeconds);

Q_SIGNALS:
    /// The 30 s interval passed: the owner runs its check.
    void pollDue(double thresholdSeconds);
    void idleDetectedAtChanged();

private:
    const IdleTimeSource *m_source;
    QPointer<const Clock> m_clock;
    QPointer<BackgroundTask> m_pollTask;
    std::optional<QDateTime> m_idleDetectedAt;
};
