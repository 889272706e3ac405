// The clients screen's model against the local backend: archive toggles written through on- and
// offline, deletion only of a client the backend does not hold (its projects moved to
// "Unassigned"), the arrow keys over the visible list, navigation and new-client requests, the
// inspector's editors, and statistics of a client no longer shown dropped.
#include "ClientsScreenFixture.h"
#include "EventLoopWaits.h"
#include "clients/ClientInsightsService.h"
#include "clients/views/ClientCardTexts.h"
#include "clients/views/ClientDetailModel.h"
#include "clients/views/ClientListModel.h"
#include "clients/views/ClientsInspectorModel.h"
#include "kit/charts/BarChartModel.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/ClientsProjectNavigationTarget.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString idText(const Client *client)
{
    return client->id().toString(QUuid::WithoutBraces);
}

QStringList rowNames(const ClientsViewModel &screen)
{
    QStringList names;
    for (const ClientListRow &row : screen.clients()->rows())
        names.append(row.name);
    return names;
}

} // namespace

class ClientsScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void archiveTogglesWriteThroughOnAndOffline();
    void deleteMovesProjectsToUnassigned_data();
    void deleteMovesProjectsToUnassigned();
    void syncedClientsAreArchivedNotDeleted();
    void arrowKeysWalkTheVisibleList();
    void requestsAndTheInspector();
    void statisticsOfAClientNoLongerShownAreDropped();
    void theHoursAxisReadsInWholeUnits_data();
    void theHoursAxisReadsInWholeUnits();
    void shownItCountsEntriesSavedSinceItWasMade();
    void eachRowsSparklineShowsItsOwnDays();
};

void ClientsScreenTest::theHoursAxisReadsInWholeUnits_data()
{
    QTest::addColumn<double>("largest");
    QTest::addColumn<QStringList>("marks");
    QTest::addRow("seconds only") << 20.0 / 3600 << QStringList {u"0.0h"_s, u"0.5h"_s, u"1.0h"_s};
    QTest::addRow("half an hour") << 0.5 << QStringList {u"0.0h"_s, u"0.5h"_s, u"1.0h"_s};
    QTest::addRow("a long day") << 7.3 << QStringList {u"0h"_s, u"2h"_s, u"4h"_s, u"6h"_s, u"8h"_s};
}

void ClientsScreenTest::theHoursAxisReadsInWholeUnits()
{
    QFETCH(double, largest);
    QFETCH(QStringList, marks);
    ClientDetailModel detail;
    ClientDetailContent content;
    content.showsHoursChart = true;
    content.hoursBars = {ChartBar {.value = largest / 2}, ChartBar {.value = largest}};
    detail.setContent(content);
    QStringList texts;
    for (const QVariant &mark : detail.hoursChart()->marks())
        texts.append(mark.toMap().value(u"text"_s).toString());
    QCOMPARE(texts, marks);
}

void ClientsScreenTest::archiveTogglesWriteThroughOnAndOffline()
{
    ClientsScreenFixture f;
    f.signIn();
    Client *acme = f.addClient(u"Acme"_s);
    Project *site = f.addProject(u"Website"_s, acme);
    awaitBlocking(f.sync->createProject(*site));
    auto screen = f.screen();
    screen->selectClient(idText(acme));

    // Online: the flag reaches the backend; the archived client leaves the list and the detail.
    screen->toggleClientArchived(idText(acme));
    QVERIFY(acme->isArchived());
    QVERIFY(!screen->selectedClient());
    QVERIFY(rowNames(*screen).isEmpty());
    QTRY_COMPARE(f.backendRow(u"clients"_s, u"is_archived"_s, *acme->supabaseId()).value(0).toInt(), 1);
    QTRY_VERIFY(!acme->needsSync());
    screen->setShowArchivedClients(true);
    QCOMPARE(rowNames(*screen), QStringList({u"Acme"_s}));
    QVERIFY(screen->clients()->rows().first().isArchived);

    // Offline: the change stays pending and goes with the next pass.
    const quint16 port = f.auth.backend().url().port();
    f.auth.backend().stop();
    screen->toggleClientArchived(idText(acme));
    screen->selectClient(idText(acme));
    screen->toggleProjectArchived(site->id().toString(QUuid::WithoutBraces));
    // The pushes tried and failed.
    QVERIFY(EventLoopWaits::settleNetwork(*f.auth.client().network()));
    QVERIFY(!acme->isArchived() && acme->needsSync());
    QVERIFY(site->isArchived() && site->needsSync());
    QCOMPARE(site->updatedAt(), f.auth.clock().now());
    QVERIFY(f.auth.backend().listen(port));
    awaitBlocking(f.sync->sync());
    QTRY_COMPARE(f.backendRow(u"clients"_s, u"is_archived"_s, *acme->supabaseId()).value(0).toInt(), 0);
    QCOMPARE(f.backendRow(u"projects"_s, u"is_archived"_s, *site->supabaseId()).value(0).toInt(), 1);
    QVERIFY(!acme->needsSync() && !site->needsSync());
    // The archived project's card is gone until archived projects show.
    QVERIFY(screen->detail()->content().cards.isEmpty());
    screen->setShowArchivedProjects(true);
    QCOMPARE(screen->detail()->content().cards.size(), 1);
}

