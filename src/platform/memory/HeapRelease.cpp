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

void HeapRelease::configureProcess()
{
#if defined(__GLIBC__)
    // glibc raises both thresholds each time it frees a large block (up to 32 and 64 MB), and a
    // worker thread's heap gives its free top back only past the trim threshold; a trim never
    // touches it. The store's readers and the calendar index left megabytes free at their heaps'
    // tops that way. Fixed, a block this large is mapped on its own and unmapped when freed.
    constexpr int threshold = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, threshold);
    mallopt(M_TRIM_THRESHOLD, threshold);
    // Every pooled thread otherwise gets an arena of its own and keeps its free top resident after
    // its work (about fifteen after a first sign-in); shared arenas reuse each other's free memory.
    mallopt(M_ARENA_MAX, 4);
#endif
}

void HeapRelease::release()
{
    releaseNow();
    Q_EMIT released();
}
