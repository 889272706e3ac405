#include "voice/VoiceTraceFile.h"

#include "platform/foundation/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

VoiceTraceFile::VoiceTraceFile(QString path)
    : m_path(std::move(path))
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_worker = std::thread([this] { run(); });
}

VoiceTraceFile::~VoiceTraceFile()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

QString VoiceTraceFile::defaultPath()
{
    return VeltoLogging::logFolder() + u"/voice-trace.log"_s;
}

void VoiceTraceFile::append(QByteArray bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(bytes));
    }
    m_changed.notify_all();
}

void VoiceTraceFile::waitUntilWritten()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_writing; });
}

void VoiceTraceFile::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_pending.empty())
            return;
        QByteArray bytes = std::move(m_pending.front());
        m_pending.pop_front();
        m_writing = true;
        lock.unlock();
        // Every failure loses this line only; the trace never reports to its callers.
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(bytes);
        file.close();
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}
