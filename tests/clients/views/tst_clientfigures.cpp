// The clients screen's figures from a store in memory: a client's statistics (revenue rules, the
// 30 days over a change of clock time, in a zone east and one west of UTC), the list's row metrics,
// its order and search, and what a project card shows to owners and members.
#include "ClientsFigureFixture.h"
#include "clients/ClientDashboardStatsService.h"
#include "clients/views/ClientDetailContent.h"
#include "clients/views/ClientOrder.h"
#include "clients/views/ClientRowMetrics.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// A wall-clock time of the zone.
QDateTime at(const QString &local, const QTimeZone &zone)
{
    const QDateTime parsed = QDateTime::fromString(local, Qt::ISODate);
    return QDateTime(parsed.date(), parsed.time(), zone);
}

QStringList names(const std::vector<Client *> &clients)
{
    QStringList list;
    for (const Client *client : clients)
        list.append(client->name());
    return list;
}

} // namespace

class ClientFiguresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void revenueRules_data();
    void revenueRules();
    void statsPerProjectAndRunningEntries();
    void thirtyDaysAcrossAClockChange_data();
    void thirtyDaysAcrossAClockChange();
    void rowMetrics();
    void listOrderAndSearch();
    void projectCardsForOwnersAndMembers();
    void aClientsTotalsWaitForEveryEntryOfALaunch();
};

void ClientFiguresTest::revenueRules_data()
{
    QTest::addColumn<QString>("entryRate");
    QTest::addColumn<QString>("projectRate");
    QTest::addColumn<QString>("clientRate");
    QTest::addColumn<double>("settingsRate");
    QTest::addColumn<bool>("billable");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("revenue");

    // Two hours each.
    QTest::addRow("entry rate first")
        << u"100"_s << u"80"_s << u"60"_s << 40.0 << true << QString() << u"200"_s;
    QTest::addRow("then the project's")
        << QString() << u"80"_s << u"60"_s << 40.0 << true << QString() << u"160"_s;
    QTest::addRow("then the client's")
        << QString() << QString() << u"60"_s << 40.0 << true << QString() << u"120"_s;
    QTest::addRow("then the setting")
        << QString() << QString() << QString() << 40.0 << true << QString() << u"80"_s;
    QTest::addRow("no rate anywhere")
        << QString() << QString() << QString() << 0.0 << true << QString() << u"0"_s;
    QTest::addRow("paid still counts")
        << u"50"_s << QString() << QString() << 0.0 << true << u"paid"_s << u"100"_s;
    QTest::addRow("invoiced still counts")
        << u"50"_s << QString() << QString() << 0.0 << true << u"invoiced"_s << u"100"_s;
    QTest::addRow("marked non-billable")
        << u"50"_s << QString() << QString() << 0.0 << true << u"nonBillable"_s << u"0"_s;
    QTest::addRow("not billable") << u"50"_s << QString() << QString() << 0.0 << false << QString() << u"0"_s;
    QTest::addRow("cents stay exact")
        << u"85.55"_s << QString() << QString() << 0.0 << true << QString() << u"171.1"_s;
}

void ClientFiguresTest::revenueRules()
{
    QFETCH(QString, entryRate);
    QFETCH(QString, projectRate);
    QFETCH(QString, clientRate);
    QFETCH(double, settingsRate);
    QFETCH(bool, billable);
    QFETCH(QString, status);
    QFETCH(QString, revenue);

    ClientsFigureFixture f;
    f.settings.setValue(u"defaultHourlyRate"_s, settingsRate);
    const auto rate
        = [](const QString &text) { return text.isEmpty() ? std::nullopt : Decimal::fromString(text); };
    Client *client = f.client(u"Acme"_s, rate(clientRate));
    TaskItem *task = f.task(u"Build"_s, f.project(u"Site"_s, client, rate(projectRate)));
    const QDateTime now = QDateTime::fromString(u"2026-05-10T12:00:00Z"_s, Qt::ISODate);
    f.entry(task, now.addDays(-3), 7200, billable, status.isEmpty() ? std::nullopt : std::optional(status),
        rate(entryRate));

    const ClientDashboardStats stats = ClientDashboardStatsService(f.context(), f.settings, f.workspaceId)
                                           .computeStats(*client, now, QTimeZone::utc());
    QCOMPARE(stats.billableRevenue, *Decimal::fromString(revenue));
    QCOMPARE(stats.totalHours, 2.0);
    QCOMPARE(stats.currencyCode, u"USD"_s);
}

