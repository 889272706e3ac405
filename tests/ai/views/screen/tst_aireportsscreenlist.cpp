// The reports list without a backend: which reports show and in what order, the texts of rows,
// banners and bars, the entries a report covers, the rows changed in place and the cache mark.
#include "ai/AIReportCacheService.h"
#include "ai/AIReportProgressStage.h"
#include "ai/views/screen/AIReportsRowModel.h"
#include "ai/views/screen/ReportListFilter.h"
#include "ai/views/screen/ReportScreenTexts.h"
#include "ai/views/screen/ReportTimeEntries.h"
#include "models/AIReport.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/ManualClock.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QUuid workspaceA {u"0f8fad5b-d9cb-469f-a165-70867728950e"_s};
const QUuid workspaceB {u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s};
const QUuid ann {u"1b4e28ba-2fa1-11d2-883f-0016d3cca427"_s};
const QUuid bob {u"6fa459ea-ee8a-3ca4-894e-db77e160355e"_s};

QDateTime listedAt(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

/// A report of workspace A by Ann unless the values say otherwise.
std::shared_ptr<AIReport> makeReport(
    const QString &title, const QDateTime &createdAt, AIReport::Values values = {})
{
    values.title = title;
    values.createdAt = createdAt;
    if (values.workspaceId.isNull())
        values.workspaceId = workspaceA;
    if (values.userId.isNull())
        values.userId = ann;
    if (values.reportType.isEmpty())
        values.reportType = u"user"_s;
    if (values.content.isEmpty())
        values.content = u"# Body"_s;
    values.dateStart = listedAt(2025, 3, 3, 0);
    values.dateEnd = listedAt(2025, 3, 9, 0);
    return AIReport::make(values);
}

QStringList titles(const std::vector<AIReport *> &reports)
{
    QStringList names;
    for (const AIReport *report : reports)
        names.append(report->title());
    return names;
}

} // namespace

class ReportsScreenListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelContainer> m_store;
    ModelContext &context() { return m_store->mainContext(); }

    std::vector<AIReport *> stored()
    {
        return context().fetch<AIReport>(
            {{}, {SortDescriptor<AIReport>::by(&AIReport::createdAt, SortOrder::Reverse)}, std::nullopt, 0});
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init()
    {
        m_store = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry, AIReport>());
    }

    void filtersTheStoredReports_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("expected");

        const QDateTime noon = listedAt(2026, 3, 10, 15);
        // Stored: see the fixture in filtersTheStoredReports.
        QTest::addRow("all time, newest first, archived and other workspace left out")
            << QString() << QString() << u"All Time"_s << u"Newest First"_s << noon
            << QStringList {u"Day"_s, u"Eve"_s, u"Week edge"_s, u"Twin A"_s, u"Twin B"_s, u"Odd kind"_s,
                   u"Team week"_s, u"Old"_s};
        QTest::addRow("oldest first keeps twins in query order")
            << QString() << QString() << u"All Time"_s << u"Oldest First"_s << noon
            << QStringList {u"Old"_s, u"Team week"_s, u"Odd kind"_s, u"Twin A"_s, u"Twin B"_s, u"Week edge"_s,
                   u"Eve"_s, u"Day"_s};
        QTest::addRow("type user is exact")
            << QString() << u"user"_s << u"All Time"_s << u"Newest First"_s << noon
            << QStringList {u"Day"_s, u"Eve"_s, u"Week edge"_s, u"Twin A"_s, u"Twin B"_s, u"Old"_s};
        QTest::addRow("type workspace") << QString() << u"workspace"_s << u"All Time"_s << u"Newest First"_s
                                        << noon << QStringList {u"Team week"_s};
        QTest::addRow("capitals find a lower-case title and a capital summary")
            << u"TWIN"_s << QString() << u"All Time"_s << u"Newest First"_s << noon
            << QStringList {u"Twin A"_s, u"Twin B"_s, u"Odd kind"_s};
        QTest::addRow("a leading space misses a title that begins with the word")
            << u" twin"_s << QString() << u"All Time"_s << u"Newest First"_s << noon << QStringList {};
        QTest::addRow("content is searched") << u"needle"_s << QString() << u"All Time"_s << u"Newest First"_s
                                             << noon << QStringList {u"Old"_s};
        QTest::addRow("today keeps midnight, not a second before")
            << QString() << QString() << u"Today"_s << u"Newest First"_s << noon
            << QStringList {u"Day"_s, u"Eve"_s};
        QTest::addRow("last 7 days at 15:00 keeps 15:00, not 14:59")
            << QString() << QString() << u"Last 7 Days"_s << u"Newest First"_s << noon
            << QStringList {u"Day"_s, u"Eve"_s, u"Week edge"_s};
        // No upper bound: reports created after "now" stay.
        QTest::addRow("this year on 1 January keeps from its midnight on")
            << QString() << QString() << u"This Year"_s << u"Newest First"_s << listedAt(2026, 1, 1, 0, 30)
            << QStringList {u"Day"_s, u"Eve"_s, u"Week edge"_s, u"Twin A"_s, u"Twin B"_s, u"Odd kind"_s,
                   u"New year"_s};
    }

    void filtersTheStoredReports()
    {
        QFETCH(QString, search);
        QFETCH(QString, type);
        QFETCH(QString, preset);
        QFETCH(QString, sort);
        QFETCH(QDateTime, now);
        QFETCH(QStringList, expected);

        const QDateTime twins = listedAt(2026, 2, 1, 9);
        context().insert(makeReport(u"Eve"_s, listedAt(2026, 3, 10, 0)));
        context().insert(makeReport(u"Day"_s, listedAt(2026, 3, 10, 14)));
        context().insert(
            makeReport(u"Before midnight"_s, listedAt(2026, 3, 9, 23, 59, 59), {.isArchived = true}));
        context().insert(makeReport(u"Week edge"_s, listedAt(2026, 3, 3, 15)));
        context().insert(
            makeReport(u"Just missed"_s, listedAt(2026, 3, 3, 14, 59), {.workspaceId = workspaceB}));
        context().insert(makeReport(u"Twin A"_s, twins));
        context().insert(makeReport(u"Twin B"_s, twins));
        context().insert(makeReport(
            u"Odd kind"_s, listedAt(2026, 1, 20), {.reportType = u"User"_s, .summary = u"TWINS compared"_s}));
        context().insert(makeReport(u"Team week"_s, listedAt(2025, 12, 1), {.reportType = u"workspace"_s}));
        context().insert(makeReport(u"Old"_s, listedAt(2025, 6, 1), {.content = u"# A Needle here"_s}));
        context().insert(makeReport(u"Archived match"_s, twins, {.isArchived = true}));
        context().insert(makeReport(u"New year"_s, listedAt(2026, 1, 1, 0, 0)));
        context().insert(makeReport(u"Last of the year"_s, listedAt(2025, 12, 31, 23, 59, 59)));
        context().save(u"fixture"_s);

        ReportListFilter::Criteria criteria;
        criteria.workspaceId = workspaceA;
        criteria.searchText = search;
        if (!type.isEmpty())
            criteria.reportType = type;
        criteria.preset = *ReportListFilter::presetFromRaw(preset);
        criteria.sortOrder = *ReportListFilter::sortOrderFromRaw(sort);
        QStringList got = titles(ReportListFilter::filtered(stored(), criteria, now, QTimeZone::utc()));
        // The two reports listedAt the turn of the year only matter to "This Year".
        if (preset != u"This Year"_s) {
            got.removeAll(u"New year"_s);
            got.removeAll(u"Last of the year"_s);
        }
        QCOMPARE(got, expected);
    }

    void noWorkspaceShowsNothing()
    {
        context().insert(makeReport(u"Mine"_s, listedAt(2026, 3, 1)));
        context().save(u"fixture"_s);
        QVERIFY(ReportListFilter::filtered(stored(), {}, listedAt(2026, 3, 2), QTimeZone::utc()).empty());
    }

    void searchTextsFollowChangedContent()
    {
        AIReport *report = context().insert(makeReport(u"Plain"_s, listedAt(2026, 3, 1)));
        context().save(u"fixture"_s);
        ReportListFilter::SearchTexts texts;
        QVERIFY(!texts.matches(*report, u"orchid"_s));
        report->setContent(u"An Orchid appears"_s);
        QVERIFY(texts.matches(*report, u"orchid"_s));
        report->setTitle(u"Renamed"_s);
        QVERIFY(texts.matches(*report, u"renamed"_s));
    }

    void presetsAndOrdersReadOnlyTheirTitles()
    {
        QCOMPARE(ReportListFilter::presetFromRaw(u"Today"_s), DateFilterPreset::Today);
        QCOMPARE(ReportListFilter::presetFromRaw(u"today"_s), std::nullopt);
        QCOMPARE(ReportListFilter::sortOrderFromRaw(u"Newest First"_s), ReportSortOrder::NewestFirst);
        QCOMPARE(ReportListFilter::sortOrderFromRaw(u"newest first"_s), std::nullopt);
        QStringList all;
        for (DateFilterPreset preset : ReportListFilter::allPresets())
            all.append(ReportListFilter::rawValue(preset));
        QCOMPARE(all,
            (QStringList {u"All Time"_s, u"Today"_s, u"Last 7 Days"_s, u"Last 30 Days"_s, u"Last 90 Days"_s,
                u"This Year"_s}));
    }

    void rowTexts()
    {
        using namespace ReportScreenTexts;
        QCOMPARE(scopeText(u"  "_s, u"Website"_s), u"Website"_s);
        QCOMPARE(scopeText(u"Acme"_s, std::nullopt), u"Acme"_s);
        QCOMPARE(scopeText(u" Acme "_s, u"Website"_s), u"Acme / Website"_s);
        QCOMPARE(scopeText(std::nullopt, u"\n"_s), u"All clients and projects"_s);
        for (int version : {0, 1, 7})
            QCOMPARE(layoutLabel(version), u"Full Portfolio"_s);
        QCOMPARE(layoutLabel(2), u"Client Deep Dive"_s);
        QCOMPARE(layoutLabel(3), u"Project Execution"_s);
        QCOMPARE(qualityText(0.8), u"80%"_s);
        QVERIFY(isGoodQuality(0.8));
        QCOMPARE(qualityText(0.79), u"79%"_s);
        QVERIFY(!isGoodQuality(0.79));
        QVERIFY(!isGoodQuality(std::nan("")));
        QCOMPARE(summaryLine(u" \n "_s), QString());
        QCOMPARE(summaryLine(u"  Busy week  "_s), u"Busy week"_s);
        QCOMPARE(deleteAlertMessage(u"Week"_s),
            u"This will permanently delete \"Week\". This action cannot be undone."_s);
        QCOMPARE(batchDeleteTitle(1), u"Delete 1 Reports?"_s);
        QCOMPARE(
            batchDeleteMessage(1), u"This will permanently delete 1 report. This action cannot be undone."_s);
        QCOMPARE(batchDeleteMessage(2),
            u"This will permanently delete 2 reports. This action cannot be undone."_s);
    }

    void statusTexts_data()
    {
        QTest::addColumn<qint64>("resetInMs");
        QTest::addColumn<QString>("countdown");
        QTest::addRow("125 s") << qint64(125000) << u"2m 5s remaining"_s;
        QTest::addRow("60 s") << qint64(60000) << u"1m 0s remaining"_s;
        QTest::addRow("59.9 s") << qint64(59900) << u"59s remaining"_s;
        QTest::addRow("0.9 s") << qint64(900) << QString();
        QTest::addRow("past") << qint64(-5000) << QString();
    }

    void statusTexts()
    {
        QFETCH(qint64, resetInMs);
        QFETCH(QString, countdown);
        const QDateTime now = listedAt(2026, 3, 10);
        QCOMPARE(
            ReportScreenTexts::countdown(true, now.addMSecs(resetInMs), now).value_or(QString()), countdown);
        QCOMPARE(ReportScreenTexts::countdown(false, now.addMSecs(resetInMs), now), std::nullopt);
    }

    void bannerAndBarTexts()
    {
        using namespace ReportScreenTexts;
        const QList<std::pair<qint64, QString>> waits {{59, u"Wait 59s before generating another report"_s},
            {60, u"Wait 1 min before generating another report"_s},
            {119, u"Wait 1 min before generating another report"_s},
            {120, u"Wait 2 mins before generating another report"_s},
            {3600, u"Wait 60 mins before generating another report"_s}};
        for (const auto &[seconds, text] : waits)
            QCOMPARE(rateLimitStatus(std::nullopt, seconds), text);
        QCOMPARE(rateLimitStatus(u"1m 0s remaining"_s, 5), u"1m 0s remaining"_s);
        QCOMPARE(rateLimitStatus(std::nullopt, std::nullopt), std::nullopt);
        QCOMPARE(pendingSyncText(1), u"1 report pending sync"_s);
        QCOMPARE(pendingSyncText(2), u"2 reports pending sync"_s);
        QCOMPARE(monthlyUsageText(1), u"This month: 1 report"_s);
        QCOMPARE(monthlyUsageText(2), u"This month: 2 reports"_s);
        QCOMPARE(monthlyUsageAccessibleName(1), u"Monthly usage: 1 reports"_s);
        QCOMPARE(retryLine(2, 3), u"Retry attempt 2/3"_s);
        QCOMPARE(retryLine(0, 3), QString());

        using Kind = AIReportProgressStage::Kind;
        const QList<std::pair<AIReportProgressStage, double>> stages {{Kind::Idle, 0},
            {Kind::Validating, 0.05}, {Kind::Authenticating, 0.1}, {Kind::FetchingData, 0.25},
            {Kind::AnalyzingData, 0.45}, {Kind::GeneratingInsights, 0.75}, {Kind::StoringReport, 0.9},
            {Kind::Completed, 1.0}, {AIReportProgressStage::retrying(2, 3, 4), 0.1},
            {AIReportProgressStage::failed(AIReportError::cancelled()), 0}};
        for (const auto &[stage, value] : stages)
            QCOMPARE(progressValue(stage), value);
    }

    void entriesOfAReport_data()
    {
        QTest::addColumn<QString>("reportType");
        QTest::addColumn<bool>("byClient");
        QTest::addColumn<bool>("byProject");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("personal: the author's of the days")
            << u"user"_s << false << false << QStringList {u"first"_s, u"acme"_s, u"running"_s};
        // A team report's breakdown is the viewer's (Bob's) own time: the store keeps no one else's.
        QTest::addRow("team: the viewer's") << u"workspace"_s << false << false << QStringList {u"bob"_s};
        QTest::addRow("by client through its backend id")
            << u"workspace"_s << true << false << QStringList {u"bob"_s};
        QTest::addRow("by project") << u"user"_s << false << true << QStringList {u"acme"_s};
    }

    void entriesOfAReport()
    {
        QFETCH(QString, reportType);
        QFETCH(bool, byClient);
        QFETCH(bool, byProject);
        QFETCH(QStringList, expected);

        const QUuid clientBackendId = QUuid::createUuid();
        Client *acme = context().insert(
            Client::make({.supabaseId = clientBackendId, .workspaceId = workspaceA, .name = u"Acme"_s}));
        Project *site
            = context().insert(Project::make({.workspaceId = workspaceA, .name = u"Site"_s, .client = acme}));
        TaskItem *task = context().insert(TaskItem::make({.name = u"Build"_s, .project = site}));
        const auto entry = [&](const QString &note, const QDateTime &start, std::optional<QDateTime> end,
                               const QUuid &user, TaskItem *on) {
            context().insert(TimeEntry::make({.startedAt = start,
                .endedAt = end,
                .note = note,
                .task = on,
                .userId = user,
                .workspaceId = workspaceA}));
        };
        entry(u"too early"_s, listedAt(2025, 3, 2, 23, 59, 59), listedAt(2025, 3, 3, 1), ann, nullptr);
        entry(u"first"_s, listedAt(2025, 3, 3, 0), listedAt(2025, 3, 3, 1), ann, nullptr);
        entry(u"running"_s, listedAt(2025, 3, 9, 23), std::nullopt, ann, nullptr);
        entry(u"acme"_s, listedAt(2025, 3, 5, 9), listedAt(2025, 3, 5, 10), ann, task);
        entry(u"bob"_s, listedAt(2025, 3, 6, 9), listedAt(2025, 3, 6, 10), bob, task);
        entry(u"too late"_s, listedAt(2025, 3, 10, 0), listedAt(2025, 3, 10, 1), ann, nullptr);
        context().save(u"fixture"_s);

        AIReport::Values values {.reportType = reportType};
        if (byClient)
            values.clientId = clientBackendId;
        if (byProject)
            values.projectId = site->id();
        AIReport *report = context().insert(makeReport(u"Week"_s, listedAt(2025, 3, 10), values));
        QStringList notes;
        for (const TimeEntry *found :
            ReportTimeEntries::entriesForReport(context(), *report, workspaceA, bob, QTimeZone::utc()))
            notes.append(found->note());
        QCOMPARE(notes, expected);
        QVERIFY(ReportTimeEntries::entriesForReport(context(), *report, std::nullopt, bob, QTimeZone::utc())
                    .isEmpty());
    }

    void rowsChangeInPlace()
    {
        AIReportsRowModel rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        std::vector<AIReport *> reports;
        for (const QString &name : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
            reports.push_back(context().insert(makeReport(name, listedAt(2026, 3, 1))));
        rows.setReports(reports);
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        rows.setReports({reports[3], reports[0], reports[2]});
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(rows.ids(), (QList<QUuid> {reports[3]->id(), reports[0]->id(), reports[2]->id()}));
        rows.setReports(reports);
        QCOMPARE(rows.ids(),
            (QList<QUuid> {reports[0]->id(), reports[1]->id(), reports[2]->id(), reports[3]->id()}));
        QCOMPARE(inserted.size(), 1);

        rows.setSelected(reports[1]->id());
        rows.setPicked({reports[2]->id()});
        QVERIFY(rows.data(rows.index(1), AIReportsRowModel::IsSelectedRole).toBool());
        QVERIFY(!rows.data(rows.index(1), AIReportsRowModel::IsPickedRole).toBool());
        QVERIFY(rows.data(rows.index(2), AIReportsRowModel::IsPickedRole).toBool());
        QCOMPARE(rows.data(rows.index(0), AIReportsRowModel::AccessibleNameRole).toString(),
            u"A, Personal, "_s + reports[0]->formattedDateRange());
    }

    void cacheMarkLastsTheTtl()
    {
        ManualClock clock(listedAt(2026, 3, 10));
        AIReportCacheService cache(&clock);
        AIReport *cached = context().insert(makeReport(u"Cached"_s, listedAt(2026, 3, 10)));
        AIReport *other
            = context().insert(makeReport(u"Other"_s, listedAt(2026, 3, 10), {.privacyMode = true}));
        context().save(u"fixture"_s);
        cache.store(cached);
        AIReportsRowModel rows;
        rows.setCache(&cache);
        rows.setReports({cached, other});
        const qint64 hits = cache.hitCount();
        const QStringList order = cache.keyOrder();
        clock.advance(qint64(cache.ttl() * 1000));
        QVERIFY(rows.data(rows.index(0), AIReportsRowModel::IsCachedRole).toBool());
        QVERIFY(!rows.data(rows.index(1), AIReportsRowModel::IsCachedRole).toBool());
        clock.advance(1000);
        QVERIFY(!rows.data(rows.index(0), AIReportsRowModel::IsCachedRole).toBool());
        // Drawing the marks counts nothing and leaves the order alone.
        QCOMPARE(cache.hitCount(), hits);
        QCOMPARE(cache.keyOrder(), order);
        QVERIFY(AIReportCacheService::reportKey(*cached).endsWith(u"|all|all"_s));
    }
};

QTEST_GUILESS_MAIN(ReportsScreenListTest)
#include "tst_aireportsscreenlist.moc"