void ClientsScreenTest::deleteMovesProjectsToUnassigned_data()
{
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QList<bool>>("othersSynced");
    QTest::addColumn<int>("target");

    // Other clients of the workspace; which receives the projects (-1: none).
    QTest::addRow("no Unassigned") << QStringList({u"Beta"_s}) << QList<bool>({false}) << -1;
    QTest::addRow("local exact name first")
        << QStringList({u"unassigned"_s, u"Unassigned"_s}) << QList<bool>({true, false}) << 1;
    QTest::addRow("synced in capitals") << QStringList({u"UNASSIGNED"_s}) << QList<bool>({true}) << 0;
    QTest::addRow("synced exact is only a second choice")
        << QStringList({u"Unassigned"_s, u"unassigned"_s}) << QList<bool>({true, true}) << 0;
}

void ClientsScreenTest::deleteMovesProjectsToUnassigned()
{
    QFETCH(QStringList, others);
    QFETCH(QList<bool>, othersSynced);
    QFETCH(int, target);
    ClientsScreenFixture f;
    f.signIn();
    Client *doomed = f.addClient(u"Doomed"_s);
    Project *live = f.addProject(u"Live"_s, doomed);
    Project *old = f.addProject(u"Old"_s, doomed);
    old->setArchived(true);
    TaskItem *task = f.addTask(u"Keep me"_s, live);
    f.addClient(u"Unassigned"_s)->setWorkspaceId(QUuid::createUuid());
    std::vector<Client *> candidates;
    for (qsizetype i = 0; i < others.size(); ++i) {
        Client *other = f.addClient(others.at(i));
        if (othersSynced.at(i))
            other->setSupabaseId(QUuid::createUuid());
        candidates.push_back(other);
    }
    f.context().save(u"fixture"_s);
    auto screen = f.screen();
    screen->selectClient(idText(doomed));

    screen->requestDeleteClient(idText(doomed));
    QVERIFY(screen->showDeleteConfirm());
    // Only the projects shown are counted; all of them move.
    QCOMPARE(screen->deleteMessage(),
        u"\"Doomed\" has 1 project(s). Deleting it will reassign projects to the Unassigned client."_s);
    screen->confirmDelete();
    QVERIFY(!screen->showDeleteConfirm());
    QVERIFY(!screen->selectedClient());
    QVERIFY(!f.context().find<Client>(doomed->id()));
    Client *expected = target < 0 ? nullptr : candidates.at(size_t(target));
    QCOMPARE(live->client(), expected);
    QCOMPARE(old->client(), expected);
    QVERIFY(f.context().find<TaskItem>(task->id()));
}

void ClientsScreenTest::syncedClientsAreArchivedNotDeleted()
{
    ClientsScreenFixture f;
    f.signIn();
    Client *synced = f.addClient(u"Synced"_s);
    awaitBlocking(f.sync->createClient(*synced));
    Client *local = f.addClient(u"Local"_s);
    auto screen = f.screen();
    QCOMPARE(rowNames(*screen), QStringList({u"Local"_s, u"Synced"_s}));
    QVERIFY(screen->clients()->rows().at(0).canDelete);
    QVERIFY(!screen->clients()->rows().at(1).canDelete);
    screen->requestDeleteClient(idText(synced));
    QVERIFY(!screen->showDeleteConfirm());

    // A member manages nothing: no delete, no archive.
    ClientsScreenFixture member;
    member.signIn(EditorFixture::boEmail);
    Client *theirs = member.addClient(u"Theirs"_s);
    auto memberScreen = member.screen();
    QVERIFY(!memberScreen->canManage());
    QVERIFY(!memberScreen->clients()->rows().first().canDelete);
    memberScreen->toggleClientArchived(idText(theirs));
    memberScreen->requestDeleteClient(idText(theirs));
    QVERIFY(!theirs->isArchived() && !memberScreen->showDeleteConfirm());
    QCOMPARE(memberScreen->emptyText().section(u'\n', 1), u"Ask an owner or admin to create one."_s);
    Q_UNUSED(local);
}