void ClientFiguresTest::statsPerProjectAndRunningEntries()
{
    ClientsFigureFixture f;
    const QDateTime now = QDateTime::fromString(u"2026-05-10T12:00:00Z"_s, Qt::ISODate);
    Client *client = f.client(u"Acme"_s);
    Project *site = f.project(u"Site"_s, client, money("50"));
    Project *old = f.project(u"Old"_s, client, money("50"), true);
    Project *empty = f.project(u"Empty"_s, client);
    f.task(u"Zero estimate"_s, empty, 0.0);
    f.task(u"No estimate"_s, empty);
    TaskItem *build = f.task(u"Build"_s, site, 3.5);
    f.task(u"Test"_s, site, 1.5);
    // Running for two hours, and an archived project's entry that counts nowhere.
    f.entry(build, now.addSecs(-7200), -1);
    f.entry(f.task(u"Legacy"_s, old), now.addDays(-1), 3600);

    const ClientDashboardStats stats = ClientDashboardStatsService(f.context(), f.settings, f.workspaceId)
                                           .computeStats(*client, now, QTimeZone::utc());
    QCOMPARE(stats.totalHours, 2.0);
    QCOMPARE(stats.billableRevenue, money("100"));
    QCOMPARE(stats.projectProgresses.size(), 2);
    QCOMPARE(stats.projectProgresses.at(0).projectName, u"Site"_s);
    QCOMPARE(stats.projectProgresses.at(0).estimatedHours, std::optional(5.0));
    QCOMPARE(stats.projectProgresses.at(0).actualHours, 2.0);
    // An estimate of 0 makes the sum present.
    QCOMPARE(stats.projectProgresses.at(1).estimatedHours, std::optional(0.0));
    QCOMPARE(stats.dailyHours.size(), 30);
    QCOMPARE(stats.dailyHours.last().hours, 2.0);
    QCOMPARE(stats.amountInvoiced, Decimal());
    QCOMPARE(stats.outstandingBalance, Decimal());

    // A client without projects: zeros and 30 empty days.
    const ClientDashboardStats none = ClientDashboardStatsService(f.context(), f.settings, f.workspaceId)
                                          .computeStats(*f.client(u"Idle"_s), now, QTimeZone::utc());
    QCOMPARE(none.totalHours, 0.0);
    QVERIFY(none.projectProgresses.isEmpty());
    QCOMPARE(none.dailyHours.size(), 30);
}

void ClientFiguresTest::thirtyDaysAcrossAClockChange_data()
{
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<QString>("nowLocal");
    // Berlin moves its clocks on 29 March 2026, Los Angeles on 8 March: both inside the window.
    QTest::addRow("east of UTC") << QTimeZone("Europe/Berlin") << u"2026-03-30T09:00:00"_s;
    QTest::addRow("west of UTC") << QTimeZone("America/Los_Angeles") << u"2026-03-20T09:00:00"_s;
}

