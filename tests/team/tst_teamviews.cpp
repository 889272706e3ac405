// The Workspace screen as a person meets it, offscreen, light and dark: the members list for each
// role, loading and empty; the invite sheet; Integrations bare and with hooks; both set-up sheets;
// a hook's details with and without attempts, gone when the screen is shown again; the set-up card
// with its error. Screenshots land in
// the build folder for a look by eye; any QML warning fails.
#include "FrameWaits.h"
#include "KitViewFixture.h"
#include "TeamFixture.h"

#include "localbackend/RpcRegistry.h"
#include "team/views/TeamModel.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_WorkspacePlugin)
// What the screen's own imports bring along: the loading list and the product mark.
Q_IMPORT_QML_PLUGIN(Velto_TaskListPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MenuBarPlugin)
Q_IMPORT_QML_PLUGIN(Velto_TaskCardsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ChartsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_EstimatesPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MainWindowPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SidebarPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray teamQml = "import Velto.Controls\nimport Velto.Workspace\n"
                           "Rectangle { required property var team; required property string sectionName;\n"
                           "color: Theme.window\n"
                           "TeamView { anchors.fill: parent; model: team; section: sectionName } }\n";

} // namespace

class TeamViewsTest : public QObject {
    Q_OBJECT

    KitViewFixture m_kit;

    /// The screen over the fixture's models, shown on `section`.
    static TeamModel *screen(TeamFixture &f, const TeamContext &context)
    {
        auto *members = new TeamMembersModel(context);
        auto *integrations = new TeamIntegrationsModel(context,
            TeamIntegrationsModel::Services {&f.stripe, &f.browser, &f.activation, nullptr, nullptr});
        return new TeamModel(context, members, integrations, nullptr);
    }

    std::unique_ptr<QQuickView> show(TeamModel *model, const QString &section, bool dark)
    {
        KitViewFixture::applyScheme(dark);
        return m_kit.show(teamQml, QSize(1000, 640),
            {{u"team"_s, QVariant::fromValue(model)}, {u"sectionName"_s, section}});
    }

    /// An item of a sheet, which lives in the window's overlay rather than under the view's root.
    static QQuickItem *inOverlay(QQuickView &view, const QString &name)
    {
        return KitViewFixture::find(view.contentItem(), name);
    }

