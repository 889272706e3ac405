// The main window as a person meets it, offscreen, light and dark: the launch splash, the
// sign-in screen, the shell with each section, the header, what's new and onboarding, against
// a real session controller and the local backend. Screenshots land in the build folder.
#include "AuthTestHarness.h"
#include "FrameWaits.h"
#include "TimerFixture.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/sidebar/SidebarEnvironment.h"
#include "backend/signin/LoginBeamsBackground.h"
#include "backend/signin/SignInViewModel.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/ClientsProjectNavigationTarget.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/supabase/AwaitBlocking.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_MainWindowPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

namespace {

const char *windowQml = R"(
import QtQuick
import QtQuick.Controls
import Velto.MainWindow
import Velto.SignIn
import Velto.Sidebar

ApplicationWindow {
    id: root
    required property MainWindowModel model
    required property SignInViewModel signInViewModel
    required property SidebarEnvironment sidebarEnvironment
    width: 1000
    height: 640
    visible: true
    MainWindowView {
        anchors.fill: parent
        model: root.model
        signInViewModel: root.signInViewModel
        sidebarEnvironment: root.sidebarEnvironment
    }
}
)";

// A section with a content component: Summary shows it (and counts how often it is made).
const char *windowWithSectionQml = R"(
import QtQuick
import QtQuick.Controls
import Velto.MainWindow
import Velto.SignIn
import Velto.Sidebar

ApplicationWindow {
    id: root
    required property MainWindowModel model
    required property SignInViewModel signInViewModel
    required property SidebarEnvironment sidebarEnvironment
    property int made: 0
    width: 1000
    height: 640
    visible: true
    MainWindowView {
        anchors.fill: parent
        model: root.model
        signInViewModel: root.signInViewModel
        sidebarEnvironment: root.sidebarEnvironment
        sectionContents: ({ "Summary": summaryContent })
    }
    Component {
        id: summaryContent
        Rectangle {
            objectName: "summaryStandIn"
            color: "teal"
            Component.onCompleted: root.made += 1
        }
    }
}
)";

/// Stands where the clients, projects and tasks pull is wired; while held, a pull waits for
/// `release`.
class HeldPuller : public TaxonomyPuller {
public:
    HeldPuller() { gate.setSingleShot(true); }
    void setWorkspaceId(const std::optional<QUuid> &) override { }
    QCoro::Task<TaxonomyPullCounts> sync() override
    {
        ++pulls;
        if (held)
            co_await qCoro(&gate, &QTimer::timeout);
        co_return TaxonomyPullCounts {};
    }
    void release()
    {
        held = false;
        gate.start(0);
    }

    QTimer gate;
    bool held = true;
    int pulls = 0;
};

/// One window over a real session controller: the model, the sign-in model and the engine.
struct Window {
    AuthTestHarness &harness;
    NotificationCenter center;
    MainWindowModel model;
    SignInViewModel signIn;
    SidebarEnvironment sidebar;
    QQmlApplicationEngine engine;

