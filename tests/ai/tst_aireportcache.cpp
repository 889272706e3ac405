// The report cache over stored reports: freshness, recency, the limits, invalidation, and
// entries whose report has been deleted since.
#include "ai/AIReportCacheService.h"
#include "ai/AIReportGenerationRequest.h"
#include "ai/AIReportService.h"
#include "models/AIReport.h"
#include "platform/foundation/ManualClock.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QUuid workspace(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s);

} // namespace

class AIReportCacheTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<AIReportCacheService> m_cache;

    ModelContext &context() { return m_store->mainContext(); }

    /// A saved report of the days from `first` on, `days` long; its request asks for the same.
    AIReport *report(int first, int days = 7, const QString &content = u"## Summary"_s,
        const QString &model = u"default"_s)
    {
        AIReport *made = context().insert(AIReport::make({.workspaceId = workspace,
            .userId = QUuid::createUuid(),
            .reportType = u"user"_s,
            .title = u"Full Portfolio"_s,
            .content = content,
            .dateStart = QDate(2025, 1, 1).addDays(first).startOfDay(),
            .dateEnd = QDate(2025, 1, 1).addDays(first + days - 1).startOfDay(),
            .modelUsed = model}));
        context().save(u"test"_s);
        return made;
    }
    static AIReportGenerationRequest requestFor(const AIReport &report)
    {
        AIReportGenerationRequest request;
        request.workspaceId = report.workspaceId();
        request.reportType = AIReportType::User;
        request.dateStart = report.dateStart();
        request.dateEnd = report.dateEnd();
        request.timezone = u"UTC"_s;
        return request;
    }