void ClientFiguresTest::thirtyDaysAcrossAClockChange()
{
    QFETCH(QTimeZone, zone);
    QFETCH(QString, nowLocal);
    ClientsFigureFixture f;
    const QDateTime now = at(nowLocal, zone);
    Client *client = f.client(u"Acme"_s);
    TaskItem *task = f.task(u"Build"_s, f.project(u"Site"_s, client));
    const QDate today = now.date();
    // Yesterday 23:00 to today 01:00: two hours, all on yesterday.
    f.entry(task, QDateTime(today.addDays(-1), QTime(23, 0), zone), 7200);
    // Just after midnight 29 days ago (the first row), and just before it (no row).
    f.entry(task, QDateTime(today.addDays(-29), QTime(0, 30), zone), 1800);
    f.entry(task, QDateTime(today.addDays(-30), QTime(23, 30), zone), 3600);
    // Every day from the 29th back: one hour at noon, whatever the day's length.
    for (int back = 2; back <= 28; back += 2)
        f.entry(task, QDateTime(today.addDays(-back), QTime(12, 0), zone), 3600);

    const ClientDashboardStats stats = ClientDashboardStatsService(f.context(), f.settings, f.workspaceId)
                                           .computeStats(*client, now, zone);
    QCOMPARE(stats.dailyHours.size(), 30);
    QCOMPARE(stats.dailyHours.first().day, today.addDays(-29));
    QCOMPARE(stats.dailyHours.first().hours, 0.5);
    QCOMPARE(stats.dailyHours.last().day, today);
    QCOMPARE(stats.dailyHours.last().hours, 0.0);
    QCOMPARE(stats.dailyHours.at(28).hours, 2.0);
    for (int back = 2; back <= 28; back += 2)
        QCOMPARE(stats.dailyHours.at(29 - back).hours, 1.0);
    // The entry before the window still counts in the total.
    QCOMPARE(stats.totalHours, 2.0 + 0.5 + 1.0 + 14.0);

    // The list's sparkline is the same routine over 18 days.
    const ClientMetricsById metrics = ClientMetrics::compute(f.context(), f.workspaceId, false, now, zone);
    const QList<DayHours> spark = metrics.value(client->id()).activitySparkline;
    QCOMPARE(spark.size(), 18);
    QCOMPARE(spark.last().day, today);
    QCOMPARE(spark.at(16).hours, 2.0);
}

void ClientFiguresTest::rowMetrics()
{
    ClientsFigureFixture f;
    const QDateTime now = QDateTime::fromString(u"2026-05-10T12:00:00Z"_s, Qt::ISODate);
    Client *acme = f.client(u"Acme"_s);
    Project *site = f.project(u"Site"_s, acme);
    Project *old = f.project(u"Old"_s, acme, std::nullopt, true);
    TaskItem *build = f.task(u"Build"_s, site);
    f.task(u"Done"_s, site)->setArchived(true);
    f.task(u"Legacy"_s, old);
    f.entry(build, now.addDays(-2), 3600);
    Client *other = f.client(u"Elsewhere"_s);
    other->setWorkspaceId(QUuid::createUuid());
    f.project(u"Foreign"_s, other)->setWorkspaceId(other->workspaceId());

    ClientMetricsById metrics
        = ClientMetrics::compute(f.context(), f.workspaceId, false, now, QTimeZone::utc());
    ClientRowMetrics row = metrics.value(acme->id());
    QCOMPARE(row.projectIds, QList<QUuid>({site->id()}));
    QCOMPARE(row.taskCount, 1);
    QCOMPARE(row.freshnessDate, now.addDays(-2));
    QCOMPARE(row.activitySparkline.size(), 18);
    // Every client of the store has metrics; another workspace's projects are not listed.
    QVERIFY(metrics.contains(other->id()));
    QVERIFY(metrics.value(other->id()).projectIds.isEmpty());
    QCOMPARE(metrics.value(other->id()).freshnessDate, other->updatedAt());

    // Archived projects shown: listed (name order), their live tasks counted.
    row = ClientMetrics::compute(f.context(), f.workspaceId, true, now, QTimeZone::utc()).value(acme->id());
    QCOMPARE(row.projectIds, QList<QUuid>({old->id(), site->id()}));
    QCOMPARE(row.taskCount, 2);

    // No workspace: no projects, no tasks, 18 quiet days.
    row = ClientMetrics::compute(f.context(), std::nullopt, false, now, QTimeZone::utc()).value(acme->id());
    QVERIFY(row.projectIds.isEmpty());
    QCOMPARE(row.taskCount, 0);
    QCOMPARE(row.activitySparkline.size(), 18);
    QCOMPARE(row.freshnessDate, acme->updatedAt());
}

