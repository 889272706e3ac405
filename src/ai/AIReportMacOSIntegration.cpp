#include "ai/AIReportMacOSIntegration.h"

#include "ai/AIReportCacheService.h"
#include "platform/foundation/Logging.h"

#include <QTimer>

Q_LOGGING_CATEGORY(lcAIReportIntegration, "com.fernlake.Velto.AIReportMacOSIntegration")

AIReportMacOSIntegration::AIReportMacOSIntegration(SourceFactory makeSource, QObject *parent)
    : QObject(parent)
    , m_makeSource(std::move(makeSource))
{
}

void AIReportMacOSIntegration::startMemoryPressureMonitoring(AIReportCacheService *cache)
{
    m_cache = cache;
    if (m_source)
        return;
    m_source = m_makeSource(this);
    connect(m_source, &MemoryPressureSource::pressure, this, [this](MemoryPressureEvent event) {
        // After the main-thread work in progress, as its own step.
        QTimer::singleShot(0, this, [this, event] { react(event); });
    });
}

void AIReportMacOSIntegration::react(MemoryPressureEvent event)
{
    if (!m_cache)
        return;
    switch (event) {
    case MemoryPressureEvent::Critical:
        setUnderMemoryPressure(true);
        m_cache->clear();
        m_cache->setTtl(30);
        veltoWarning(lcAIReportIntegration, "AIReportMacOSIntegration")
            << "Memory pressure CRITICAL — cache cleared";
        return;
    case MemoryPressureEvent::Warning:
        setUnderMemoryPressure(true);
        m_cache->setTtl(60);
        veltoWarning(lcAIReportIntegration, "AIReportMacOSIntegration")
            << "Memory pressure WARNING — cache TTL reduced";
        return;
    case MemoryPressureEvent::Normal:
        setUnderMemoryPressure(false);
        m_cache->setTtl(AIReportCacheService::defaultTtl);
        return;
    }
}

void AIReportMacOSIntegration::setUnderMemoryPressure(bool under)
{
    if (m_isUnderMemoryPressure == under)
        return;
    m_isUnderMemoryPressure = under;
    Q_EMIT isUnderMemoryPressureChanged();
}
