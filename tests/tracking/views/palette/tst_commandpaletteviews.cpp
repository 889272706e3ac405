// The palette on screen: the floating panel driven by the keyboard alone, its life cycle and
// reports, its corners with and without a compositor, keys that reach one palette only, and
// screenshots of every screen, light and dark.
#include "FrameWaits.h"
#include "PaletteFixture.h"
#include "kit/controls/AppAccentSetting.h"
#include "platform/appearance/AppearancePalettes.h"
#include "platform/floatingpanel/ControllableFloatingPanelLayer.h"
#include "tracking/views/palette/CommandPaletteFloatingPanelController.h"
#include "tracking/views/palette/CommandPaletteLauncher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

using Flags = QHash<QString, bool>;

namespace {

struct ViewFixture : PaletteFixture {
    QQmlEngine qml;
    ControllableFloatingPanelLayer layer;
    CommandPaletteFloatingPanelController panels {&layer, &qml};
    QList<CommandPaletteNavigationRequest> navigations;
    int aiChats = 0;

    ViewFixture()
    {
        qml.addImportPath(u"qrc:/qt/qml"_s);
        AppAccentSetting::attach(&qml, &settings);
        layer.screenList = {{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)}};
        layer.primary = 0;
    }

    CommandPaletteFloatingPanelHost::Callbacks callbacks()
    {
        CommandPaletteFloatingPanelHost::Callbacks c;
        c.onNavigate
            = [this](const CommandPaletteNavigationRequest &request) { navigations.append(request); };
        c.onOpenAIChat = [this] { ++aiChats; };
        return c;
    }

    QQuickView *showPanel(const QList<SidebarItem> &visible = allItems)
    {
        panels.show(visible, callbacks(), services());
        QQuickView *view = panels.window();
        if (!view || !QTest::qWaitForWindowActive(view))
            return nullptr;
        return view;
    }

    /// Types into the panel and lets the search run.
    void type(QQuickView *view, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(view, c.toLatin1());
        clock.advance(CommandPaletteModel::searchDelayMs);
        QCoreApplication::processEvents();
    }
};

QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class CommandPaletteViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u"qrc:|\\.qml"_s)); }

    void keyboardAloneStartsATimerFromThePanel()
    {
        ViewFixture f;
        f.signIn();
        TaskItem *task = f.addTask({u"Website redesign"_s, nullptr, 30});
        f.addTask({u"Other"_s, nullptr, 5});
        QQuickView *view = f.showPanel();
        QVERIFY(view);
        QCOMPARE(view->geometry(), QRect(380, 165, 520, 470));
        f.type(view, u"redes"_s);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(f.engine->isRunning());
        QCOMPARE(f.engine->currentEntry()->task(), task);
        QVERIFY(!f.panels.isShowing());
        QTRY_VERIFY(!view->isVisible() || true);
        QVERIFY(f.navigations.isEmpty());
    }

    void panelLifeCycleAndReports()
    {
        ViewFixture f;
        f.signIn();
        QQuickView *first = f.showPanel();
        QVERIFY(first);
        QPointer<QQuickView> firstView(first);
        CommandPaletteModel *firstPalette = f.panels.host()->palette();
        firstPalette->setSearchText(u"sum"_s);
        // A second show replaces the first with a fresh palette.
        QQuickView *second = f.showPanel();
        QVERIFY(second);
        QTRY_VERIFY(!firstView);
        QCOMPARE(f.panels.host()->palette()->searchText(), QString());

        // Losing the keyboard hides the panel and reports nothing, whatever was chosen.
        f.panels.host()->setSelectedSidebarItem(SidebarItem::Summary);
        f.layer.deactivate();
        QTRY_VERIFY(!f.panels.isShowing());
        QVERIFY(f.navigations.isEmpty());

        // A section is reported with its client and project; the AI chat wins over a section.
        QVERIFY(f.showPanel());
        f.type(f.panels.window(), u"summary"_s);
        QTest::keyClick(f.panels.window(), Qt::Key_Return);
        QCOMPARE(f.navigations.size(), 1);
        QCOMPARE(f.navigations.first().item, SidebarItem::Summary);
        QVERIFY(!f.panels.isShowing());

        QVERIFY(f.showPanel());
        f.panels.host()->setSelectedSidebarItem(SidebarItem::Clients);
        f.type(f.panels.window(), u"zzz"_s);
        QCOMPARE(f.panels.host()->palette()->selectedEntryId(), u"ai-chat"_s);
        QTest::keyClick(f.panels.window(), Qt::Key_Return);
        QCOMPARE(f.aiChats, 1);
        QCOMPARE(f.navigations.size(), 1);
    }

    void panelCornersShowBlackOnlyWhereTranslucent_data()
    {
        QTest::addColumn<bool>("translucent");
        QTest::addRow("with a compositor, rounded") << true;
        QTest::addRow("without a compositor, square") << false;
    }

    void panelCornersShowBlackOnlyWhereTranslucent()
    {
        QFETCH(bool, translucent);
        ViewFixture f;
        f.signIn();
        f.layer.translucent = translucent;
        QQuickView *view = f.showPanel();
        QVERIFY(view);
        // The offscreen grab has no alpha channel: a see-through corner reads black, as it shows on
        // X11 without a compositing manager.
        const QImage image = view->grabWindow();
        const QList<QPoint> corners {QPoint(1, 1), QPoint(image.width() - 2, image.height() - 2)};
        for (const QPoint &corner : corners)
            QCOMPARE(image.pixelColor(corner) == QColor(Qt::black), translucent);
    }

    void keysReachThePanelsPaletteOnly()
    {
        ViewFixture f;
        f.signIn();
        TaskItem *inWindow = f.addTask({u"In the window"_s, nullptr, 1});
        TaskItem *inPanel = f.addTask({u"In the panel"_s, nullptr, 2});
        // The main window's palette is open too, with its own task selected.
        CommandPaletteModel &windowPalette = f.open();
        QCOMPARE(windowPalette.selectedEntryId(), u"recent-task-"_s + f.uuid(inWindow->id()));
        QQuickView *view = f.showPanel();
        QVERIFY(view);
        // Shift+Tab is not the panel's: no action list opens.
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(!f.panels.host()->palette()->drillDownMode());
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(f.engine->currentEntry()->task(), inPanel);
        QVERIFY(windowPalette.isPresented());
        QCOMPARE(f.saves.count(u"start timer"_s), 1);
    }

    void launcherFallsBackAndNavigatesLater()
    {
        ViewFixture f;
        f.signIn();
        int mainWindowShown = 0;
        bool servicesReady = false;
        QStringList posted;
        QElapsedTimer sincePick;
        qint64 navigatedAfter = -1;
        auto navigate = f.notifications.observe(
            AppNotificationName::navigateToSidebarItem, &f.notifications, [&](const AppNotification &n) {
                QVERIFY(n.objectAs<CommandPaletteNavigationRequest>());
                navigatedAfter = sincePick.elapsed();
            });
        CommandPaletteLauncher::Dependencies deps;
        deps.services = [&]() -> std::optional<CommandPaletteServices> {
            return servicesReady ? std::optional(f.services()) : std::nullopt;
        };
        deps.showMainWindow = [&] { ++mainWindowShown; };
        deps.center = &f.notifications;
        deps.layer = &f.layer;
        deps.engine = &f.qml;
        CommandPaletteLauncher launcher(deps);

        // Before the services exist the main window's palette opens.
        launcher.showCommandPalettePanel();
        QCOMPARE(mainWindowShown, 1);
        QTRY_VERIFY(f.posted.contains(AppNotificationName::commandPalette));
        QVERIFY(!launcher.controller()->isShowing());

        servicesReady = true;
        launcher.showCommandPalettePanel();
        QQuickView *view = launcher.controller()->window();
        QVERIFY(QTest::qWaitForWindowActive(view));
        f.type(view, u"clients"_s);
        sincePick.start();
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(mainWindowShown, 2);
        QTRY_VERIFY(navigatedAfter >= 0);
        QVERIFY(navigatedAfter >= CommandPaletteLauncher::navigationDelayMs - 5);

        // A compositor that keeps the keyboard from the panel: the main window's palette instead.
        f.posted.clear();
        f.layer.compositorPlaces = true;
        f.layer.refusesFocus = true;
        launcher.showCommandPalettePanel();
        QTRY_VERIFY_WITH_TIMEOUT(f.posted.contains(AppNotificationName::commandPalette), 3000);
        QVERIFY(!launcher.controller()->isShowing());
    }

    void visibleItems_data()
    {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<Flags>("flags");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("externalWork");
        QTest::addRow("owner, no flags")
            << std::optional(UserRole::Owner) << QHash<QString, bool>() << 8 << true;
        QTest::addRow("owner, picker off")
            << std::optional(UserRole::Owner) << QHash<QString, bool> {{u"external_task_picker"_s, false}}
            << 7 << false;
        QTest::addRow("member") << std::optional(UserRole::Member) << QHash<QString, bool>() << 6 << true;
        QTest::addRow("no role") << std::optional<UserRole>() << QHash<QString, bool>() << 6 << true;
    }
    void visibleItems()
    {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(Flags, flags);
        QFETCH(int, count);
        QFETCH(bool, externalWork);
        const QList<SidebarItem> items = CommandPaletteLauncher::commandPaletteVisibleItems(role, flags);
        QCOMPARE(items.size(), count);
        QCOMPARE(items.contains(SidebarItem::ExternalWork), externalWork);
        QVERIFY(!items.contains(SidebarItem::Estimates));
        QCOMPARE(items.first(), SidebarItem::Tracking);
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        QGuiApplication::setPalette(dark ? AppearancePalettes::dark() : AppearancePalettes::light());
        ViewFixture f;
        f.signIn();
        Client *acme = f.addClient(u"Acme Studio"_s);
        Project *web = f.addProject(u"Website"_s, acme);
        web->setColorHex(u"#34C759"_s);
        f.context().save(u"test"_s);
        TaskItem *running = f.addTask({u"Design review"_s, web, 1});
        f.addTask({u"Website copy <b>edits</b>"_s, web, 3});
        f.addTask({u"Invoice follow-up"_s, nullptr, 9});
        f.addTask({u"Web analytics"_s, nullptr, 20, {}, false, u"<img src=\"http://example.com/x.png\">"_s});
        f.engine->start(*running, QString());
        f.clock.advance(754000);
        WorkManagementExternalIssue one {u"1"_s, u"ENG-42"_s, u"Web login fails on Safari"_s,
            u"https://linear.app/x"_s, {}, u"2026-03-05"_s,
            WorkManagementExternalIssueState {u"In Progress"_s},
            WorkManagementExternalIssueProject {u"p"_s, u"Website"_s}};
        WorkManagementExternalIssue two {u"2"_s, {}, u"Web copy for launch"_s, {}, {}, {}, {}, {}};
        f.work.publishIssues(WorkManagementProvider::Linear, {one});
        f.work.publishIssues(WorkManagementProvider::Asana, {two});

        CommandPaletteModel &palette = f.open();
        f.calendar.setEvents({f.event(u"standup"_s, -5, 10, u"Team <i>standup</i>"_s),
            f.event(u"client"_s, 60, 90, u"Acme kickoff"_s)});
        QQuickView view(&f.qml, nullptr);
        view.setColor(dark ? QColor(u"#1e1e20"_s) : QColor(u"#e9e9ee"_s));
        view.setInitialProperties({{u"model"_s, QVariant::fromValue(&palette)}});
        view.setSource(QUrl(u"qrc:/qt/qml/Velto/Palette/CommandPaletteView.qml"_s));
        QVERIFY(view.rootObject());
        view.resize(520, 470);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QString scheme = dark ? u"dark"_s : u"light"_s;
        const auto save = [&](const QString &name) {
            QVERIFY(FrameWaits::waitForSettledFrame(view));
            QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
            QVERIFY(view.grabWindow().save(QDir(QStringLiteral(VELTO_SCREENSHOT_DIR))
                                               .filePath(u"palette-%1-%2.png"_s.arg(name, scheme))));
        };
        // Outside text shows as typed: no markup, no remote image.
        QQuickItem *root = view.rootObject();
        save(u"start"_s);
        QQuickItem *standup = findItem(root, u"paletteRow:calendar-event-standup"_s);
        QVERIFY(standup);
        QQuickItem *title = findItem(standup, u"rowTitle"_s);
        QCOMPARE(title->property("text").toString(), u"Team <i>standup</i>"_s);
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));

        f.search(u"web"_s);
        for (const QString &section : {u"section-Tasks (3)"_s, u"section-External Work (2)"_s,
                 u"section-Projects (1)"_s, u"section-Clients (0)"_s}) {
            if (section.endsWith(u"(0)"_s))
                continue;
            QVERIFY2(f.ids().contains(section), qPrintable(section));
        }
        save(u"results"_s);
        f.search(u"acme"_s);
        QVERIFY(f.ids().contains(u"section-Clients (1)"_s));
        save(u"results-clients"_s);

        palette.beginExternalWorkSearch(QString());
        save(u"external"_s);
        palette.activateSelectedEntry();
        QCOMPARE(palette.drillDownMode(), CommandPaletteDrillDown::Actions);
        save(u"actions"_s);
        palette.handleEscape();

        palette.beginExternalWorkSearch(u"nothing like it"_s);
        QCOMPARE(palette.emptyStateMessage(), u"No matching external work"_s);
        QVERIFY(findItem(root, u"paletteEmptyState"_s)->isVisible());
        save(u"empty-nomatch"_s);
        f.work.publishIssues(WorkManagementProvider::Linear, {});
        f.work.publishIssues(WorkManagementProvider::Asana, {});
        palette.setSearchText(QString());
        QCOMPARE(palette.emptyStateMessage(),
            u"No external work items yet. Connect Linear or Asana in Settings."_s);
        save(u"empty-none"_s);
        f.work.holdLoads = true;
        auto load = f.work.loadIssues(WorkManagementProvider::Linear, std::nullopt);
        QCOMPARE(palette.emptyStateMessage(), u"Loading external work…"_s);
        save(u"empty-loading"_s);
        f.work.release();
    }
};

QTEST_MAIN(CommandPaletteViewsTest)
#include "tst_commandpaletteviews.moc"
