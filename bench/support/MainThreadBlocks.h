#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

/// The longest the main thread kept an event waiting: a thread of its own posts one every 2 ms and
/// times how long it takes to be handled, which is how long a click or a key would have waited.
/// Whatever the event dispatcher, a block of the main thread shows; while it runs it wakes the main
/// thread 500 times a second, so it is stopped before CPU or frames at rest are measured.
class MainThreadBlocks : public QThread {
public:
    MainThreadBlocks() { start(); }
    ~MainThreadBlocks() override
    {
        m_running = false;
        wait();
    }
    MainThreadBlocks(const MainThreadBlocks &) = delete;
    MainThreadBlocks &operator=(const MainThreadBlocks &) = delete;

    double longestMs() const { return double(m_longestNs.load()) / 1e6; }
    void reset() { m_longestNs = 0; }

protected:
    void run() override
    {
        QElapsedTimer clock;
        clock.start();
        while (m_running) {
            const qint64 posted = clock.nsecsElapsed();
            // Shared with the event: it may be handled after this thread has ended.
            const auto answered = std::make_shared<std::atomic<bool>>(false);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [answered] { answered->store(true); }, Qt::QueuedConnection);
            while (m_running && !answered->load())
                QThread::usleep(200);
            const qint64 waited = clock.nsecsElapsed() - posted;
            qint64 longest = m_longestNs.load();
            while (waited > longest && !m_longestNs.compare_exchange_weak(longest, waited)) { }
            QThread::usleep(2000);
        }
    }

private:
    std::atomic<bool> m_running {true};
    std::atomic<qint64> m_longestNs {0};
};
