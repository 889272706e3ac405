#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

/// Appends lines to one file on a worker thread of its own, one at a time and in hand-over
/// order; callers never wait for the disk. The file is opened, appended and closed per line.
class VoiceTraceFile {
public:
    /// Creates the file's folder now; a failure shows later as lines that do not arrive.
    explicit VoiceTraceFile(QString path);
    /// Writes what was handed over, then ends the worker.
    ~VoiceTraceFile();
    VoiceTraceFile(const VoiceTraceFile &) = delete;
    VoiceTraceFile &operator=(const VoiceTraceFile &) = delete;

    const QString &path() const { return m_path; }
    /// Safe from any thread; returns at once.
    void append(QByteArray bytes);
    /// Waits until everything handed over so far is written.
    void waitUntilWritten();

    /// "voice-trace.log" in the program's log folder.
    static QString defaultPath();

private:
    void run();

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_pending;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_worker;
};
