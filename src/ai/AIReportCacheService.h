#pragma once

#include "platform/store/ModelRef.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class AIReport;
class Clock;
struct AIReportGenerationRequest;

/// One cached report: a handle to the stored report, never a copy, so a report deleted since
/// is simply gone.
struct AIReportCacheEntry {
    ModelRef<AIReport> report;
    QDateTime cachedAt;
    QString cacheKey;
    /// The size estimate when stored, used once the report itself is gone.
    qint64 sizeWhenStored = 0;
};

/// Recently generated reports in memory, so a repeated request needs no backend call: least
/// recently used first out, a time to live, at most 100 entries and about 50 MiB of text.
class AIReportCacheService : public QObject {
    Q_OBJECT
    Q_PROPERTY(double ttl READ ttl WRITE setTtl NOTIFY ttlChanged)
    Q_PROPERTY(qint64 totalMemoryBytes READ totalMemoryBytes NOTIFY contentsChanged)
    Q_PROPERTY(qint64 hitCount READ hitCount NOTIFY countersChanged)
    Q_PROPERTY(qint64 missCount READ missCount NOTIFY countersChanged)
    Q_PROPERTY(int count READ count NOTIFY contentsChanged)

public:
    static constexpr int maxEntries = 100;
    static constexpr qint64 memoryBudgetBytes = 50LL * 1024 * 1024;
    static constexpr double defaultTtl = 300;

    explicit AIReportCacheService(const Clock *clock, QObject *parent = nullptr);

    /// Nine parts joined by "|": workspace, type, days, model ("default" when none), depth,
    /// privacy, client and project ("all" when none). Ids upper case, days "yyyy-MM-dd" local.
    static QString requestKey(const AIReportGenerationRequest &request);
    /// The same parts read from a stored report (its type and model as stored).
    static QString reportKey(const AIReport &report);
    /// The report's text in UTF-8 bytes plus 1 KiB.
    static qint64 estimatedSize(const AIReport &report);

    /// The fresh report for the request (moved to the recently used end), else nothing; an
    /// expired entry, or one whose report was deleted, goes.
    AIReport *cachedReport(const AIReportGenerationRequest &request);
    /// Keeps a report that has just been saved, evicting what the limits need.
    void store(AIReport *report);
    /// The fresh report under `key` without touching the order or the counters (for marks in a list).
    AIReport *peek(const QString &key) const;
    /// Drops every entry whose report's days include `date` (both ends included).
    void invalidateReportsCovering(const QDateTime &date);
    void invalidateWorkspace(const QUuid &workspaceId);
    /// Drops every entry; the counters stay.
    void clear();

    double ttl() const { return m_ttl; }
    void setTtl(double ttl);
    qint64 totalMemoryBytes() const { return m_totalMemoryBytes; }
    qint64 hitCount() const { return m_hitCount; }
    qint64 missCount() const { return m_missCount; }
    int count() const { return int(m_cache.size()); }
    /// Least recently used first.
    const QStringList &keyOrder() const { return m_keyOrder; }
    std::optional<AIReportCacheEntry> entry(const QString &key) const;

Q_SIGNALS:
    void ttlChanged();
    void contentsChanged();
    void countersChanged();

private:
    bool isFresh(const AIReportCacheEntry &entry) const;
    qint64 sizeOf(const AIReportCacheEntry &entry) const;
    void removeEntry(const QString &key);
    void evictIfNeeded(qint64 incomingSize);
    void removeWhere(const std::function<bool(const AIReport &)> &covers);

    const Clock *m_clock;
    double m_ttl = defaultTtl;
    QHash<QString, AIReportCacheEntry> m_cache;
    QStringList m_keyOrder;
    qint64 m_totalMemoryBytes = 0;
    qint64 m_hitCount = 0;
    qint64 m_missCount = 0;
};
