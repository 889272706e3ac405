#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

/// Hands the heap's free pages back to the system once the program has been quiet for a moment
/// after work that frees much at once: the store's load, a pull saved in slices, a screen left.
/// The allocator keeps what such a burst freed resident otherwise (after a launch with years of
/// entries, tens of megabytes).
class HeapRelease : public QObject {
    Q_OBJECT

public:
    explicit HeapRelease(
        std::chrono::milliseconds quiet = std::chrono::seconds(1), QObject *parent = nullptr);

    /// Releases once nothing asked again for the quiet time; the requests of a burst release once.
    void request();

    /// Hands the free pages back now. Only glibc's allocator keeps them: elsewhere nothing to do.
    static void releaseNow();

    /// Sets the process's allocator so that what a worker thread freed can go back to the system.
    /// Called once at the start. Only glibc's allocator needs it.
    static void configureProcess();

Q_SIGNALS:
    void released();

private:
    void release();

    QTimer m_quiet;
};