void ClientsScreenTest::arrowKeysWalkTheVisibleList()
{
    ClientsScreenFixture f;
    f.signIn();
    Client *a = f.addClient(u"Alpha"_s);
    Client *b = f.addClient(u"Beta"_s);
    Client *c = f.addClient(u"Gamma"_s);
    auto screen = f.screen();
    QVERIFY(!screen->handleListKey(Qt::Key_Left));
    QVERIFY(screen->handleListKey(Qt::Key_Down));
    QCOMPARE(screen->selectedClient(), a);
    screen->moveSelection(1);
    screen->moveSelection(1);
    QCOMPARE(screen->selectedClient(), c);
    screen->moveSelection(1);
    QCOMPARE(screen->selectedClient(), c);
    // A search that hides the selection: down takes the first match, up from nothing the last.
    screen->setSearchText(u"a"_s);
    screen->selectClient(idText(b));
    screen->setSearchText(u"mm"_s);
    screen->moveSelection(1);
    QCOMPARE(screen->selectedClient(), c);
    screen->setSearchText(QString());
    f.notifications.post(AppNotificationName::clientsProjectNavigationRequest,
        QVariant::fromValue(ClientsProjectNavigationTarget::clients()));
    QVERIFY(!screen->selectedClient());
    screen->moveSelection(-1);
    QCOMPARE(screen->selectedClient(), c);
}

void ClientsScreenTest::requestsAndTheInspector()
{
    ClientsScreenFixture f;
    f.signIn(EditorFixture::boEmail);
    Client *acme = f.addClient(u"Acme"_s);
    Project *site = f.addProject(u"Website"_s, acme);
    auto screen = f.screen();
    // A member's new-client request does nothing.
    f.notifications.post(AppNotificationName::requestNewClient);
    QVERIFY(!screen->inspector()->isOpen());

    ClientsScreenFixture owner;
    owner.signIn();
    Client *beta = owner.addClient(u"Beta"_s);
    Project *betaSite = owner.addProject(u"Site"_s, beta);
    auto ownerScreen = owner.screen();
    owner.notifications.post(AppNotificationName::requestNewClient);
    QCOMPARE(ownerScreen->inspector()->requestId(), u"client-create"_s);
    QVERIFY(ownerScreen->inspector()->clientEditor());
    ownerScreen->selectClient(idText(beta));
    ownerScreen->addProject();
    QCOMPARE(ownerScreen->inspector()->requestId(),
        u"project-create-"_s + beta->id().toString(QUuid::WithoutBraces).toUpper());
    QVERIFY(!ownerScreen->inspector()->clientEditor() && ownerScreen->inspector()->projectEditor());
    ownerScreen->editProject(betaSite->id().toString(QUuid::WithoutBraces));
    QCOMPARE(ownerScreen->inspector()->requestId(),
        u"project-edit-"_s + betaSite->id().toString(QUuid::WithoutBraces).toUpper());
    ownerScreen->inspector()->close();
    QVERIFY(!ownerScreen->inspector()->isOpen());

    // Navigation: a client by id (an unknown id keeps the selection), a project shows its client.
    ownerScreen->setSearchText(u"zz"_s);
    owner.notifications.post(AppNotificationName::clientsProjectNavigationRequest,
        QVariant::fromValue(ClientsProjectNavigationTarget::client(QUuid::createUuid())));
    QCOMPARE(ownerScreen->selectedClient(), beta);
    QCOMPARE(ownerScreen->searchText(), u"zz"_s);
    ownerScreen->selectClient(QString());
    owner.notifications.post(AppNotificationName::clientsProjectNavigationRequest,
        QVariant::fromValue(ClientsProjectNavigationTarget::project(betaSite->id())));
    QCOMPARE(ownerScreen->selectedClient(), beta);
    QVERIFY(ownerScreen->searchText().isEmpty());
    QCOMPARE(owner.auth.settings().text(u"clientsBreadcrumbProject"_s).value_or(QString()), QString());

    // An open page names its project in the breadcrumb, and a rename shows there at once.
    ownerScreen->openProject(betaSite->id().toString(QUuid::WithoutBraces));
    QCOMPARE(owner.auth.settings().text(u"clientsBreadcrumbProject"_s).value_or(QString()), u"Site"_s);
    betaSite->setName(u"Storefront"_s);
    beta->setName(u"Beta Labs"_s);
    owner.context().save(u"rename"_s);
    QCOMPARE(owner.auth.settings().text(u"clientsBreadcrumbProject"_s).value_or(QString()), u"Storefront"_s);
    QCOMPARE(owner.auth.settings().text(u"clientsBreadcrumbClient"_s).value_or(QString()), u"Beta Labs"_s);
    ownerScreen->closeProject();
    QCOMPARE(owner.auth.settings().text(u"clientsBreadcrumbProject"_s).value_or(QString()), QString());
    Q_UNUSED(site);
}

