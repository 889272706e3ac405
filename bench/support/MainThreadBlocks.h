#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>

/// The longest the main thread kept an event waiting: a thread of its own posts one every 2 ms and
/// times how long it takes to be handled, which is how long a click or a key would have waited.
/// Whatever the event dispatcher, a block of the main thread shows; while it runs it wakes the main
/// thread 500 times a second, so it is stopped before CPU or frames at rest are measured. Made on
/// the main thread, it also reads the processor time the main thread used while the longest-running
/// event waited: on a busy machine the wait grows with the load, that time much less.
class MainThreadBlocks : public QThread {
public:
    /// Started now, or by start() later.
    explicit MainThreadBlocks(bool startNow = true)
    {
        pthread_getcpuclockid(pthread_self(), &m_mainCpuClock);
        m_clock.start();
        if (startNow)
            start();
    }
    ~MainThreadBlocks() override
    {
        m_running = false;
        wait();
    }
    MainThreadBlocks(const MainThreadBlocks &) = delete;
    MainThreadBlocks &operator=(const MainThreadBlocks &) = delete;

    /// The event waiting now counts with what it has waited so far: read from the main thread in the
    /// middle of a long turn (at a first frame drawn within it), that turn is the block.
    double longestMs() const
    {
        const qint64 posted = m_waitingSinceNs.load();
        const qint64 waiting = posted < 0 ? 0 : m_clock.nsecsElapsed() - posted;
        return double(std::max(m_longestNs.load(), waiting)) / 1e6;
    }
    /// The most processor time the main thread used while one event waited.
    double longestCpuMs() const
    {
        const qint64 cpuAtPost = m_waitingCpuAtNs.load();
        const qint64 used = m_waitingSinceNs.load() < 0 ? 0 : mainCpuNs() - cpuAtPost;
        return double(std::max(m_longestCpuNs.load(), used)) / 1e6;
    }
    void reset()
    {
        m_longestNs = 0;
        m_longestCpuNs = 0;
    }

protected:
    void run() override
    {
        QElapsedTimer &clock = m_clock;
        while (m_running) {
            const qint64 posted = clock.nsecsElapsed();
            const qint64 cpuAtPost = mainCpuNs();
            m_waitingCpuAtNs = cpuAtPost;
            m_waitingSinceNs = posted;
            // Shared with the event: it may be handled after this thread has ended.
            const auto answered = std::make_shared<std::atomic<bool>>(false);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [answered] { answered->store(true); }, Qt::QueuedConnection);
            while (m_running && !answered->load())
                QThread::usleep(200);
            const qint64 waited = clock.nsecsElapsed() - posted;
            const qint64 used = mainCpuNs() - cpuAtPost;
            m_waitingSinceNs = -1;
            if (m_marks && waited > 50'000'000) {
                timespec now {};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf(
                    "block of %.1f ms (%.1f ms of processor time) ended at %lld.%06ld s (monotonic clock)\n",
                    double(waited) / 1e6, double(used) / 1e6, static_cast<long long>(now.tv_sec),
                    now.tv_nsec / 1000);
                std::fflush(stdout);
            }
            raise(m_longestNs, waited);
            raise(m_longestCpuNs, used);
            QThread::usleep(2000);
        }
    }

private:
    static void raise(std::atomic<qint64> &longest, qint64 value)
    {
        qint64 seen = longest.load();
        while (value > seen && !longest.compare_exchange_weak(seen, value)) { }
    }
    qint64 mainCpuNs() const
    {
        timespec used {};
        clock_gettime(m_mainCpuClock, &used);
        return qint64(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
    }

    /// VELTO_BENCH_MARKS=1 prints each block over 50 ms, so a profile on the same clock finds it.
    const bool m_marks = qEnvironmentVariableIsSet("VELTO_BENCH_MARKS");
    std::atomic<bool> m_running {true};
    std::atomic<qint64> m_longestNs {0};
    std::atomic<qint64> m_longestCpuNs {0};
    /// When the event waiting now was posted (-1: none waits), and the main thread's time then.
    std::atomic<qint64> m_waitingSinceNs {-1};
    std::atomic<qint64> m_waitingCpuAtNs {0};
    QElapsedTimer m_clock;
    clockid_t m_mainCpuClock {};
};
