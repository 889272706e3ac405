#pragma once

#include "platform/memory/MemoryPressureSource.h"

#include <QObject>
#include <QPointer>

#include <functional>

class AIReportCacheService;

/// Shortens the report cache's lifetime, or empties it, while the system is short of memory.
/// One pressure source per process, however often the main window appears.
class AIReportMacOSIntegration : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isUnderMemoryPressure READ isUnderMemoryPressure NOTIFY isUnderMemoryPressureChanged)

public:
    using SourceFactory = std::function<MemoryPressureSource *(QObject *parent)>;

    /// `makeSource` makes the pressure source when monitoring first starts.
    explicit AIReportMacOSIntegration(SourceFactory makeSource, QObject *parent = nullptr);

    /// Reacts to pressure on `cache` from now on: critical clears it (lifetime 30 s), a warning
    /// shortens its lifetime to 60 s, anything else brings back 300 s.
    void startMemoryPressureMonitoring(AIReportCacheService *cache);
    /// What one event does to the cache.
    void react(MemoryPressureEvent event);

    bool isUnderMemoryPressure() const { return m_isUnderMemoryPressure; }
    MemoryPressureSource *memoryPressureSource() const { return m_source; }

Q_SIGNALS:
    void isUnderMemoryPressureChanged();

private:
    void setUnderMemoryPressure(bool under);

    SourceFactory m_makeSource;
    MemoryPressureSource *m_source = nullptr;
    QPointer<AIReportCacheService> m_cache;
    bool m_isUnderMemoryPressure = false;
};
