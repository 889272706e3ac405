// The Clients screen as a person meets it, offscreen, light and dark: the empty list (owner and
// member), the cards with an archived client, the detail loading and loaded with its charts and
// insight, the insight's error card, a member's detail, project cards with a red budget bar, the
// inspector and a narrow window, a client made while another one shows; the arrow keys from the
// search field and not from the editor.
// Screenshots land in the build folder for a look by eye; any QML warning fails.
#include "ClientsScreenFixture.h"
#include "FrameWaits.h"
#include "KitViewFixture.h"
#include "clients/ClientInsightsService.h"
#include "clients/views/ClientDetailModel.h"
#include "clients/views/ClientsInspectorModel.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray screenQml = "import Velto.Clients\n"
                             "ClientsView { id: view; focus: true }\n";

QString clientsScheme(bool dark)
{
    return dark ? u"dark"_s : u"light"_s;
}

/// Scrolls the client detail so the named item is at its top.
void scrollDetailTo(QQuickView &view, const QString &name)
{
    QQuickItem *scroll = KitViewFixture::item(view, u"clientDetailScroll"_s);
    QQuickItem *target = KitViewFixture::item(view, name);
    auto *flick = scroll ? scroll->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!flick || !target)
        return;
    const qreal y = target->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF()).y();
    const qreal most = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
    flick->setProperty("contentY", std::min(most, std::max(0.0, y - 12)));
}

ClientsViewModel *screenOf(QQuickView &view)
{
    return view.rootObject()->property("screen").value<ClientsViewModel *>();
}

} // namespace

class ClientsViewsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ClientsScreenFixture> f;
    KitViewFixture kit;

    std::unique_ptr<QQuickView> show(QSize size = QSize(980, 640))
    {
        return kit.show(
            screenQml, size, {{u"environment"_s, QVariant::fromValue(f->clientsEnvironment.get())}});
    }

    /// Northwind's clients: one with two projects and a month of hours, an archived one, and an
    /// idle one.
    Client *populate()
    {
        Client *acme = f->addClient(u"Acme Studio"_s, u"#FF9500"_s);
        Project *site = f->addProject(u"Website redesign"_s, acme, u"#34C759"_s);
        site->setDefaultRate(Decimal::fromString(u"85.5"));
        Project *app = f->addProject(u"Mobile app"_s, acme, u"#5856D6"_s);
        TaskItem *home = f->addTask(u"Homepage"_s, site);
        home->setEstimatedHours(6.0);
        TaskItem *login = f->addTask(u"Login flow"_s, app);
        login->setEstimatedHours(40.0);
        for (int day = 0; day < 30; day += 3)
            f->track(day % 2 ? login : home, day, 0.5 + (day % 7) * 0.4);
        Client *old = f->addClient(u"Old Corp"_s);
        old->setArchived(true);
        f->addClient(u"Globex <b>Labs</b>"_s);
        f->context().save(u"fixture"_s);
        return acme;
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        f = std::make_unique<ClientsScreenFixture>();
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        f.reset();
    }

    void schemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void emptyLists_data() { schemes_data(); }
    void emptyLists()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        f->signIn();
        auto view = show();
        QVERIFY(view);
        QCOMPARE(KitViewFixture::item(*view, u"clientsEmptyText"_s)->property("text").toString(),
            u"No clients yet.\nClick Add Client to create one."_s);
        KitViewFixture::save(*view, u"clients-empty-owner-%1.png"_s.arg(clientsScheme(dark)));
    }

    void memberSeesNoManagement_data() { schemes_data(); }
    void memberSeesNoManagement()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        f->signIn(EditorFixture::boEmail);
        auto empty = show();
        QVERIFY(empty);
        QCOMPARE(KitViewFixture::item(*empty, u"clientsEmptyText"_s)->property("text").toString(),
            u"No clients yet.\nAsk an owner or admin to create one."_s);
        KitViewFixture::save(*empty, u"clients-empty-member-%1.png"_s.arg(clientsScheme(dark)));
        empty.reset();

        Client *acme = populate();
        auto view = show();
        ClientsViewModel *screen = screenOf(*view);
        screen->selectClient(acme->id().toString(QUuid::WithoutBraces));
        QTRY_COMPARE(screen->detail()->statsState(), u"loaded"_s);
        QVERIFY(!KitViewFixture::item(*view, u"editClientButton"_s)->isVisible());
        QVERIFY(!KitViewFixture::item(*view, u"addProjectButton"_s)->isVisible());
        QVERIFY(!KitViewFixture::item(*view, u"budgetBar"_s)->isVisible());
        KitViewFixture::save(*view, u"clients-member-detail-%1.png"_s.arg(clientsScheme(dark)));
    }

    void listAndDetail_data() { schemes_data(); }
    void listAndDetail()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        f->signIn();
        Client *acme = populate();
        auto view = show();
        QVERIFY(view);
        ClientsViewModel *screen = screenOf(*view);
        screen->setShowArchivedClients(true);
        // A name holding markup shows its characters.
        QTRY_VERIFY(KitViewFixture::item(*view, u"clientRow"_s));
        KitViewFixture::save(*view, u"clients-cards-%1.png"_s.arg(clientsScheme(dark)));

        screen->selectClient(acme->id().toString(QUuid::WithoutBraces));
        QCOMPARE(screen->detail()->statsState(), u"loading"_s);
        KitViewFixture::save(*view, u"clients-detail-loading-%1.png"_s.arg(clientsScheme(dark)));
        QTRY_COMPARE(screen->detail()->statsState(), u"loaded"_s);
        QVERIFY(KitViewFixture::item(*view, u"hoursChartCard"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"comparisonCard"_s)->isVisible());
        KitViewFixture::save(*view, u"clients-detail-loaded-%1.png"_s.arg(clientsScheme(dark)));

        // Scrolled to the project cards: the homepage's estimate is overrun, its bar red.
        scrollDetailTo(*view, u"projectGrid"_s);
        KitViewFixture::save(*view, u"clients-project-cards-%1.png"_s.arg(clientsScheme(dark)));

        screen->editClient(acme->id().toString(QUuid::WithoutBraces));
        QTRY_VERIFY(KitViewFixture::item(*view, u"clientEditor"_s));
        KitViewFixture::save(*view, u"clients-inspector-%1.png"_s.arg(clientsScheme(dark)));
    }

    // A client just made has no projects: its empty state spans the pane and centres its text and
    // its Add Project button on one line.
    void aClientWithoutProjectsCentresItsEmptyState_data() { schemes_data(); }
    void aClientWithoutProjectsCentresItsEmptyState()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        f->signIn();
        Client *fresh = f->addClient(u"Harbour Light Design"_s);
        f->context().save(u"fixture"_s);
        auto view = show();
        QVERIFY(view);
        screenOf(*view)->selectClient(fresh->id().toString(QUuid::WithoutBraces));
        QTRY_COMPARE(screenOf(*view)->detail()->statsState(), u"loaded"_s);
        QQuickItem *state = KitViewFixture::item(*view, u"projectsEmptyState"_s);
        QQuickItem *button = KitViewFixture::item(*view, u"emptyAddProjectButton"_s);
        QQuickItem *scroll = KitViewFixture::item(*view, u"clientDetailScroll"_s);
        QVERIFY(state && button && scroll);
        QVERIFY(button->isVisible());
        QCOMPARE(state->width(), scroll->property("availableWidth").toReal() - 40);
        const qreal centre = state->mapToScene(QPointF(state->width() / 2, 0)).x();
        QVERIFY(std::abs(button->mapToScene(QPointF(button->width() / 2, 0)).x() - centre) <= 1);
        scrollDetailTo(*view, u"projectsEmptyState"_s);
        KitViewFixture::save(*view, u"clients-new-client-empty-%1.png"_s.arg(clientsScheme(dark)));
    }

    void insightCards_data() { schemes_data(); }
    void insightCards()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        f->signIn();
        Client *acme = populate();
        awaitBlocking(f->sync->createClient(*acme));
        auto view = show();
        ClientsViewModel *screen = screenOf(*view);
        screen->selectClient(acme->id().toString(QUuid::WithoutBraces));
        QTRY_COMPARE(screen->insights()->insightsState().kind, ClientInsightsState::Kind::Loaded);
        QVERIFY(KitViewFixture::item(*view, u"aiInsightsSection"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"insightText"_s)->isVisible());
        scrollDetailTo(*view, u"comparisonCard"_s);
        KitViewFixture::save(*view, u"clients-insight-%1.png"_s.arg(clientsScheme(dark)));

        // The backend gone: a refresh ends in the error card, whose click retries.
        f->auth.backend().stop();
        screen->refreshInsights();
        QTRY_COMPARE(screen->insights()->insightsState().kind, ClientInsightsState::Kind::Error);
        QVERIFY(KitViewFixture::item(*view, u"insightError"_s)->isVisible());
        scrollDetailTo(*view, u"comparisonCard"_s);
        KitViewFixture::save(*view, u"clients-insight-error-%1.png"_s.arg(clientsScheme(dark)));
    }

    // A kept insight is marked once the client's work changed beneath it, until Refresh asks again.
    void anInsightWrittenBeforeANewProjectSaysSo()
    {
        f->signIn();
        Client *fresh = f->addClient(u"Fresh Co"_s);
        f->context().save(u"fixture"_s);
        awaitBlocking(f->sync->createClient(*fresh));
        auto view = show();
        ClientsViewModel *screen = screenOf(*view);
        screen->selectClient(fresh->id().toString(QUuid::WithoutBraces));
        QTRY_VERIFY(KitViewFixture::item(*view, u"insightText"_s)->isVisible());
        QVERIFY(KitViewFixture::item(*view, u"insightText"_s)
                    ->property("text")
                    .toString()
                    .contains(u"0 active projects"_s));
        QQuickItem *outdated = KitViewFixture::item(*view, u"insightOutdated"_s);
        QVERIFY(!outdated->isVisible());

        Project *site = f->addProject(u"Website"_s, fresh);
        f->context().save(u"fixture"_s);
        awaitBlocking(f->sync->createProject(*site));
        QTRY_VERIFY(outdated->isVisible());
        // Another client and back: the kept text, still marked.
        screen->selectClient(QString());
        screen->selectClient(fresh->id().toString(QUuid::WithoutBraces));
        QTRY_VERIFY(KitViewFixture::item(*view, u"insightOutdated"_s)->isVisible());
        outdated = KitViewFixture::item(*view, u"insightOutdated"_s);
        KitViewFixture::save(*view, u"clients-insight-outdated.png"_s);

        QSignalSpy asked(screen->insights(), &ClientInsightsService::requestStarted);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"refreshInsightsButton"_s));
        QCOMPARE(asked.size(), 1);
        QTRY_VERIFY(KitViewFixture::item(*view, u"insightText"_s)
                        ->property("text")
                        .toString()
                        .contains(u"1 active project"_s));
        QVERIFY(!outdated->isVisible());
    }

    // Create in the client editor shows the client just made.
    void aNewClientIsSelectedAfterCreate()
    {
        f->signIn();
        populate();
        auto view = show();
        ClientsViewModel *screen = screenOf(*view);
        screen->newClient();
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = KitViewFixture::find(view->contentItem(), u"nameField"_s)) && name->isVisible());
        name->forceActiveFocus();
        KitViewFixture::type(*view, u"Fresh Co"_s);
        KitViewFixture::click(*view, KitViewFixture::find(view->contentItem(), u"saveButton"_s));
        Client *fresh = nullptr;
        QTRY_VERIFY((fresh = [&]() -> Client * {
            const auto found
                = f->context().fetch<Client>({[](const Client &c) { return c.name() == u"Fresh Co"_s; }});
            return found.empty() ? nullptr : found.front();
        }()));
        QTRY_COMPARE(
            screen->property("selectedClientId").toString(), fresh->id().toString(QUuid::WithoutBraces));
    }

    // Create while another client's detail shows: the detail turns to the new client as the editor
    // closes and the pane widens, and the window goes on drawing.
    void aNewClientReplacesTheShownOne_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addRow("with projects and hours") << u"Acme Studio"_s;
        QTest::addRow("empty") << u"Globex <b>Labs</b>"_s;
    }
    void aNewClientReplacesTheShownOne()
    {
        QFETCH(QString, shown);
        f->signIn();
        populate();
        const auto named = [&](const QString &name) -> Client * {
            const auto found
                = f->context().fetch<Client>({[&](const Client &c) { return c.name() == name; }});
            return found.empty() ? nullptr : found.front();
        };
        auto view = show();
        ClientsViewModel *screen = screenOf(*view);
        screen->selectClient(named(shown)->id().toString(QUuid::WithoutBraces));
        QTRY_COMPARE(screen->detail()->statsState(), u"loaded"_s);
        QVERIFY(FrameWaits::waitForSettledFrame(*view));
        screen->newClient();
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = KitViewFixture::find(view->contentItem(), u"nameField"_s)) && name->isVisible());
        QVERIFY(FrameWaits::waitForSettledFrame(*view));
        name->forceActiveFocus();
        KitViewFixture::type(*view, u"Fresh Co"_s);
        // As the editor closes, what the detail let go is freed at once, as the app's own loop
        // does after the backend's answer and before the next frame is laid out.
        connect(screen->inspector(), &ClientsInspectorModel::requestChanged, this,
            [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
        KitViewFixture::click(*view, KitViewFixture::find(view->contentItem(), u"saveButton"_s));
        Client *fresh = nullptr;
        QTRY_VERIFY((fresh = named(u"Fresh Co"_s)));
        QTRY_COMPARE(
            screen->property("selectedClientId").toString(), fresh->id().toString(QUuid::WithoutBraces));
        QTRY_VERIFY(!screen->inspector()->isOpen());
        QVERIFY(FrameWaits::waitForSettledFrame(*view));
        QTRY_COMPARE(
            KitViewFixture::item(*view, u"clientTitle"_s)->property("text").toString(), u"Fresh Co"_s);
    }

    void deleteAsksFirst()
    {
        f->signIn();
        populate();
        Client *globex
            = f->context()
                  .fetch<Client>({[](const Client &c) { return c.name().startsWith(u"Globex"_s); }})
                  .front();
        auto view = show();
        ClientsViewModel *screen = screenOf(*view);
        screen->requestDeleteClient(globex->id().toString(QUuid::WithoutBraces));
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = KitViewFixture::find(view->contentItem(), u"deleteClientMessage"_s))
            && message->isVisible());
        QCOMPARE(message->property("text").toString(),
            u"\"Globex <b>Labs</b>\" has 0 project(s). Deleting it will reassign projects to the Unassigned client."_s);
        KitViewFixture::save(*view, u"clients-delete-light.png"_s);
        KitViewFixture::click(
            *view, KitViewFixture::find(view->contentItem(), u"cancelDeleteClientButton"_s));
        QTRY_VERIFY(!screen->showDeleteConfirm());
        QVERIFY(f->context().find<Client>(globex->id()));
        screen->requestDeleteClient(globex->id().toString(QUuid::WithoutBraces));
        QTRY_VERIFY(message->isVisible());
        KitViewFixture::click(
            *view, KitViewFixture::find(view->contentItem(), u"confirmDeleteClientButton"_s));
        QTRY_VERIFY(!f->context().find<Client>(globex->id()));
    }

    void narrowWindow()
    {
        f->signIn();
        Client *acme = populate();
        auto view = show(QSize(680, 560));
        ClientsViewModel *screen = screenOf(*view);
        screen->selectClient(acme->id().toString(QUuid::WithoutBraces));
        QTRY_COMPARE(screen->detail()->statsState(), u"loaded"_s);
        KitViewFixture::save(*view, u"clients-narrow-light.png"_s);
    }

    void arrowKeysOnlyFromTheList()
    {
        f->signIn();
        populate();
        auto view = show();
        view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        ClientsViewModel *screen = screenOf(*view);
        // The search field takes the keyboard shortly after the screen shows.
        QQuickItem *search = KitViewFixture::item(*view, u"searchInput"_s);
        QTRY_VERIFY(search->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(screen->selectedClient()->name(), u"Acme Studio"_s);
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(screen->selectedClient()->name(), u"Globex <b>Labs</b>"_s);
        QTest::keyClick(view.get(), Qt::Key_Up);
        QCOMPARE(screen->selectedClient()->name(), u"Acme Studio"_s);

        // With the client editor open, the arrows are the editor's.
        screen->newClient();
        QTRY_VERIFY(KitViewFixture::item(*view, u"clientEditor"_s));
        QTRY_VERIFY(!search->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Down);
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(screen->selectedClient()->name(), u"Acme Studio"_s);
        // Escape closes it.
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!screen->inspector()->isOpen());
    }
};

QTEST_MAIN(ClientsViewsTest)
#include "tst_clientsviews.moc"