    explicit Window(AuthTestHarness &h, TimerEngine *timer = nullptr, const char *qml = windowQml)
        : harness(h)
        , model({&h.controller(), nullptr, timer, &center, &h.settings(), &h.clock()})
        , signIn({&h.controller(), &h.client(), nullptr, &h.clock(), [] { return std::optional<QString>(); }})
        , sidebar({&h.controller(), timer, nullptr, &h.settings(), &center, {}, h.client().url(),
              {WhatsNewRelease::current().id, WhatsNewRelease::current().versionLabel,
                  QVariant::fromValue(WhatsNewPresentationMode::SidebarPill)}})
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        engine.setInitialProperties(
            {{u"model"_s, QVariant::fromValue(&model)}, {u"signInViewModel"_s, QVariant::fromValue(&signIn)},
                {u"sidebarEnvironment"_s, QVariant::fromValue(&sidebar)}});
        engine.loadData(qml);
        if (engine.rootObjects().isEmpty())
            qFatal("main window did not load");
        if (!QTest::qWaitForWindowExposed(window()))
            qFatal("main window not shown");
    }

    QQuickWindow *window() { return qobject_cast<QQuickWindow *>(engine.rootObjects().front()); }
    /// By object name, through the visual tree (a repeater's items have no QObject parent).
    QQuickItem *find(const QString &name) { return find(window()->contentItem(), name); }
    static QQuickItem *find(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    bool shows(const QString &name)
    {
        QQuickItem *item = find(name);
        return item && item->isVisible() && item->opacity() > 0.99;
    }

    void click(const QString &name)
    {
        QQuickItem *item = find(name);
        QVERIFY2(item, qPrintable(name));
        QTest::mouseClick(window(), Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    void save(const QString &name)
    {
        QVERIFY(FrameWaits::waitForSettledFrame(*window())); // animations settle
        const QString dir = QStringLiteral(VELTO_SCREENSHOT_DIR);
        QVERIFY(window()->grabWindow().save(QDir(dir).filePath(name + u".png"_s)));
    }
};

/// Animations in `item` and the items under it that run: on GL each one draws a frame at every
/// tick, seen or not.
int runningAnimations(const QQuickItem *item)
{
    int running = 0;
    for (const QObject *child : item->children())
        running += child->inherits("QQuickAbstractAnimation") && child->property("running").toBool() ? 1 : 0;
    for (const QQuickItem *child : item->childItems())
        running += runningAnimations(child);
    return running;
}

} // namespace

class MainWindowViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Settings m_appearanceSettings {m_dir.filePath(u"appearance.ini"_s)};
    AppearanceController *m_appearance = nullptr;

    /// An owner of "Studio" (or a member, with `role`), signed in, onboarding and this
    /// release's notes already seen.
    static void signedIn(AuthTestHarness &h, const QString &role = u"owner"_s)
    {
        const QString owner = h.createUser(u"owner@velto.test"_s);
        const QString workspace = h.createWorkspace(owner, u"Studio"_s);
        QString email = u"owner@velto.test"_s;
        if (role != u"owner"_s) {
            email = u"member@velto.test"_s;
            h.addMember(workspace, h.createUser(email), role, u"2026-01-01T00:00:00Z"_s);
        }
        h.settings().setValue(OnboardingModel::hasCompletedOnboardingKey, true);
        h.settings().setValue(MainWindowModel::lastSeenWhatsNewReleaseIdKey, WhatsNewRelease::current().id);
        h.signIn(email);
        QTRY_VERIFY(h.controller().userRole().has_value());
    }

    void setAppearance(const QString &mode) { m_appearance->applyAppearanceMode(mode); }

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
        m_appearance = new AppearanceController(&m_appearanceSettings, this);
    }

    void init() { QTest::failOnWarning(QRegularExpression(u"qrc:|\\.qml"_s)); }

    void launchShowsTheSplashThenTheSignInScreen()
    {
        for (const QString &mode : {u"light"_s, u"dark"_s}) {
            setAppearance(mode);
            AuthTestHarness h;
            h.settings().setValue(OnboardingModel::hasCompletedOnboardingKey, true);
            Window w(h);
            QVERIFY(w.shows(u"authPhaseSplashLoader"_s));
            QVERIFY(w.find(u"splashSpinner"_s)->isVisible());
            const QPointer<LoginBeamsBackground> beams
                = w.find(u"authPhaseSplashLoader"_s)->findChild<LoginBeamsBackground *>();
            QVERIFY(beams && beams->isAnimating());
            w.save(u"mainwindow-splash-"_s + mode);

            h.clock().advance(MainWindowRootState::launchResolutionMs);
            // Fading out, the beams no longer repaint the window the next screen is made in.
            QTRY_VERIFY(beams && !beams->isAnimating());
            QTRY_VERIFY(w.shows(u"signInViewLoader"_s));
            QTRY_COMPARE(w.find(u"authPhaseSplashLoader"_s)->opacity(), 0.0);
            w.save(u"mainwindow-signin-"_s + mode);
        }
    }

    void shellShowsEachSectionWithItsTitleAndAction()
    {
        for (const QString &mode : {u"light"_s, u"dark"_s}) {
            setAppearance(mode);
            AuthTestHarness h;
            signedIn(h);
            Window w(h);
            QTRY_VERIFY(w.shows(u"mainShell"_s));
            QTRY_COMPARE(w.window()->minimumSize(), QSize(900, 560));
            QCOMPARE(w.find(u"screenTitle"_s)->property("text").toString(), u"Tracking"_s);
            QVERIFY(w.find(u"headerActionButton"_s));

            for (SidebarItem item : {SidebarItem::Tracking, SidebarItem::Summary, SidebarItem::AiReports,
                     SidebarItem::Clients, SidebarItem::Estimates, SidebarItem::Invoices,
                     SidebarItem::CategoryReview, SidebarItem::Team}) {
                w.click(u"sectionRow_"_s + SidebarItems::rawValue(item));
                QCOMPARE(w.model.navigation()->sidebarSelection(), std::optional(item));
                QTRY_COMPARE(
                    w.find(u"slotTitle"_s)->property("text").toString(), SidebarItems::rawValue(item));
                w.save(u"mainwindow-%1-%2"_s.arg(SidebarItems::rawValue(item).toLower().remove(u' '), mode));
            }
            // Ctrl and the row's position: Summary is second.
            QTest::keyClick(w.window(), Qt::Key_2, Qt::ControlModifier);
            QCOMPARE(w.model.navigation()->sidebarSelection(), std::optional(SidebarItem::Summary));
        }
    }

    void sectionContentStandsInForItsSlotAndStartsAnew()
    {
        setAppearance(u"light"_s);
        AuthTestHarness h;
        signedIn(h);
        Window w(h, nullptr, windowWithSectionQml);
        QTRY_VERIFY(w.shows(u"mainShell"_s));
        w.model.navigation()->select(u"Summary"_s);
        QTRY_VERIFY(w.shows(u"summaryStandIn"_s));
        QVERIFY(!w.shows(u"slotTitle"_s));
        QCOMPARE(w.window()->property("made").toInt(), 1);
        // Another section without content shows its slot; coming back makes the content anew.
        w.model.navigation()->select(u"Clients"_s);
        QTRY_VERIFY(!w.find(u"summaryStandIn"_s));
        QTRY_COMPARE(w.find(u"slotTitle"_s)->property("text").toString(), u"Clients"_s);
        w.model.navigation()->select(u"Summary"_s);
        QTRY_VERIFY(w.shows(u"summaryStandIn"_s));
        QCOMPARE(w.window()->property("made").toInt(), 2);
    }

    // The session's pulls raise the data generation; only one that follows a change of workspace
    // replaced what the window shows. A section picked while the sign-in's pull runs stays.
    void aPullKeepsThePickedSectionAndASwitchStartsAnew()
    {
        setAppearance(u"light"_s);
        AuthTestHarness h;
        const QString owner = h.createUser(u"owner@velto.test"_s);
        h.createWorkspace(owner, u"Studio"_s, u"2026-01-01T00:00:00Z"_s);
        h.createWorkspace(owner, u"Side"_s, u"2026-02-01T00:00:00Z"_s);
        h.settings().setValue(OnboardingModel::hasCompletedOnboardingKey, true);
        h.settings().setValue(MainWindowModel::lastSeenWhatsNewReleaseIdKey, WhatsNewRelease::current().id);
        HeldPuller puller;
        AuthController &auth = h.controller();
        auth.setTaxonomySyncService(&puller);
        Window w(h, nullptr, windowWithSectionQml);
        h.clock().advance(MainWindowRootState::launchResolutionMs);
        QTRY_VERIFY(w.shows(u"signInViewLoader"_s));

        BackgroundTask::detach(auth.signInWithEmail(u"owner@velto.test"_s, u"password1"_s));
        QTRY_COMPARE(puller.pulls, 1);
        h.clock().advance(MainWindowRootState::revealDelayMs);
        QTRY_VERIFY(w.shows(u"mainShell"_s));
        QTRY_COMPARE(w.window()->minimumSize(), QSize(900, 560));
        const QPointer<QQuickItem> shell = w.find(u"mainShell"_s);
        w.click(u"sectionRow_Summary"_s);
        QTRY_VERIFY(w.shows(u"summaryStandIn"_s));
        puller.release();
        QTRY_COMPARE(auth.dataGeneration(), 1);
        // A later pull of the same workspace, as a reconnect's.
        awaitBlocking(auth.triggerTaxonomySync());
        QCOMPARE(auth.dataGeneration(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(w.model.navigation()->sidebarSelection(), std::optional(SidebarItem::Summary));
        QVERIFY(w.shows(u"summaryStandIn"_s));
        QCOMPARE(w.find(u"mainShell"_s), shell.data());
        QCOMPARE(w.window()->property("made").toInt(), 1);

        const QList<WorkspaceOption> options = auth.workspaceOptions();
        QCOMPARE(options.size(), 2);
        const auto other = std::find_if(options.cbegin(), options.cend(),
            [&](const WorkspaceOption &option) { return option.id != *auth.workspaceId(); });
        awaitBlocking(auth.switchWorkspace(*other));
        QCOMPARE(auth.dataGeneration(), 3);
        QCOMPARE(w.model.navigation()->sidebarSelection(), std::optional(SidebarItem::Tracking));
        QTRY_VERIFY(!shell);
        QTRY_VERIFY(w.shows(u"mainShell"_s));
        QTRY_COMPARE(w.find(u"slotTitle"_s)->property("text").toString(), u"Tracking"_s);
    }

    void headerActionAndBreadcrumbPostTheirRequests()
    {
        setAppearance(u"light"_s);
        AuthTestHarness h;
        signedIn(h);
        Window w(h);
        QTRY_VERIFY(w.shows(u"mainShell"_s));
        QStringList posted;
        QList<ClientsProjectNavigationTarget> targets;
        std::vector<NotificationObservation> observations;
        for (const QString &name :
            {AppNotificationName::requestNewTask, AppNotificationName::requestNewInvoice,
                AppNotificationName::requestTeamInvite, AppNotificationName::requestAIReportGeneration}) {
            observations.push_back(
                w.center.observe(name, this, [&posted](const AppNotification &n) { posted.append(n.name); }));
        }
        observations.push_back(w.center.observe(
            AppNotificationName::clientsProjectNavigationRequest, this, [&targets](const AppNotification &n) {
                targets.append(*n.objectAs<ClientsProjectNavigationTarget>());
            }));

        // The button and its key combination.
        w.click(u"headerActionButton"_s);
        QTest::keyClick(w.window(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(posted, QStringList({u"requestNewTask"_s, u"requestNewTask"_s}));
        // A section given no content: the body says the screen is not available.
        w.model.navigation()->select(SidebarItems::rawValue(SidebarItem::ExternalWork));
        QTRY_COMPARE(w.find(u"slotDescription"_s)->property("text").toString(),
            u"External Work isn't available in this version of Velto."_s);

        // The workspace path follows its section; Invite only on Members, by button or key.
        w.click(u"sectionRow_"_s + SidebarItems::rawValue(SidebarItem::Team));
        QTRY_COMPARE(w.find(u"workspaceSectionTitle"_s)->property("text").toString(), u"Members"_s);
        QTRY_VERIFY(w.find(u"headerActionButton"_s));
        QVERIFY(w.find(u"headerActionButton"_s)->isEnabled());
        QTest::keyClick(w.window(), Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(posted, QStringList({u"requestNewTask"_s, u"requestNewTask"_s, u"requestTeamInvite"_s}));
        w.model.navigation()->setWorkspaceSection(WorkspaceSection::Integrations);
        QTRY_COMPARE(w.find(u"workspaceSectionTitle"_s)->property("text").toString(), u"Integrations"_s);
        QTRY_VERIFY(!w.find(u"headerActionButton"_s));
        w.save(u"mainwindow-workspace-integrations"_s);

        // A project open in the clients screen: Clients › client › project.
        h.settings().setValue(MainWindowNavigation::clientsBreadcrumbClientKey, u"Acme"_s);
        h.settings().setValue(MainWindowNavigation::clientsBreadcrumbProjectKey, u"Website"_s);
        w.click(u"sectionRow_"_s + SidebarItems::rawValue(SidebarItem::Clients));
        QTRY_VERIFY(w.shows(u"clientsBreadcrumb"_s));
        QCOMPARE(w.find(u"breadcrumbProject"_s)->property("text").toString(), u"Website"_s);
        w.save(u"mainwindow-clients-breadcrumb"_s);
        w.click(u"breadcrumbClient"_s);
        w.click(u"breadcrumbClients"_s);
        QCOMPARE(targets,
            QList({ClientsProjectNavigationTarget::clients(), ClientsProjectNavigationTarget::clients()}));
    }

    // The menu bar lets the header action's key go as soon as the shell is the root screen; the
    // key works from that moment, before any frame of the shell's fade-in and before the shell,
    // made on the next turn, is there.
    void headerActionKeyWorksFromTheMomentTheShellShows()
    {
        AuthTestHarness h;
        h.settings().setValue(OnboardingModel::hasCompletedOnboardingKey, true);
        h.settings().setValue(MainWindowModel::lastSeenWhatsNewReleaseIdKey, WhatsNewRelease::current().id);
        Window w(h);
        QVERIFY(QTest::qWaitForWindowActive(w.window()));
        h.clock().advance(MainWindowRootState::launchResolutionMs);
        QTRY_VERIFY(w.shows(u"signInViewLoader"_s));
        // Signed in from the sign-in screen: a splash until the reveal, which the clock holds back.
        signedIn(h);
        QCOMPARE(w.model.rootState()->rootContent(), MainWindowRootState::Splash);
        QVERIFY(!w.find(u"headerActionButton"_s));
        int posted = 0;
        const NotificationObservation observation = w.center.observe(
            AppNotificationName::requestNewTask, this, [&posted](const AppNotification &) { ++posted; });

        // The window appears again: the shell at once, and the key pressed with no event run in
        // between (QTest's key clicks run the event loop after each key, and so may draw a frame).
        w.model.appear();
        QCOMPARE(w.model.rootState()->rootContent(), MainWindowRootState::MainShell);
        QVERIFY(!w.find(u"headerActionButton"_s));
        qt_handleKeyEvent(w.window(), QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, u"n"_s);
        qt_handleKeyEvent(w.window(), QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier, u"n"_s);
        QCOMPARE(posted, 1);
        // Once the shell is made, one press still does it once.
        QTRY_VERIFY(w.find(u"headerActionButton"_s));
        qt_handleKeyEvent(w.window(), QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, u"n"_s);
        qt_handleKeyEvent(w.window(), QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier, u"n"_s);
        QCOMPARE(posted, 2);
    }

    void sidebarToggleAndAssistantButton()
    {
        setAppearance(u"dark"_s);
        AuthTestHarness h;
        signedIn(h);
        Window w(h);
        QTRY_VERIFY(w.shows(u"mainShell"_s));
        w.click(u"sidebarToggleButton"_s);
        QVERIFY(!w.model.leadingSidebarVisible());
        QTRY_COMPARE(w.find(u"sidebarColumn"_s)->width(), 0.0);
        w.save(u"mainwindow-sidebar-hidden-dark"_s);
        w.click(u"sidebarToggleButton"_s);
        // As wide as its names need, within 182 to 240.
        const qreal ideal = w.find(u"sidebar"_s)->property("idealWidth").toReal();
        QVERIFY2(ideal >= 182 && ideal <= 240, qPrintable(QString::number(ideal)));
        QTRY_COMPARE(w.find(u"sidebarColumn"_s)->width(), ideal);
        for (const QString &name : {u"workspaceName"_s, u"accountName"_s, u"accountEmail"_s})
            QVERIFY2(!w.find(name)->property("truncated").toBool(), qPrintable(name));

        // The assistant is not built: its button is disabled and says so.
        QVERIFY(!w.find(u"assistantButton"_s)->isEnabled());
        w.click(u"assistantButton"_s);
        QVERIFY(!w.model.showAIChat());
        QCOMPARE(w.find(u"assistantButton"_s)->parentItem()->property("reason").toString(),
            u"The assistant isn't available in this version of Velto."_s);
    }

    void runningTimerGlowsInItsTasksColour()
    {
        for (const QString &mode : {u"light"_s, u"dark"_s}) {
            setAppearance(mode);
            AuthTestHarness h;
            signedIn(h);
            TimerFixture timer;
            timer.openStore();
            TimerEngine &engine = timer.makeEngine();
            TaskItem *task = timer.addTask(u"Logo"_s);
            task->setColorHex(u"#FF2D55"_s);
            Window w(h, &engine);
            QTRY_VERIFY(w.shows(u"mainShell"_s));
            QVERIFY(!w.find(u"runningTimerGlow"_s)->isVisible());

            engine.start(*task);
            QTRY_VERIFY(w.shows(u"runningTimerGlow"_s));
            QCOMPARE(w.model.runningTimerGlowColorHex(), u"#FF2D55"_s);
            w.save(u"mainwindow-running-glow-"_s + mode);
            timer.clock.advance(600'000);
            engine.stop();
            QVERIFY(!w.model.timerRunning());
            QTRY_VERIFY(!w.find(u"runningTimerGlow"_s)->isVisible());
        }
    }

    void whatsNewInEachModeIsMarkedSeenWhenDismissed()
    {
        for (const QString &mode : {u"light"_s, u"dark"_s}) {
            setAppearance(mode);
            AuthTestHarness h;
            signedIn(h);
            h.settings().remove(MainWindowModel::lastSeenWhatsNewReleaseIdKey);
            Window w(h);
            // The automatic check at appearance, then Return.
            QTRY_VERIFY(w.shows(u"whatsNewSheet"_s));
            QCOMPARE(w.find(u"whatsNewEyebrow"_s)->property("text").toString(), u"NEW IN VELTO"_s);
            {
                // Inside the window, the Continue button included.
                QQuickItem *sheet = w.find(u"whatsNewSheet"_s);
                QQuickItem *button = w.find(u"whatsNewContinue"_s);
                const QRectF inWindow(QPointF(), w.window()->size());
                for (QQuickItem *item : {sheet, button})
                    QTRY_VERIFY(
                        inWindow.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))));
            }
            w.save(u"whatsnew-automatic-"_s + mode);
            QTest::keyClick(w.window(), Qt::Key_Return);
            QTRY_VERIFY(!w.model.showWhatsNew());
            QCOMPARE(h.settings().text(MainWindowModel::lastSeenWhatsNewReleaseIdKey), u"1.4.9-57"_s);

            w.center.post(AppNotificationName::requestWhatsNew,
                QVariant::fromValue(WhatsNewPresentationMode::SidebarPill));
            QTRY_VERIFY(w.shows(u"whatsNewSheet"_s));
            QCOMPARE(w.find(u"whatsNewEyebrow"_s)->property("text").toString(), u"YOU FOUND SOMETHING NEW"_s);
            w.save(u"whatsnew-sidebarpill-"_s + mode);
            w.click(u"whatsNewClose"_s);
            QTRY_VERIFY(!w.model.showWhatsNew());

            w.center.post(AppNotificationName::requestWhatsNew);
            QTRY_VERIFY(w.shows(u"whatsNewSheet"_s));
            QCOMPARE(w.find(u"whatsNewEyebrow"_s)->property("text").toString(), u"RELEASE NOTES"_s);
            w.save(u"whatsnew-manual-"_s + mode);
            h.settings().remove(MainWindowModel::lastSeenWhatsNewReleaseIdKey);
            QTest::keyClick(w.window(), Qt::Key_Escape);
            QTRY_VERIFY(!w.model.showWhatsNew());
            QCOMPARE(h.settings().text(MainWindowModel::lastSeenWhatsNewReleaseIdKey), u"1.4.9-57"_s);
        }
    }

    void aFailedImportSaysWhyOnTheWindow()
    {
        for (const QString &mode : {u"light"_s, u"dark"_s}) {
            setAppearance(mode);
            AuthTestHarness h;
            signedIn(h);
            Window w(h);
            QTRY_VERIFY(w.shows(u"mainShell"_s));
            w.center.post(AppNotificationName::presentExternalWorkProjectAssociation,
                QVariant::fromValue(ExternalWorkProjectAssociationRequest {}));
            w.model.finishExternalWorkAssociation(
                {}, u"Asana refused the request: the project is archived"_s);
            QTRY_VERIFY(w.shows(u"externalWorkImportErrorText"_s));
            QCOMPARE(w.find(u"externalWorkImportErrorText"_s)->property("text").toString(),
                u"Asana refused the request: the project is archived"_s);
            w.save(u"mainwindow-import-failed-"_s + mode);
            QTest::keyClick(w.window(), Qt::Key_Escape);
            QTRY_VERIFY(!w.model.externalWorkImportError());
            QTRY_VERIFY(!w.shows(u"externalWorkImportErrorText"_s));
        }
    }

    void onboardingPagesThroughAndLeaves()
    {
        for (const QString &mode : {u"light"_s, u"dark"_s}) {
            setAppearance(mode);
            AuthTestHarness h;
            signedIn(h);
            h.settings().remove(OnboardingModel::hasCompletedOnboardingKey);
            Window w(h);
            QTRY_VERIFY(w.shows(u"onboardingView"_s));
            QVERIFY(!w.find(u"onboardingBack"_s)->isVisible());
            for (int page = 1; page <= 5; ++page) {
                QTRY_COMPARE(w.model.onboarding()->currentPage(), page - 1);
                w.save(u"onboarding-page%1-%2"_s.arg(page).arg(mode));
                if (page < 5)
                    w.click(u"onboardingNext"_s);
            }
            QVERIFY(w.find(u"onboardingBack"_s)->isVisible());
            QVERIFY(!w.find(u"onboardingSkip"_s)->isVisible());
            QVERIFY(!h.settings().boolean(OnboardingModel::hasCompletedOnboardingKey).has_value());
            w.click(u"onboardingGetStarted"_s);
            QTRY_VERIFY(!w.model.showOnboarding());
            QCOMPARE(h.settings().boolean(OnboardingModel::hasCompletedOnboardingKey), std::optional(true));
        }
    }

    // Escape leaves the onboarding as Skip does, from any page, and its mock-up stops moving.
    void escapeSkipsTheOnboarding()
    {
        AuthTestHarness h;
        signedIn(h);
        h.settings().remove(OnboardingModel::hasCompletedOnboardingKey);
        Window w(h);
        QTRY_VERIFY(w.shows(u"onboardingView"_s));
        w.click(u"onboardingNext"_s);
        QTRY_COMPARE(w.model.onboarding()->currentPage(), 1);
        const QPointer<QQuickItem> preview = w.find(u"onboardingFeaturePreview"_s);
        QVERIFY(preview);
        QVERIFY(runningAnimations(preview) > 0);
        QTest::keyClick(w.window(), Qt::Key_Escape);
        QTRY_VERIFY(!w.model.showOnboarding());
        QCOMPARE(h.settings().boolean(OnboardingModel::hasCompletedOnboardingKey), std::optional(true));
        QTRY_VERIFY(!preview || runningAnimations(preview) == 0);
    }
};

QTEST_MAIN(MainWindowViewTest)
#include "tst_mainwindowview.moc"