private Q_SLOTS:
    void init()
    {
        m_store = ModelContainer::open(StoreConfiguration::memory(), modelTypes<AIReport>());
        m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC));
        m_cache = std::make_unique<AIReportCacheService>(m_clock.get());
    }
    void cleanup()
    {
        m_cache.reset();
        m_store.reset();
    }

    void freshnessEndsAfterTheLifetime()
    {
        AIReport *stored = report(0);
        m_cache->store(stored);
        m_clock->advance(300 * 1000);
        QCOMPARE(m_cache->cachedReport(requestFor(*stored)), stored);
        m_clock->advance(1);
        QCOMPARE(m_cache->cachedReport(requestFor(*stored)), nullptr);
        QCOMPARE(m_cache->count(), 0);
        QCOMPARE(m_cache->totalMemoryBytes(), 0);
        QCOMPARE(m_cache->hitCount(), 1);
        QCOMPARE(m_cache->missCount(), 1);
        // A key never stored counts a miss and changes nothing else.
        m_cache->store(stored);
        AIReportGenerationRequest other = requestFor(*stored);
        other.privacyMode = true;
        QCOMPARE(m_cache->cachedReport(other), nullptr);
        QCOMPARE(m_cache->missCount(), 2);
        QCOMPARE(m_cache->count(), 1);
    }

    void keysFollowTheRequestAndTheReport()
    {
        AIReport *stored = report(0, 7, u"x"_s, u"gpt-4o"_s);
        AIReportGenerationRequest request = requestFor(*stored);
        QVERIFY(AIReportCacheService::requestKey(request) != AIReportCacheService::reportKey(*stored));
        request.model = u"gpt-4o"_s;
        QCOMPARE(AIReportCacheService::requestKey(request), AIReportCacheService::reportKey(*stored));
        QCOMPARE(AIReportCacheService::requestKey(request),
            u"0F8FAD5B-D9CB-469F-A165-70867728950E|user|2025-01-01|2025-01-07|gpt-4o|standard|full|all|all"_s);
        request.clientId = QUuid(u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s);
        request.deepAnalysis = true;
        QVERIFY(AIReportCacheService::requestKey(request).endsWith(
            u"|deep|full|7C9E6679-7425-40DE-944B-E07FC1F90AE7|all"_s));
    }

    void replacingMovesTheKeyAndItsSize()
    {
        AIReport *first = report(0, 7, u"short"_s);
        AIReport *second = report(10);
        m_cache->store(first);
        m_cache->store(second);
        AIReport *again = report(0, 7, QString(100, u'x'));
        m_cache->store(again);
        QCOMPARE(m_cache->count(), 2);
        QCOMPARE(m_cache->keyOrder().last(), AIReportCacheService::reportKey(*again));
        QCOMPARE(m_cache->totalMemoryBytes(), AIReportCacheService::estimatedSize(*second) + 100 + 1024);
        QCOMPARE(m_cache->cachedReport(requestFor(*first)), again);
    }

    void theHundredAndFirstEvictsTheLeastRecent()
    {
        std::vector<AIReport *> reports;
        for (int i = 0; i < AIReportCacheService::maxEntries; ++i) {
            reports.push_back(report(i, 1));
            m_cache->store(reports.back());
        }
        // A hit moves the oldest out of the way.
        QVERIFY(m_cache->cachedReport(requestFor(*reports.front())));
        m_cache->store(report(500, 1));
        QCOMPARE(m_cache->count(), AIReportCacheService::maxEntries);
        QVERIFY(m_cache->cachedReport(requestFor(*reports.front())));
        QVERIFY(!m_cache->cachedReport(requestFor(*reports.at(1))));
    }

    void anOversizedReportStandsAlone()
    {
        m_cache->store(report(0));
        m_cache->store(report(10));
        AIReport *huge
            = report(20, 1, QString(int(AIReportCacheService::memoryBudgetBytes - 1024 + 1), u'a'));
        m_cache->store(huge);
        QCOMPARE(m_cache->count(), 1);
        QCOMPARE(m_cache->keyOrder(), QStringList {AIReportCacheService::reportKey(*huge)});
    }

    void clearingKeepsTheCounters()
    {
        AIReport *stored = report(0);
        m_cache->store(stored);
        m_cache->cachedReport(requestFor(*stored));
        m_cache->clear();
        QCOMPARE(m_cache->count(), 0);
        QCOMPARE(m_cache->totalMemoryBytes(), 0);
        QCOMPARE(m_cache->hitCount(), 1);
    }

    void invalidation()
    {
        AIReport *january = report(0, 7);
        AIReport *february = report(40, 7);
        m_cache->store(january);
        m_cache->store(february);
        m_cache->invalidateReportsCovering(QDate(2025, 6, 1).startOfDay());
        QCOMPARE(m_cache->count(), 2);
        m_cache->invalidateReportsCovering(january->dateEnd());
        QCOMPARE(m_cache->count(), 1);
        m_cache->invalidateReportsCovering(february->dateStart());
        QCOMPARE(m_cache->count(), 0);
        m_cache->store(january);
        m_cache->invalidateWorkspace(QUuid::createUuid());
        QCOMPARE(m_cache->count(), 1);
        m_cache->invalidateWorkspace(workspace);
        QCOMPARE(m_cache->count(), 0);
    }

    void aDeletedReportIsAMiss()
    {
        AIReport *stored = report(0);
        const AIReportGenerationRequest request = requestFor(*stored);
        const QString key = AIReportCacheService::reportKey(*stored);
        m_cache->store(stored);
        context().remove(stored);
        context().save(u"delete report"_s);
        QCOMPARE(m_cache->peek(key), nullptr);
        QCOMPARE(m_cache->cachedReport(request), nullptr);
        QCOMPARE(m_cache->count(), 0);
        QCOMPARE(m_cache->totalMemoryBytes(), 0);
        QCOMPARE(m_cache->missCount(), 1);
    }

    void peekingTouchesNothing()
    {
        AIReport *older = report(0);
        AIReport *newer = report(10);
        m_cache->store(older);
        m_cache->store(newer);
        QCOMPARE(m_cache->peek(AIReportCacheService::reportKey(*older)), older);
        QCOMPARE(m_cache->keyOrder().first(), AIReportCacheService::reportKey(*older));
        QCOMPARE(m_cache->hitCount() + m_cache->missCount(), 0);
    }

    void monthlyUsage()
    {
        AIReportService service(nullptr, m_clock.get());
        const QDateTime monthStart = QDate(2025, 3, 1).startOfDay();
        const auto made = [&](const QDateTime &created, std::optional<double> cost) {
            return context().insert(AIReport::make({.workspaceId = workspace,
                .reportType = u"user"_s,
                .modelUsed = u"default"_s,
                .estimatedCost = cost,
                .createdAt = created}));
        };
        service.recomputeMonthlyUsage({});
        QCOMPARE(service.monthlyReportCount(), 0);
        service.recomputeMonthlyUsage({made(monthStart, 0.5), made(monthStart.addSecs(-1), 4.0),
            made(m_clock->now().addDays(3), std::nullopt), made(m_clock->now(), 0.25)});
        // The first instant of the month counts, a later one too, the month before does not; a
        // report without a cost counts but adds nothing.
        QCOMPARE(service.monthlyReportCount(), 3);
        QCOMPARE(service.monthlyCostTotal(), 0.75);
    }

    void aPresetEqualToTheHeldOneIsNoChange()
    {
        AIReportService service(nullptr, m_clock.get());
        QSignalSpy changed(&service, &AIReportService::pendingPresetChanged);
        const NeloReportPreset preset {u"Acme"_s, std::nullopt, std::nullopt, std::nullopt};
        service.setPendingPreset(preset);
        service.setPendingPreset(preset);
        service.setPendingPreset(std::nullopt);
        QCOMPARE(changed.size(), 2);
        QVERIFY(!service.isStageActive());
        QCOMPARE(service.progressText(), u"Ready"_s);
    }

    void aGrownTextIsSubtractedAsItIsNow()
    {
        AIReport *stored = report(0, 7, u"ab"_s);
        m_cache->store(stored);
        stored->setContent(QString(4000, u'z'));
        m_cache->invalidateWorkspace(workspace);
        QCOMPARE(m_cache->totalMemoryBytes(), 0);
    }
};

QTEST_GUILESS_MAIN(AIReportCacheTest)
#include "tst_aireportcache.moc"
