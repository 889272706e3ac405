#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class BackgroundTask;
class Clock;

/// Sends every pending change of every record kind by the program's own triggers, never only when a
/// screen acts again. Each sync service registers its kind once: how many of its changes wait, and one
/// push of what waits. A trigger (the launch, a sign-in, the network's return, realtime joining again,
/// a wake from sleep, and a periodic pass while anything is pending) asks for a pass; a pass pushes
/// each kind in the order added, batch after batch, while its count falls and until nothing of it is
/// pending. What a push could not send stays pending for the next pass. Main thread only.
///
///     scheduler.addKind({u"clients, projects and tasks"_s,
///         [&taxonomy] { return taxonomy.pendingCount(); },
///         [&taxonomy]() -> QCoro::Task<> { co_await taxonomy.pushPending(); }});
///     scheduler.triggerOn(&entries, &TimeEntrySyncService::realtimeRejoined, u"realtime joined again"_s);
class SyncScheduler : public QObject {
    Q_OBJECT

public:
    /// One record kind.
    struct Kind {
        /// What the log and the sync status call it: "time entries", "invoices".
        QString name;
        /// How many changes of the signed-in scope wait to go up; 0 when none or when signed out.
        std::function<qsizetype()> pendingCount;
        /// Sends what waits, or one batch of it. A failed write is recorded on its record, which stays
        /// pending; a throw ends this kind's share of the pass (logged).
        std::function<QCoro::Task<>()> pushPending;
    };
    /// What waits of one kind.
    struct Waiting {
        QString name;
        qsizetype count = 0;
        bool operator==(const Waiting &) const = default;
    };

    /// While anything is pending, a pass follows this long after the last one (or the last change).
    static constexpr std::chrono::seconds period {30};
    /// A kind whose count keeps falling yet never reaches 0 (changes made as fast as they go) gives
    /// way to the next after this many batches in one pass.
    static constexpr int maxBatchesPerPass = 200;

    /// The clock times the periodic pass; not owned.
    explicit SyncScheduler(const Clock &clock, QObject *parent = nullptr);
    ~SyncScheduler() override;

    void addKind(Kind kind);

    /// A trigger: a pass on the next turn of the event loop. Asked while a pass runs, one more pass
    /// runs after it, shared by every request made meanwhile.
    void request(const QString &reason);
    /// Passes asked for from now on wait for release(), which asks for one with the last reason given.
    void hold();
    void release();
    /// Makes every emission of `signal` a trigger.
    template <typename Sender, typename Signal>
    void triggerOn(Sender *sender, Signal signal, const QString &reason)
    {
        connect(sender, signal, this, [this, reason] { request(reason); });
    }
    /// Counts what waits again on the next turn (call it after the store changed): the sync status
    /// follows, and the periodic pass starts if it was not waiting already.
    void recount();

    /// What waits, per kind with anything waiting, in the order the kinds were added; as last
    /// counted.
    const QList<Waiting> &waiting() const { return m_waiting; }
    /// Everything waiting, of every kind.
    qsizetype waitingCount() const;
    bool isPassRunning() const { return m_passRunning; }

Q_SIGNALS:
    void waitingChanged();
    /// A pass ended; every kind had its turn.
    void passEnded();

private:
    QCoro::Task<> runPasses();
    QCoro::Task<> pushKind(const Kind &kind);
    void countNow();
    /// Starts the wait for the periodic pass unless one waits already; with nothing pending, stops it.
    void followPending();

    const Clock &m_clock;
    std::vector<Kind> m_kinds;
    QList<Waiting> m_waiting;
    bool m_passRunning = false;
    bool m_passAgain = false;
    QString m_againReason;
    bool m_recountScheduled = false;
    QPointer<BackgroundTask> m_periodic;
    QPointer<BackgroundTask> m_starting;
    bool m_held = false;
    std::optional<QString> m_heldReason;
};