void ClientFiguresTest::listOrderAndSearch()
{
    ClientsFigureFixture f;
    const QDateTime now = QDateTime::fromString(u"2026-05-10T12:00:00Z"_s, Qt::ISODate);
    for (const QString &name : {u"Client 10"_s, u"client b"_s, u"Client 2"_s, u"Client A"_s})
        f.client(name);
    Client *archived = f.client(u"Zeta"_s);
    archived->setArchived(true);
    Client *fresh = f.client(u"Beta"_s);
    f.entry(f.task(u"T"_s, f.project(u"P"_s, fresh)), now.addSecs(-60), 30);
    const ClientMetricsById metrics
        = ClientMetrics::compute(f.context(), f.workspaceId, false, now, QTimeZone::utc());
    const std::vector<Client *> all = f.context().fetch<Client>();

    const auto visible = [&](const QString &sort, const QString &search, bool showArchived = false) {
        return names(ClientOrder::visibleClients(all, f.workspaceId, showArchived, search, sort, metrics));
    };
    QCOMPARE(visible(u"alphabetical"_s, QString()),
        QStringList({u"Beta"_s, u"Client 2"_s, u"Client 10"_s, u"Client A"_s, u"client b"_s}));
    // Anything but "freshness" is A–Z; equal dates fall back to names.
    QCOMPARE(visible(u"garbled"_s, QString()), visible(u"alphabetical"_s, QString()));
    QCOMPARE(visible(u"freshness"_s, QString()),
        QStringList({u"Beta"_s, u"Client 2"_s, u"Client 10"_s, u"Client A"_s, u"client b"_s}));
    QCOMPARE(visible(u"alphabetical"_s, u"  CLIENT \n"_s),
        QStringList({u"Client 2"_s, u"Client 10"_s, u"Client A"_s, u"client b"_s}));
    QCOMPARE(visible(u"alphabetical"_s, u"zet"_s), QStringList());
    QCOMPARE(visible(u"alphabetical"_s, u"zet"_s, true), QStringList({u"Zeta"_s}));
    QVERIFY(
        ClientOrder::visibleClients(all, std::nullopt, true, QString(), u"alphabetical"_s, metrics).empty());
    QCOMPARE(ClientOrder::sortModeFromRaw(u"freshness"_s), std::optional(ClientSortMode::Freshness));
    QCOMPARE(ClientOrder::sortModeFromRaw(u"Freshness"_s), std::nullopt);
    QCOMPARE(ClientOrder::label(ClientSortMode::Alphabetical).toUtf8().size(), 5);
}