// The row metrics are worked out once for a screen made and shown at once; entries saved since
// (they alone do not refresh the rows) count when it shows again.
void ClientsScreenTest::shownItCountsEntriesSavedSinceItWasMade()
{
    ClientsScreenFixture f;
    f.signIn();
    Client *acme = f.addClient(u"Acme"_s);
    TaskItem *build = f.addTask(u"Build"_s, f.addProject(u"Site"_s, acme));
    ClientsViewModel screen(f.services());
    const auto hoursYesterday = [&] {
        const QList<DayHours> days = screen.metrics().value(acme->id()).activitySparkline;
        return days.size() >= 2 ? days.at(days.size() - 2).hours : -1.0;
    };
    screen.screenShown();
    QCOMPARE(hoursYesterday(), 0.0);
    f.track(build, 1, 2.0);
    screen.screenShown();
    QCOMPARE(hoursYesterday(), 2.0);
}

// The rows share one window of days and one text per day: neither carries a client's hours into
// another's bars or tooltips.
void ClientsScreenTest::eachRowsSparklineShowsItsOwnDays()
{
    ClientsScreenFixture f;
    f.signIn();
    Client *acme = f.addClient(u"Acme"_s);
    Client *bolt = f.addClient(u"Bolt"_s);
    f.track(f.addTask(u"Build"_s, f.addProject(u"Site"_s, acme)), 1, 2.0);
    TaskItem *audit = f.addTask(u"Audit"_s, f.addProject(u"Books"_s, bolt));
    f.track(audit, 3, 1.5);
    f.track(audit, 3, 0.5);
    ClientsViewModel screen(f.services());
    screen.screenShown();
    const QDate today = f.auth.clock().now().date();
    const auto expected = [&](QHash<int, double> hoursByDaysAgo) {
        QStringList tips;
        for (int back = ClientRowMetrics::sparklineDays - 1; back >= 0; --back)
            tips.append(ClientCardTexts::dayToolTip(today.addDays(-back), hoursByDaysAgo.value(back)));
        return tips;
    };
    const auto shown = [&](const Client *client) {
        const int row = screen.clients()->rowOf(client->id());
        const auto *bars = screen.clients()
                               ->data(screen.clients()->index(row), ClientListModel::SparklineRole)
                               .value<BarChartModel *>();
        QStringList tips;
        for (const ChartBar &bar : bars->bars())
            tips.append(bar.toolTip);
        return tips;
    };
    QCOMPARE(shown(acme), expected({{1, 2.0}}));
    QCOMPARE(shown(bolt), expected({{3, 2.0}}));
}

void ClientsScreenTest::statisticsOfAClientNoLongerShownAreDropped()
{
    ClientsScreenFixture f;
    f.signIn();
    Client *acme = f.addClient(u"Acme"_s);
    f.track(f.addTask(u"Build"_s, f.addProject(u"Site"_s, acme)), 1, 3.0);
    Client *beta = f.addClient(u"Beta"_s);
    f.track(f.addTask(u"Run"_s, f.addProject(u"Ops"_s, beta)), 2, 1.5);
    auto screen = f.screen();

    screen->selectClient(idText(acme));
    QVERIFY(screen->isStatsLoading());
    QCOMPARE(screen->detail()->statsState(), u"loading"_s);
    screen->selectClient(idText(beta));
    QTRY_VERIFY(!screen->isStatsLoading());
    QCOMPARE(screen->clientStats()->totalHours, 1.5);
    EventLoopWaits::runDueEvents(); // the first client's computation was due on the same turn
    QCOMPARE(screen->clientStats()->totalHours, 1.5);
    QCOMPARE(screen->detail()->statsState(), u"loaded"_s);
    QVERIFY(screen->detail()->showsHoursChart());
    QCOMPARE(screen->detail()->hoursTotalText(), u"1.5h total"_s);
    // Neither client is on the backend: no insight is asked for.
    QCOMPARE(screen->insights()->insightsState(), ClientInsightsState::idle());
    QVERIFY(!screen->showsInsights());
}

QTEST_GUILESS_MAIN(ClientsScreenTest)
#include "tst_clientsscreen.moc"
