#include "platform/memory/HeapRelease.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

HeapRelease::HeapRelease(std::chrono::milliseconds quiet, QObject *parent)
    : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quiet);
    connect(&m_quiet, &QTimer::timeout, this, &HeapRelease::release);
}

void HeapRelease::request()
{
    m_quiet.start();
}

void HeapRelease::releaseNow()
{
#if defined(__GLIBC__)
    // A few milliseconds for a heap of a few hundred megabytes, every thread's arena included.
    malloc_trim(0);
#endif
}

void HeapRelease::release()
{
    releaseNow();
    Q_EMIT released();
}
