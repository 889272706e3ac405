#include "ai/AIReportCacheService.h"

#include "ai/AIReportGenerationRequest.h"
#include "models/AIReport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UuidText.h"
#include "sync/aireports/AIReportRemoteDates.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString cacheKeyOf(const QUuid &workspace, const QString &type, const QDateTime &start, const QDateTime &end,
    const QString &model, bool deep, bool privacy, const std::optional<QUuid> &client,
    const std::optional<QUuid> &project)
{
    return QStringList {UuidText::upper(workspace), type, AIReportRemoteDates::dayText(start),
        AIReportRemoteDates::dayText(end), model, deep ? u"deep"_s : u"standard"_s,
        privacy ? u"private"_s : u"full"_s, client ? UuidText::upper(*client) : u"all"_s,
        project ? UuidText::upper(*project) : u"all"_s}
        .join(u'|');
}

} // namespace

AIReportCacheService::AIReportCacheService(const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

QString AIReportCacheService::requestKey(const AIReportGenerationRequest &request)
{
    return cacheKeyOf(request.workspaceId, rawValue(request.reportType), request.dateStart, request.dateEnd,
        request.model.value_or(u"default"_s), request.deepAnalysis, request.privacyMode, request.clientId,
        request.projectId);
}

QString AIReportCacheService::reportKey(const AIReport &report)
{
    return cacheKeyOf(report.workspaceId(), report.reportType(), report.dateStart(), report.dateEnd(),
        report.modelUsed(), report.isDeepAnalysis(), report.privacyMode(), report.clientId(),
        report.projectId());
}

qint64 AIReportCacheService::estimatedSize(const AIReport &report)
{
    return report.content().toUtf8().size() + 1024;
}

qint64 AIReportCacheService::sizeOf(const AIReportCacheEntry &entry) const
{
    const AIReport *report = entry.report.get();
    return report ? estimatedSize(*report) : entry.sizeWhenStored;
}

bool AIReportCacheService::isFresh(const AIReportCacheEntry &entry) const
{
    if (!entry.report)
        return false;
    const double age = double(entry.cachedAt.msecsTo(m_clock->now())) / 1000.0;
    return age <= m_ttl;
}

AIReport *AIReportCacheService::cachedReport(const AIReportGenerationRequest &request)
{
    const QString key = requestKey(request);
    const auto found = m_cache.constFind(key);
    if (found != m_cache.cend() && isFresh(*found)) {
        m_keyOrder.removeAll(key);
        m_keyOrder.append(key);
        ++m_hitCount;
        Q_EMIT countersChanged();
        return found->report.get();
    }
    if (found != m_cache.cend()) {
        removeEntry(key);
        Q_EMIT contentsChanged();
    }
    ++m_missCount;
    Q_EMIT countersChanged();
    return nullptr;
}

void AIReportCacheService::store(AIReport *report)
{
    if (!report)
        return;
    AIReportCacheEntry entry {
        ModelRef<AIReport>(report), m_clock->now(), reportKey(*report), estimatedSize(*report)};
    if (m_cache.contains(entry.cacheKey))
        removeEntry(entry.cacheKey);
    evictIfNeeded(entry.sizeWhenStored);
    m_keyOrder.append(entry.cacheKey);
    m_totalMemoryBytes += entry.sizeWhenStored;
    m_cache.insert(entry.cacheKey, entry);
    Q_EMIT contentsChanged();
}

AIReport *AIReportCacheService::peek(const QString &key) const
{
    const auto found = m_cache.constFind(key);
    return found != m_cache.cend() && isFresh(*found) ? found->report.get() : nullptr;
}

std::optional<AIReportCacheEntry> AIReportCacheService::entry(const QString &key) const
{
    const auto found = m_cache.constFind(key);
    if (found == m_cache.cend())
        return std::nullopt;
    return *found;
}

void AIReportCacheService::evictIfNeeded(qint64 incomingSize)
{
    while (m_cache.size() >= maxEntries || m_totalMemoryBytes + incomingSize > memoryBudgetBytes) {
        if (m_keyOrder.isEmpty())
            return;
        const QString oldest = m_keyOrder.takeFirst();
        const auto found = m_cache.constFind(oldest);
        if (found == m_cache.cend())
            continue;
        // No lower bound here: a report whose text grew while cached may overshoot.
        m_totalMemoryBytes -= sizeOf(*found);
        m_cache.erase(found);
    }
}

void AIReportCacheService::removeEntry(const QString &key)
{
    const auto found = m_cache.constFind(key);
    if (found == m_cache.cend())
        return;
    m_totalMemoryBytes = std::max<qint64>(0, m_totalMemoryBytes - sizeOf(*found));
    m_cache.erase(found);
    m_keyOrder.removeAll(key);
}

void AIReportCacheService::removeWhere(const std::function<bool(const AIReport &)> &covers)
{
    QStringList doomed;
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it) {
        // A report deleted since it was cached can only be a stale entry.
        const AIReport *report = it->report.get();
        if (!report || covers(*report))
            doomed.append(it.key());
    }
    for (const QString &key : std::as_const(doomed))
        removeEntry(key);
    if (!doomed.isEmpty())
        Q_EMIT contentsChanged();
}

void AIReportCacheService::invalidateReportsCovering(const QDateTime &date)
{
    removeWhere(
        [&date](const AIReport &report) { return report.dateStart() <= date && date <= report.dateEnd(); });
}

void AIReportCacheService::invalidateWorkspace(const QUuid &workspaceId)
{
    removeWhere([&workspaceId](const AIReport &report) { return report.workspaceId() == workspaceId; });
}

void AIReportCacheService::clear()
{
    if (m_cache.isEmpty() && m_keyOrder.isEmpty() && m_totalMemoryBytes == 0)
        return;
    m_cache.clear();
    m_keyOrder.clear();
    m_totalMemoryBytes = 0;
    Q_EMIT contentsChanged();
}

void AIReportCacheService::setTtl(double ttl)
{
    if (m_ttl == ttl)
        return;
    m_ttl = ttl;
    Q_EMIT ttlChanged();
}