void ClientFiguresTest::projectCardsForOwnersAndMembers()
{
    ClientsFigureFixture f;
    const QDateTime now = QDateTime::fromString(u"2026-05-10T12:00:00Z"_s, Qt::ISODate);
    Client *client = f.client(u"Acme"_s);
    Project *site = f.project(u"Site"_s, client, money("85.5"));
    TaskItem *task = f.task(u"Build"_s, site, 1.0);
    f.entry(task, now.addSecs(-90 * 60), 90 * 60);
    const ClientDashboardStats stats = ClientDashboardStatsService(f.context(), f.settings, f.workspaceId)
                                           .computeStats(*client, now, QTimeZone::utc());

    // Over the estimate: a full red bar; the rate in the workspace's currency.
    ClientProjectCard card = ClientDetailContents::projectCard(
        *site, &stats, true, u"EUR"_s, now, QTimeZone::utc(), QLocale::c());
    QCOMPARE(card.taskChip, u"1 task"_s);
    QCOMPARE(card.trackedChip, u"1.5h tracked"_s);
    QCOMPARE(card.estimateChip, u"1.0h est."_s);
    QCOMPARE(card.rateChip, u"€85.5/hr"_s);
    QVERIFY(card.showsBudget);
    QCOMPARE(card.budgetFraction, 1.0);
    QVERIFY(card.isOverBudget);
    QCOMPARE(card.sparkline.size(), 21);

    // A member sees neither estimate, rate nor budget.
    card = ClientDetailContents::projectCard(
        *site, &stats, false, u"USD"_s, now, QTimeZone::utc(), QLocale::c());
    QVERIFY(card.estimateChip.isEmpty() && card.rateChip.isEmpty() && !card.showsBudget);

    // Without statistics: local hours (a running entry up to now), no estimate.
    f.entry(task, now.addSecs(-1800), -1);
    card = ClientDetailContents::projectCard(
        *site, nullptr, true, u"USD"_s, now, QTimeZone::utc(), QLocale::c());
    QCOMPARE(card.trackedChip, u"2.0h tracked"_s);
    QVERIFY(card.estimateChip.isEmpty() && !card.showsBudget);
    QCOMPARE(card.rateChip, u"$85.5/hr"_s);

    // An estimate of 0: its chip, no bar.
    task->setEstimatedHours(0.0);
    const ClientDashboardStats zero = ClientDashboardStatsService(f.context(), f.settings, f.workspaceId)
                                          .computeStats(*client, now, QTimeZone::utc());
    card = ClientDetailContents::projectCard(
        *site, &zero, true, u"USD"_s, now, QTimeZone::utc(), QLocale::c());
    QCOMPARE(card.estimateChip, u"0.0h est."_s);
    QVERIFY(!card.showsBudget);

    // The stats panel: a member has the one hours tile; the bars take the first active colour.
    QCOMPARE(ClientDetailContents::statTiles(zero, false, QLocale::c()).size(), 1);
    QCOMPARE(ClientDetailContents::statTiles(zero, true, QLocale::c()).size(), 4);
    QCOMPARE(ClientDetailContents::chartBarColorHex(*client), u"#FF9500"_s);
    site->setArchived(true);
    QCOMPARE(ClientDetailContents::chartBarColorHex(*client), u"#007AFF"_s);
}

void ClientFiguresTest::aClientsTotalsWaitForEveryEntryOfALaunch()
{
    // A launch reads the entries of years after its first screen: a client's totals read then are
    // those of every entry, never of the recent ones alone.
    ClientsFigureFixture f;
    const QString path = f.dir.filePath(u"years.store"_s);
    const std::vector<const Entity *> types = f.store->entities();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    f.store = ModelContainer::open(StoreConfiguration::file(path), types);
    TaskItem *task = f.task(u"Build"_s, f.project(u"Site"_s, f.client(u"Acme"_s), money("50")));
    for (int day = 0; day < 23; ++day) {
        TimeEntry *entry = day < 20 ? f.entry(task, now.addDays(-300 - day), 3600)
                                    : f.entry(task, now.addDays(20 - day), 1800);
        entry->setWorkspaceId(f.workspaceId);
    }
    f.context().save(u"years"_s);
    f.store.reset();

    StoreConfiguration phased = StoreConfiguration::file(path);
    phased.phases = StoreLoadPhases {.recent = &TimeEntry::entity(),
        .recentWhere = TimeEntry::readFirstWhere(),
        .since = now.addDays(-42).toMSecsSinceEpoch(),
        .minimumRows = 0};
    f.store = ModelContainer::open(phased, types);
    QVERIFY(!f.context().isWhole());
    const Client *client = f.context().fetch<Client>().front();
    const ClientDashboardStats stats = ClientDashboardStatsService(f.context(), f.settings, f.workspaceId)
                                           .computeStats(*client, now, QTimeZone::utc());
    QCOMPARE(stats.totalHours, 21.5);
    QCOMPARE(stats.billableRevenue, money("1075"));
    QVERIFY(f.context().isWhole());
}

QTEST_GUILESS_MAIN(ClientFiguresTest)
#include "tst_clientfigures.moc"
