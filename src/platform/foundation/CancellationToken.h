#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

/// Emits `cancelled()` once, from the thread that cancelled.
class CancellationSignal : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void cancelled();

private:
    friend class CancellationToken;
    std::atomic_bool m_cancelled = false;
};

/// A shared flag that asks background work to stop. Copies share the flag; cancelling any
/// copy cancels them all. Work checks `isCancelled()` after every co_await.
class CancellationToken {
public:
    CancellationToken();

    /// Safe from any thread; the second and later calls do nothing.
    void cancel() const;
    bool isCancelled() const;
    /// The object whose `cancelled()` signal fires on cancellation.
    const CancellationSignal *signal() const { return m_signal.get(); }
    /// Runs `onCancel` in `context`'s thread on cancellation (at once if already cancelled).
    QMetaObject::Connection onCancelled(const QObject *context, std::function<void()> onCancel) const;

private:
    std::shared_ptr<CancellationSignal> m_signal;
};
