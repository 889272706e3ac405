#pragma once

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <vector>

class BackgroundTask;
class Clock;
class TaxonomySyncService;
class TimeEntrySyncService;
class TimerEngine;

/// Pulls the workspace's clients, projects and tasks again whenever this device may have missed
/// their changes: the network came back, the realtime channel joined again after a drop, and every
/// `period` while online, since nothing pushes those changes made on another device. Each pull is
/// the taxonomy sync's own (field-by-field merge, pending writes, its scope checks); the entries
/// waiting for a task it wrote go up after it, then the pulls of other records no realtime channel
/// tells of.
class TaxonomyCatchUp : public QObject {
    Q_OBJECT

public:
    /// Lets a burst of network changes settle into one pull.
    static constexpr std::chrono::seconds debounce {2};
    static constexpr std::chrono::minutes period {5};

    /// None is owned; each must outlive this or be a QObject this follows.
    TaxonomyCatchUp(TaxonomySyncService &taxonomy, TimeEntrySyncService &entries, TimerEngine &engine,
        const Clock &clock, QObject *parent = nullptr);
    ~TaxonomyCatchUp() override;

    /// One more pull each catch-up makes after the taxonomy's, whether or not that one went: another
    /// kind of record changed on other devices that nothing pushes here.
    void alsoPull(std::function<QCoro::Task<>()> pull);

private:
    void schedule(const char *reason);
    void startPeriodicPulls();
    /// One pull unless signed out, offline or without a workspace; failures are the sync's to record.
    QCoro::Task<> pull(const char *reason);

    QPointer<TaxonomySyncService> m_taxonomy;
    QPointer<TimeEntrySyncService> m_entries;
    QPointer<TimerEngine> m_engine;
    const Clock &m_clock;
    QPointer<BackgroundTask> m_scheduled;
    QPointer<BackgroundTask> m_periodic;
    bool m_wasOnline = false;
    std::vector<std::function<QCoro::Task<>()>> m_otherPulls;
};