    /// The sheet lies inside the window; `scrolls` says whether its form has more than it shows.
    static void verifySheetFits(QQuickView &view, const QString &name, bool scrolls)
    {
        QQuickItem *sheet = inOverlay(view, name);
        QVERIFY(sheet);
        const QRectF box = sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height()));
        QVERIFY2(QRectF(0, 0, view.width(), view.height()).contains(box),
            qPrintable(u"%1 at %2,%3 %4x%5"_s.arg(name)
                           .arg(box.x())
                           .arg(box.y())
                           .arg(box.width())
                           .arg(box.height())));
        QQuickItem *body = KitViewFixture::find(sheet, u"sheetBody"_s);
        QVERIFY(body);
        const qreal content = body->property("contentHeight").toReal();
        QVERIFY2((content > body->height()) == scrolls,
            qPrintable(u"%1: form %2 in %3"_s.arg(name).arg(content).arg(body->height())));
    }

    /// The first item whose name starts with `prefix`.
    static QQuickItem *firstNamed(QQuickItem *from, const QString &prefix)
    {
        if (from->objectName().startsWith(prefix))
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = firstNamed(child, prefix))
                return found;
        }
        return nullptr;
    }

    void capture(QQuickView &view, const QString &name, bool dark)
    {
        KitViewFixture::save(view, u"team-%1-%2.png"_s.arg(name, dark ? u"dark"_s : u"light"_s));
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s)); }

    void membersForEachRole_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<int>("actionButtons");
        QTest::addRow("owner") << TeamFixture::annEmail << 3;
        QTest::addRow("admin") << TeamFixture::boEmail << 2;
        QTest::addRow("member") << TeamFixture::cyEmail << 0;
    }

    void membersForEachRole()
    {
        QFETCH(QString, viewer);
        QFETCH(int, actionButtons);
        for (const bool dark : {false, true}) {
            TeamFixture f;
            f.auth.invite(f.studioId, u"zed@example.com"_s, u"member"_s);
            f.signIn(viewer);
            std::unique_ptr<TeamModel> model(screen(f, f.context()));
            auto view = show(model.get(), u"members"_s, dark);
            QVERIFY(view);
            QTRY_VERIFY(!model->members()->isLoading());
            QVERIFY(FrameWaits::waitForSettledFrame(*view)); // the rows laid out
            int shown = 0;
            for (const QString &email :
                {TeamFixture::annEmail, TeamFixture::boEmail, TeamFixture::cyEmail, u"zed@example.com"_s}) {
                QQuickItem *row = KitViewFixture::item(*view, u"rosterRow-"_s + email);
                QVERIFY(row);
                QQuickItem *button = KitViewFixture::find(row, u"rosterAction"_s);
                shown += button && button->isVisible() ? 1 : 0;
            }
            QCOMPARE(shown, actionButtons);
            capture(*view, u"members-"_s + QString::fromLatin1(QTest::currentDataTag()), dark);
            view.reset(); // before the models it shows
        }
    }

    void membersLoadingAndEmpty()
    {
        for (const bool dark : {false, true}) {
            TeamFixture f;
            f.signIn(TeamFixture::annEmail);
            // A backend that never answers keeps the list loading. It outlives the test on purpose: a
            // client that goes while its request waits would resume that request inside its own teardown.
            static QTcpServer *silent = [] {
                auto *server = new QTcpServer;
                server->listen(QHostAddress::LocalHost, 0);
                return server;
            }();
            static auto *stalled
                = new SupabaseClient(QUrl(u"http://127.0.0.1:%1"_s.arg(silent->serverPort())), u"key"_s);
            static auto *stalledService = new TeamService(*stalled);
            TeamContext loading = f.context();
            loading.service = stalledService;
            std::unique_ptr<TeamModel> waiting(screen(f, loading));
            auto view = show(waiting.get(), u"members"_s, dark);
            QVERIFY(view);
            QVERIFY(KitViewFixture::item(*view, u"rosterSkeleton"_s)->isVisible());
            capture(*view, u"members-loading"_s, dark);
            view.reset();

            f.auth.backend().rpcs().add(u"team_get_workspace_roster"_s,
                [](localbackend::RpcCall &) -> QJsonValue { return QJsonArray(); });
            std::unique_ptr<TeamModel> empty(screen(f, f.context()));
            view = show(empty.get(), u"members"_s, dark);
            QVERIFY(view);
            QTRY_VERIFY(!empty->members()->isLoading());
            QVERIFY(KitViewFixture::item(*view, u"rosterEmpty"_s)->isVisible());
            capture(*view, u"members-empty"_s, dark);
            view.reset(); // before the models it shows
        }
    }

    void inviteSheetPlainAndWithTheNotice()
    {
        for (const bool dark : {false, true}) {
            TeamFixture f;
            f.signIn(TeamFixture::boEmail);
            std::unique_ptr<TeamModel> model(screen(f, f.context()));
            auto view = show(model.get(), u"members"_s, dark);
            QVERIFY(view);
            QTRY_VERIFY(!model->members()->isLoading());
            model->members()->requestInvite();
            QTRY_VERIFY(inOverlay(*view, u"inviteSheet"_s));
            KitViewFixture::type(*view, u"pat@example.com"_s);
            QCOMPARE(model->members()->inviteEmail(), u"pat@example.com"_s);
            capture(*view, u"invite-sheet"_s, dark);
            // The role drops while the sheet is open: the notice shows and Send goes off.
            f.auth.backend().database().query(
                u"UPDATE workspace_members SET role = 'member' WHERE user_id = ?"_s, {f.boId});
            awaitBlocking(f.auth.controller().reloadWorkspaceAccess());
            QTRY_VERIFY(inOverlay(*view, u"inviteNotice"_s)->isVisible());
            QVERIFY(!inOverlay(*view, u"sendInviteButton"_s)->isEnabled());
            capture(*view, u"invite-sheet-notice"_s, dark);
            view.reset(); // before the models it shows
        }
    }

    void integrationsBareAndWithHooks()
    {
        for (const bool dark : {false, true}) {
            TeamFixture f;
            f.signIn(TeamFixture::annEmail);
            std::unique_ptr<TeamModel> model(screen(f, f.context()));
            auto view = show(model.get(), u"integrations"_s, dark);
            QVERIFY(view);
            QSignalSpy loaded(model.get(), &TeamModel::appearanceLoaded);
            QVERIFY(loaded.wait(5000));
            QVERIFY(!KitViewFixture::item(*view, u"configuredHooks"_s)->isVisible());
            capture(*view, u"integrations-bare"_s, dark);
            view.reset();

            f.addHook(u"https://hooks.zapier.com/hooks/catch/123/abc/"_s,
                {u"time_entry.started"_s, u"time_entry.stopped"_s}, true, u"2026-12-02T09:00:00.000Z"_s);
            f.addHook(u"https://n8n.example.com/webhooks/velto"_s, {u"invoice.paid"_s}, false);
            std::unique_ptr<TeamModel> hooked(screen(f, f.context()));
            view = show(hooked.get(), u"integrations"_s, dark);
            QVERIFY(view);
            QSignalSpy hookedLoaded(hooked.get(), &TeamModel::appearanceLoaded);
            QVERIFY(hookedLoaded.wait(5000));
            QVERIFY(KitViewFixture::item(*view, u"configuredHooks"_s)->isVisible());
            capture(*view, u"integrations-hooks"_s, dark);

            hooked->integrations()->runRowAction(u"zapier"_s);
            QTRY_VERIFY(inOverlay(*view, u"zapierSetupSheet"_s));
            KitViewFixture::type(*view, u"https://hooks.zapier.com/hooks/catch/9/"_s);
            QTest::keyClick(view.get(), Qt::Key_Tab);
            QTest::keyClick(view.get(), Qt::Key_Space); // "Timer started" joins the selection
            QCOMPARE(hooked->integrations()->selectedEventsSummary(), u"Timer started, Timer stopped"_s);
            verifySheetFits(*view, u"zapierSetupSheet"_s, false);
            capture(*view, u"setup-zapier"_s, dark);
            QTest::keyClick(view.get(), Qt::Key_Escape);
            QTRY_VERIFY(!hooked->integrations()->showZapierSetup());
            hooked->integrations()->runRowAction(u"raw"_s);
            QTRY_VERIFY(inOverlay(*view, u"rawWebhookSetupSheet"_s));
            verifySheetFits(*view, u"rawWebhookSetupSheet"_s, false);
            capture(*view, u"setup-raw"_s, dark);
            // A short window: the sheet keeps inside it and its form scrolls instead.
            view->resize(1000, 400);
            QTRY_COMPARE(view->height(), 400);
            QVERIFY(FrameWaits::waitForSettledFrame(*view));
            verifySheetFits(*view, u"rawWebhookSetupSheet"_s, true);
            view.reset(); // before the models it shows
        }
    }

    // A refused address says why in the sheet where it was typed; the sheet stays and nothing is saved.
    void aRefusedAddressSaysWhyInTheSheet()
    {
        TeamFixture f;
        f.signIn(TeamFixture::annEmail);
        std::unique_ptr<TeamModel> model(screen(f, f.context()));
        auto view = show(model.get(), u"integrations"_s, false);
        QVERIFY(view);
        QSignalSpy loaded(model.get(), &TeamModel::appearanceLoaded);
        QVERIFY(loaded.wait(5000));
        model->integrations()->runRowAction(u"raw"_s);
        QTRY_VERIFY(inOverlay(*view, u"rawWebhookSetupSheet"_s));
        QQuickItem *error = inOverlay(*view, u"webhookSetupError"_s);
        QVERIFY(error && !error->isVisible());
        KitViewFixture::type(*view, u"http://127.0.0.1:5678/webhook/velto"_s);
        KitViewFixture::click(*view, inOverlay(*view, u"saveWebhookButton"_s));
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(), u"Enter a valid HTTPS webhook URL."_s);
        QVERIFY(model->integrations()->showRawWebhookSetup());
        QVERIFY(model->integrations()->webhooks().isEmpty());
        capture(*view, u"setup-raw-refused"_s, false);
        view.reset();
    }

    void detailsWithAndWithoutAttempts()
    {
        for (const bool dark : {false, true}) {
            TeamFixture f;
            f.signIn(TeamFixture::annEmail);
            const QString hook = f.addHook(u"https://n8n.example.com/webhooks/velto"_s,
                {u"time_entry.started"_s, u"time_entry.stopped"_s});
            const QString quiet
                = f.addHook(u"https://hooks.zapier.com/hooks/catch/5/"_s, {u"invoice.paid"_s});
            const QDateTime now = QDateTime::currentDateTimeUtc();
            f.addAttempt(hook, u"sent"_s, 200, {}, now.addSecs(-3600).toString(Qt::ISODateWithMs));
            f.addAttempt(hook, u"failed"_s, 500, {}, now.addSecs(-1800).toString(Qt::ISODateWithMs));
            f.addAttempt(hook, u"failed"_s, {}, u"Connection refused"_s,
                now.addSecs(-300).toString(Qt::ISODateWithMs), u"time_entry.started"_s);
            f.addAttempt(hook, u"pending"_s, {}, {}, now.addSecs(-2).toString(Qt::ISODateWithMs));
            std::unique_ptr<TeamModel> model(screen(f, f.context()));
            auto view = show(model.get(), u"integrations"_s, dark);
            QVERIFY(view);
            QSignalSpy loaded(model.get(), &TeamModel::appearanceLoaded);
            QVERIFY(loaded.wait(5000));
            QSignalSpy logs(model->integrations(), &TeamIntegrationsModel::actionFinished);
            model->integrations()->openWebhookDetails(hook);
            QVERIFY(logs.wait(5000));
            QCOMPARE(model->integrations()->deliveryLogs().size(), 4);
            capture(*view, u"details-logs"_s, dark);
            model->integrations()->openWebhookDetails(quiet);
            QVERIFY(logs.wait(5000));
            QTRY_VERIFY(KitViewFixture::item(*view, u"noDeliveries"_s)->isVisible());
            capture(*view, u"details-empty"_s, dark);
            view.reset(); // before the models it shows
        }
    }

    void aNewShowingStartsAfresh()
    {
        TeamFixture f;
        f.signIn(TeamFixture::annEmail);
        f.addHook(u"https://n8n.example.com/webhooks/velto"_s, {u"invoice.paid"_s});
        std::unique_ptr<TeamModel> model(screen(f, f.context()));
        auto view = show(model.get(), u"integrations"_s, false);
        QVERIFY(view);
        QSignalSpy loaded(model.get(), &TeamModel::appearanceLoaded);
        QVERIFY(loaded.wait(5000));
        view->resize(1000, 1200); // the hook's row below the fold comes into view
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = firstNamed(view->contentItem(), u"webhookRow-"_s)) && row->isVisible());
        KitViewFixture::click(*view, row);
        QTRY_VERIFY(model->integrations()->hasSelectedWebhook());
        QTRY_VERIFY(KitViewFixture::item(*view, u"webhookDetailsPane"_s)->width() > 0);

        // Another section, then Workspace again: the details panel is not open any more.
        view.reset();
        view = show(model.get(), u"integrations"_s, false);
        QVERIFY(view);
        QVERIFY(!model->integrations()->hasSelectedWebhook());
        QTRY_COMPARE(KitViewFixture::item(*view, u"webhookDetailsPane"_s)->width(), 0.0);
        view.reset(); // before the models it shows
    }

    void setupCardWithItsError()
    {
        for (const bool dark : {false, true}) {
            TeamFixture f;
            awaitBlocking(f.auth.controller().retryWorkspaceSetup());
            std::unique_ptr<TeamModel> model(screen(f, f.context()));
            auto view = show(model.get(), u"integrations"_s, dark);
            QVERIFY(view);
            QVERIFY(KitViewFixture::item(*view, u"workspaceSetupCard"_s)->isVisible());
            QVERIFY(KitViewFixture::item(*view, u"setupError"_s)->isVisible());
            capture(*view, u"setup-card-error"_s, dark);
            view.reset(); // before the models it shows
        }
    }
};

QTEST_MAIN(TeamViewsTest)
#include "tst_teamviews.moc"
