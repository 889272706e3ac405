#include "EventLoopWaits.h"
#include "LaunchWindows.h"
#include "PermissionChecks.h"
#include "app/AppCommands.h"
#include "app/AppScenes.h"
#include "app/StoreModels.h"
#include "app/VeltoApp.h"
#include "app/backup/AutomaticBackups.h"
#include "app/backup/PendingRestore.h"
#include "app/backup/StoreBackups.h"
#include "navigation/SidebarItem.h"
#include "platform/calendar/EventStore.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/GlobalShortcutName.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/shortcuts/ControllableGlobalShortcutRegistrar.h"
#include "platform/statusitem/StatusItem.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/updates/UpdaterService.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MainWindowPlugin)

using namespace Qt::StringLiterals;

namespace {

void writeAppFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readAppFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QObject *recoveryAlert(VeltoApp &app)
{
    return app.scenes()->window(AppScenes::mainIdentifier)->findChild<QObject *>(u"recoveryAlert"_s);
}

// The menu bar's titles, left to right: the items of the bar that present a menu.
QList<QQuickItem *> menuBarTitles(QQuickWindow *window)
{
    QList<QQuickItem *> titles;
    QList<QQuickItem *> items {window->property("menuBar").value<QQuickItem *>()};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        if (item->property("menu").value<QObject *>())
            titles << item;
        items << item->childItems();
    }
    std::ranges::sort(titles, {}, [](QQuickItem *title) { return title->mapToScene({}).x(); });
    return titles;
}

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(item->boundingRect().center()).toPoint();
}

} // namespace

class VeltoAppTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    AppEnvironment environment(bool underTestHarness, const QString &storePath = {}) const
    {
        AppEnvironment environment;
        environment.underTestHarness = underTestHarness;
        environment.storePath = storePath.isEmpty() ? path(u"data/default.store"_s) : storePath;
        environment.settingsFilePath = path(u"settings.ini"_s);
        return environment;
    }

private Q_SLOTS:
    void initTestCase()
    {
        VeltoApp::configureApplication();
        qunsetenv("VELTO_UPDATE_FEED_URL");
        qunsetenv("VELTO_ERROR_REPORTING_KEY");
    }

    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void startsWithTheMainWindowAndNothingElseUnderTheHarness()
    {
        VeltoApp app(environment(true));
        QSignalSpy startupFinished(&app, &VeltoApp::startupFinished);
        QVERIFY(startAndAwaitWindows(app));

        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(main);
        QVERIFY(main->isVisible());
        QCOMPARE(main->objectName(), u"main"_s);
        QCOMPARE(main->title(), u"Velto"_s);
        QCOMPARE(main->size(), QSize(1000, 640));
        QVERIFY(!app.scenes()->window(AppScenes::menuBarExtraIdentifier)->isVisible());

        // The placeholder starts the start-up task, which does nothing under a test harness.
        QTRY_COMPARE(startupFinished.count(), 1);
        QVERIFY(!app.isReady());
        QVERIFY(!QFile::exists(path(u"data/default.store"_s)));
        QVERIFY(main->findChild<QQuickItem *>(u"startupSplash"_s));
    }

    // The launch makes its windows once their scenes are loaded, the event loop turning meanwhile: a
    // later launch's activation or a command can come in before.
    void requestsBeforeTheLaunchsWindowsAreMadeReachTheOnesItMakes()
    {
        VeltoApp app(environment(true));
        int posted = 0;
        NotificationObservation observation = app.notificationCenter()->observe(
            AppNotificationName::requestNewTask, this, [&posted](const AppNotification &) { ++posted; });
        app.start();
        QVERIFY(!app.scenes()->isDeclared());
        app.showMainWindow();
        app.commands()->setSignedIn(true);
        app.commands()->newTask();
        // An icon clicked before its popover is made would open nothing.
        QVERIFY(!app.statusItem()->isVisible());

        QVERIFY(QTest::qWaitFor([&app] { return app.scenes()->isDeclared(); }));
        QWindowList mains = QGuiApplication::topLevelWindows();
        mains.removeIf(
            [](const QWindow *window) { return window->objectName() != AppScenes::mainIdentifier; });
        QCOMPARE(mains, QWindowList {app.scenes()->window(AppScenes::mainIdentifier)});
        QVERIFY(mains.first()->isVisible());
        QCOMPARE(app.statusItem()->popover(), app.scenes()->window(AppScenes::menuBarExtraIdentifier));
        QVERIFY(app.statusItem()->isVisible());
        QTRY_COMPARE(posted, 1);
    }

    void firstLaunchReadsDefaultsWithoutWritingThem()
    {
        VeltoApp app(environment(true));
        QCOMPARE(app.displayModeRaw(), u"currentEntry"_s);
        QCOMPARE(app.appearanceMode(), u"system"_s);
        QCOMPARE(app.appAccentColorHex(), u"#007AFF"_s);
        app.settings()->sync();
        QVERIFY(!QFile::exists(path(u"settings.ini"_s)) || QFile(path(u"settings.ini"_s)).size() == 0);
    }

    void closingLeavesNoWindowBehind()
    {
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        {
            VeltoApp app(environment(true));
            QSignalSpy startupFinished(&app, &VeltoApp::startupFinished);
            QVERIFY(startAndAwaitWindows(app));
            QTRY_COMPARE(startupFinished.count(), 1);
        }
        {
            // Quit while the launch's scenes still load: they go before the engine loading them.
            VeltoApp app(environment(true));
            app.start();
        }
        QCoreApplication::processEvents();
        QVERIFY(QGuiApplication::topLevelWindows().isEmpty());
    }

    void damagedStoreIsReplacedAtStartup()
    {
        QDir().mkpath(path(u"data"_s));
        writeAppFile(path(u"data/default.store"_s), "not a database");
        LogCapture log;
        VeltoApp app(environment(false));
        QVERIFY(startAndAwaitWindows(app));

        QTRY_VERIFY(app.isReady());
        // The rescue tries the copy that was moved aside; this one holds nothing it can read.
        QTRY_COMPARE(log.messages().filter(u"rescueUnsyncedTimeEntries failed: "_s).size(), 1);
        QVERIFY(!app.modelContainer()->configuration().inMemory);
        QCOMPARE(app.modelContainer()->thread(), QThread::currentThread());
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        // Nobody is signed in: once the session restore has ended the sign-in card shows.
        QTRY_VERIFY(app.initialSessionRestoreCompleted());
        // Nobody signed in: the sign-in screen replaces the launch splash once its 5 s have passed.
        QTRY_VERIFY_WITH_TIMEOUT(
            main->findChild<QQuickItem *>(u"signInViewLoader"_s)->property("active").toBool(), 10000);
        QVERIFY(!main->findChild<QQuickItem *>(u"startupSplash"_s));
        const QStringList copies = QDir(path(u"data"_s)).entryList({u"recovery-backup-*.store"_s});
        QCOMPARE(copies.size(), 1);
        QVERIFY(QRegularExpression(u"^recovery-backup-\\d{8}-\\d{6}\\.store$"_s)
                    .match(copies.first())
                    .hasMatch());
        QCOMPARE(app.degradedPersistenceMessage(), QString());
        QVERIFY(!recoveryAlert(app));
        // The damaged file is kept whole, and where it went is known, for its entries to be rescued.
        QCOMPARE(app.recoveryCopyPath(), std::optional<QString>(path(u"data/"_s + copies.first())));
        QCOMPARE(readAppFile(*app.recoveryCopyPath()), QByteArray("not a database"));
    }

    void damagedStoreThatCannotBeMovedRunsTheSessionInMemory()
    {
        QDir().mkpath(path(u"data"_s));
        writeAppFile(path(u"data/default.store"_s), "not a database");
        QFile::setPermissions(path(u"data"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        PermissionChecks permissions;
        VeltoApp app(environment(false));
        QVERIFY(startAndAwaitWindows(app));

        QTRY_VERIFY(app.isReady());
        QVERIFY(app.modelContainer()->configuration().inMemory);
        QVERIFY(app.storeBackups()->automaticBackups()->isScheduled());
        QCOMPARE(app.degradedPersistenceMessage(),
            u"Velto could not open or rebuild the local database, so this session is using a temporary "
            "recovery store. Sign in to sync server data, avoid starting new timers in this session, and "
            "restart Velto after updating. New local changes made before quitting this recovery session may "
            "not be saved."_s);

        QObject *alert = nullptr;
        QTRY_VERIFY((alert = recoveryAlert(app)) && alert->property("visible").toBool());
        QCOMPARE(alert->property("title").toString(), u"Velto opened in recovery mode"_s);
        QMetaObject::invokeMethod(alert, "accept");
        QTRY_COMPARE(app.degradedPersistenceMessage(), QString());
        QVERIFY(!alert->property("visible").toBool());
        QCOMPARE(app.recoveryCopyPath(), std::nullopt);
        QFile::setPermissions(
            path(u"data"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void storeThatCannotBeOpenedIsLeftAsItIsAndTheProgramQuits()
    {
        QDir().mkpath(path(u"data"_s));
        writeAppFile(path(u"data/default.store"_s), QByteArray());
        QFile::setPermissions(path(u"data/default.store"_s), QFileDevice::ReadOwner);
        PermissionChecks permissions;
        VeltoApp app(environment(false));
        QVERIFY(startAndAwaitWindows(app));

        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QObject *alert = nullptr;
        QTRY_VERIFY((alert = main->findChild<QObject *>(u"storeUnavailableAlert"_s))
            && alert->property("visible").toBool());
        QVERIFY(!app.isReady());
        QVERIFY(app.storeUnavailableMessage().startsWith(
            u"Velto cannot open its data: it is not allowed to read and write "_s
            + path(u"data/default.store"_s)));
        QVERIFY(app.storeUnavailableMessage().endsWith(u"Your data was left as it is."_s));
        QCOMPARE(alert->property("title").toString(), u"Velto cannot open its data"_s);
        QVERIFY(!main->findChild<QQuickItem *>(u"startupSplash"_s)->property("running").toBool());
        // Nothing was moved, replaced or opened in memory.
        QCOMPARE(QDir(path(u"data"_s)).entryList(QDir::Files), QStringList {u"default.store"_s});
        QCOMPARE(fileMode(path(u"data/default.store"_s)), 0400);

        // Quitting is all that is left.
        QEventLoop loop;
        QTimer::singleShot(0, alert, [alert] { QMetaObject::invokeMethod(alert, "accept"); });
        QCOMPARE(loop.exec(), 1);
        QVERIFY(!app.isReady());
    }

    void startupRunsOncePerProcess()
    {
        LogCapture log;
        VeltoApp app(environment(false));
        QVERIFY(startAndAwaitWindows(app));
        app.performStartup();
        app.performStartup();
        QTRY_VERIFY(app.isReady());
        ModelContainer *container = app.modelContainer();
        app.performStartup();
        QCoreApplication::processEvents();
        QCOMPARE(app.modelContainer(), container);
        const QString startLine
            = u"[App] Velto started; pid="_s + QString::number(QCoreApplication::applicationPid());
        QCOMPARE(log.messages().count(startLine), 1);
        QVERIFY(app.storeBackups()->automaticBackups()->isScheduled());
        QVERIFY(log.messages().filter(u"rescueUnsyncedTimeEntries"_s).isEmpty());
        // The calendar store waits for a screen that reads calendars.
        QVERIFY(app.findChildren<EventStore *>().isEmpty());
    }

    void aStagedRestoreReplacesTheStoreBeforeItOpens()
    {
        QDir().mkpath(path(u"data"_s));
        {
            auto current = ModelContainer::open(
                StoreConfiguration::file(path(u"data/default.store"_s)), storeModelTypes());
            TimeEntry::Values values;
            values.note = u"Current"_s;
            current->mainContext().insert(TimeEntry::make(values));
            current->mainContext().save(u"fixture"_s);
            auto backup
                = ModelContainer::open(StoreConfiguration::file(path(u"backup.store"_s)), storeModelTypes());
            values.note = u"Restored"_s;
            values.id = QUuid::createUuid();
            backup->mainContext().insert(TimeEntry::make(values));
            backup->mainContext().save(u"fixture"_s);
        }
        PendingRestore::stage(path(u"backup.store"_s), path(u"data/default.store"_s), storeModelTypes());

        VeltoApp app(environment(false));
        QVERIFY(startAndAwaitWindows(app));
        QTRY_VERIFY(app.isReady());
        const std::vector<TimeEntry *> entries = app.modelContainer()->mainContext().fetch<TimeEntry>();
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front()->note(), u"Restored"_s);
        QVERIFY(!QFileInfo::exists(PendingRestore::stagedPath(path(u"data/default.store"_s))));
    }

    void commandsBringTheMainWindowForwardThenPost_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("notification");
        QTest::addColumn<bool>("needsAccount");
        QTest::addRow("new task") << QByteArray("newTask") << AppNotificationName::requestNewTask << true;
        QTest::addRow("generate report")
            << QByteArray("generateReport") << AppNotificationName::requestAIReportGeneration << true;
        QTest::addRow("view reports")
            << QByteArray("viewReports") << AppNotificationName::requestAIReportsView << true;
        QTest::addRow("command palette")
            << QByteArray("showCommandPalette") << AppNotificationName::commandPalette << true;
        QTest::addRow("onboarding") << QByteArray("viewOnboarding") << AppNotificationName::requestOnboarding
                                    << false;
        QTest::addRow("what's new") << QByteArray("whatsNew") << AppNotificationName::requestWhatsNew
                                    << false;
    }

    void commandsBringTheMainWindowForwardThenPost()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, notification);
        QFETCH(bool, needsAccount);
        VeltoApp app(environment(true));
        QVERIFY(startAndAwaitWindows(app));
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        main->close();
        QVERIFY(!main->isVisible());

        int posted = 0;
        NotificationObservation observation = app.notificationCenter()->observe(
            notification, this, [&posted](const AppNotification &) { ++posted; });
        // Signed out, a command that needs an account does nothing, whatever its shortcut says.
        QVERIFY(QMetaObject::invokeMethod(app.commands(), command.constData()));
        if (needsAccount) {
            // The command would show the window at once: still hidden, it did nothing.
            QVERIFY(!main->isVisible());
            app.commands()->setSignedIn(true);
            QVERIFY(QMetaObject::invokeMethod(app.commands(), command.constData()));
        }
        QVERIFY(main->isVisible());
        QCOMPARE(app.scenes()->window(AppScenes::mainIdentifier), main);
        QCOMPARE(posted, 0);
        QTRY_COMPARE(posted, 1);
    }

    void trayMenuOpensTheMainWindowForTheDockItems()
    {
        VeltoApp app(environment(true));
        QVERIFY(startAndAwaitWindows(app));
        QStringList titles;
        QAction *summary = nullptr;
        for (QAction *action : app.scenes()->statusItemMenu()->actions()) {
            titles << (action->isSeparator() ? u"-"_s : action->text());
            if (action->text() == u"Summary"_s)
                summary = action;
        }
        QCOMPARE(titles.mid(0, 7),
            (QStringList {
                u"New Task"_s, u"-"_s, u"Tracking"_s, u"Summary"_s, u"Reports"_s, u"-"_s, u"Open Velto"_s}));
        // Signed out, the items that need an account wait for a sign-in.
        QVERIFY(!summary->isEnabled());
        app.commands()->setSignedIn(true);
        QVERIFY(summary->isEnabled());

        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        main->close();
        QVariantList sections;
        NotificationObservation observation
            = app.notificationCenter()->observe(AppNotificationName::navigateToSidebarItem, this,
                [&sections](const AppNotification &notification) { sections << notification.object; });
        summary->trigger();
        QVERIFY(main->isVisible());
        QVERIFY(sections.isEmpty());
        QTRY_COMPARE(sections, QVariantList {QVariant::fromValue(SidebarItem::Summary)});

        // Only a section's raw value navigates.
        main->close();
        app.commands()->navigateToSection(u"Nowhere"_s);
        QVERIFY(!main->isVisible());
    }

    // A closed window goes with its scene, so it holds no memory and runs no animation, and is built
    // again when it opens; the popover only hides.
    void aClosedWindowIsReleasedAndBuiltAgain_data()
    {
        QTest::addColumn<QString>("identifier");
        for (const QString &identifier :
            {AppScenes::mainIdentifier, AppScenes::feedbackIdentifier, AppScenes::settingsIdentifier})
            QTest::newRow(qPrintable(identifier)) << identifier;
    }

    void aClosedWindowIsReleasedAndBuiltAgain()
    {
        QFETCH(QString, identifier);
        VeltoApp app(environment(true));
        QVERIFY(startAndAwaitWindows(app));
        QPointer<QQuickWindow> first = app.scenes()->openWindow(identifier);
        QVERIFY(first && first->isVisible());
        first->close();
        QTRY_VERIFY(!first);
        QVERIFY(!app.scenes()->window(identifier));

        QQuickWindow *again = app.scenes()->openWindow(identifier);
        QVERIFY(again && again->isVisible());
        QCOMPARE(app.scenes()->window(identifier), again);

        QQuickWindow *popover = app.scenes()->window(AppScenes::menuBarExtraIdentifier);
        popover->show();
        popover->close();
        EventLoopWaits::runDueEvents(); // a deferred delete would have run by now
        QCOMPARE(app.scenes()->window(AppScenes::menuBarExtraIdentifier), popover);
    }

    void feedbackWindowSendsThroughTheReporter()
    {
        VeltoApp app(environment(true));
        QVERIFY(startAndAwaitWindows(app));
        app.commands()->sendFeedback();
        QQuickWindow *feedback = app.scenes()->window(AppScenes::feedbackIdentifier);
        QVERIFY(feedback && feedback->isVisible());
        QCOMPARE(feedback->title(), u"Feedback"_s);
        app.commands()->sendFeedback();
        QCOMPARE(app.scenes()->window(AppScenes::feedbackIdentifier), feedback);

        auto *message = feedback->findChild<QQuickItem *>(u"messageField"_s);
        auto *send = feedback->findChild<QQuickItem *>(u"sendButton"_s);
        auto *outcome = feedback->findChild<QQuickItem *>(u"outcomeLabel"_s);
        QVERIFY(message && send && outcome);
        message->setProperty("text", u"The timer stopped on its own"_s);
        QMetaObject::invokeMethod(send, "clicked");
        // The reporter is off under a test harness.
        QCOMPARE(
            outcome->property("text").toString(), u"Feedback reporting is not configured for this build."_s);
        QVERIFY(outcome->isVisible());
    }

    void secondaryWindowsOpenOverTheMainWindowWithAVisibleEmptyForm()
    {
        QTest::failOnWarning(QRegularExpression(u"qrc:|\\.qml"_s));
        VeltoApp app(environment(true));
        QVERIFY(startAndAwaitWindows(app));
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        main->setPosition(40, 30);

        app.commands()->sendFeedback();
        // Guarded: a closed window is released once the event loop runs.
        QPointer<QQuickWindow> feedback = app.scenes()->window(AppScenes::feedbackIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(feedback));
        // Centred, give or take the few points the form grows by once laid out.
        const QPoint offCentre = feedback->geometry().center() - main->frameGeometry().center();
        QVERIFY2(
            offCentre.manhattanLength() <= 16, qPrintable(u"%1,%2"_s.arg(offCentre.x()).arg(offCentre.y())));

        // The first field has the focus; the message box has an edge and says what it is for.
        auto *picker = feedback->findChild<QQuickItem *>(u"kindPicker"_s);
        QTRY_VERIFY(picker->hasActiveFocus());
        auto *message = feedback->findChild<QQuickItem *>(u"messageField"_s);
        QCOMPARE(message->property("placeholderText").toString(), u"Message"_s);
        auto *edge = message->property("background").value<QQuickItem *>();
        QVERIFY(edge && edge->property("border").value<QObject *>()->property("width").toReal() >= 1);
        if (const QString shots = qEnvironmentVariable("VELTO_SCREENSHOT_DIR"); !shots.isEmpty())
            feedback->grabWindow().save(shots + u"/feedback.png"_s);

        // Cancel leaves nothing behind for the next time.
        message->setProperty("text", u"Half a thought"_s);
        QMetaObject::invokeMethod(feedback->findChild<QQuickItem *>(u"cancelButton"_s), "clicked");
        QVERIFY(!feedback->isVisible());
        app.commands()->sendFeedback();
        QCOMPARE(message->property("text").toString(), QString());

        // Escape closes it, as it closes the settings window.
        message->setProperty("text", u"Another"_s);
        QVERIFY(QTest::qWaitForWindowActive(feedback));
        QTest::keyClick(feedback, Qt::Key_Escape);
        QTRY_VERIFY(!feedback || !feedback->isVisible());
        app.commands()->openSettings();
        QPointer<QQuickWindow> settings = app.scenes()->window(AppScenes::settingsIdentifier);
        QVERIFY(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key_Escape);
        QTRY_VERIFY(!settings || !settings->isVisible());
    }

    // The menu bar's menus make their rows when first opened: the keys of those rows work before,
    // and each menu opens with every row, laid out whole, the first time as every time after.
    void menuBarMenusOpenCompleteAndTheirKeysWorkBeforeTheyOpen()
    {
        QTest::failOnWarning(QRegularExpression(u"qrc:|\\.qml|QQml"_s));
        VeltoApp app(environment(true));
        QVERIFY(startAndAwaitWindows(app));
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowActive(main));

        QTest::keyClick(main, Qt::Key_Comma, Qt::ControlModifier);
        QPointer<QQuickWindow> settings = app.scenes()->window(AppScenes::settingsIdentifier);
        QVERIFY(settings && settings->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key_Escape);
        QTRY_VERIFY(!settings || !settings->isVisible());
        main->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(main));
        app.commands()->setSignedIn(true);
        int posted = 0;
        NotificationObservation observation
            = app.notificationCenter()->observe(AppNotificationName::requestAIReportsView, this,
                [&posted](const AppNotification &) { ++posted; });
        QTest::keyClick(main, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
        QTRY_COMPARE(posted, 1);

        const QList<QPair<QString, QStringList>> expected {
            {u"Velto"_s,
                {u"Check for Updates…"_s, u"-"_s, u"Settings… Ctrl+,"_s, u"-"_s, u"Quit Velto Ctrl+Q"_s}},
            {u"File"_s, {u"New Task Ctrl+N"_s}},
            {u"Reports"_s, {u"Generate Report… Ctrl+Shift+R"_s, u"-"_s, u"View Reports Ctrl+Alt+R"_s}},
            {u"Navigate"_s, {u"Command Palette"_s}},
            {u"Help"_s, {u"Send Feedback…"_s, u"-"_s, u"View Onboarding"_s, u"What's New"_s}},
        };
        const QList<QQuickItem *> titles = menuBarTitles(main);
        QCOMPARE(titles.size(), expected.size());
        for (int m = 0; m < expected.size(); ++m) {
            QQuickItem *title = titles[m];
            QCOMPARE(title->property("text").toString(), expected[m].first);
            auto *menu = title->property("menu").value<QObject *>();
            QList<qreal> firstWidths;
            for (int time = 0; time < 2; ++time) {
                QTest::mouseClick(main, Qt::LeftButton, {}, centreOf(title));
                QTRY_VERIFY(menu->property("opened").toBool());
                QStringList rows;
                QList<qreal> widths;
                for (int i = 0; i < menu->property("count").toInt(); ++i) {
                    QQuickItem *row = nullptr;
                    QVERIFY(QMetaObject::invokeMethod(
                        menu, "itemAt", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, i)));
                    widths << row->width();
                    if (row->inherits("QQuickMenuSeparator")) {
                        rows << u"-"_s;
                        continue;
                    }
                    const QString shortcut = row->property("shortcutText").toString();
                    rows << (shortcut.isEmpty() ? row->property("text").toString()
                                                : row->property("text").toString() + u' ' + shortcut);
                    // Nothing of the row is cut off.
                    QVERIFY2(row->implicitWidth() <= row->width() + 0.5, qPrintable(rows.last()));
                    auto *label = row->findChild<QQuickItem *>(u"shortcutLabel"_s);
                    QVERIFY2(label->mapToItem(row, QPointF(label->width(), 0)).x() <= row->width() + 0.5,
                        qPrintable(rows.last()));
                }
                QCOMPARE(rows, expected[m].second);
                if (time == 0)
                    firstWidths = widths;
                QCOMPARE(widths, firstWidths);
                // A second click on its title closes it.
                QTest::mouseClick(main, Qt::LeftButton, {}, centreOf(title));
                QTRY_VERIFY(!menu->property("visible").toBool());
            }
        }
    }

    // Steps: "click T" and "point T" at a title, "click outside" on the window's content, "key K"
    // (Escape, Left, Right) to the window. Then the title whose menu is open ("" for none) and the
    // one washed: the open one, else the one under the pointer, never one left from before.
    void menuBarTitlesOpenTheirMenuAtTheFirstClick_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("washed");
        QTest::addRow("Escape, then another title")
            << u"click Velto, key Escape, click File"_s << u"File"_s << u"File"_s;
        QTest::addRow("Escape, then the same title")
            << u"click Reports, key Escape, click Reports"_s << u"Reports"_s << u"Reports"_s;
        QTest::addRow("Escape, then pointing at another title")
            << u"click Velto, key Escape, point File"_s << u""_s << u"File"_s;
        QTest::addRow("another title while one is open")
            << u"click Velto, click Reports"_s << u"Reports"_s << u"Reports"_s;
        QTest::addRow("pointing at another title while one is open")
            << u"click File, point Navigate"_s << u"Navigate"_s << u"Navigate"_s;
        QTest::addRow("pointing at another title while one is open, then clicking it")
            << u"click Velto, point Help, click Help"_s << u"Help"_s << u"Help"_s;
        QTest::addRow("a click outside, then another title")
            << u"click Velto, click outside, click File"_s << u"File"_s << u"File"_s;
        QTest::addRow("a click outside, then pointing at a title")
            << u"click Velto, click outside, point Reports"_s << u""_s << u"Reports"_s;
        QTest::addRow("the same title closes its menu") << u"click File, click File"_s << u""_s << u"File"_s;
        QTest::addRow("the same title after switching by pointing")
            << u"click Velto, point File, click File, click File"_s << u""_s << u"File"_s;
        QTest::addRow("arrow keys in a menu go round the titles")
            << u"click Help, key Right, key Right, key Left"_s << u"Velto"_s << u"Velto"_s;
    }

    void menuBarTitlesOpenTheirMenuAtTheFirstClick()
    {
        QFETCH(QString, steps);
        QFETCH(QString, open);
        QFETCH(QString, washed);
        QTest::failOnWarning(QRegularExpression(u"qrc:|\\.qml|QQml"_s));
        VeltoApp app(environment(true));
        QVERIFY(startAndAwaitWindows(app));
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowActive(main));
        QHash<QString, QQuickItem *> titles;
        for (QQuickItem *title : menuBarTitles(main))
            titles.insert(title->property("text").toString(), title);
        QCOMPARE(titles.size(), 5);

        for (const QString &step : steps.split(u", "_s)) {
            const QString target = step.section(u' ', 1);
            if (step.startsWith(u"click outside"_s))
                QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(main->width() / 2, main->height() - 40));
            else if (step.startsWith(u"click "_s))
                QTest::mouseClick(main, Qt::LeftButton, {}, centreOf(titles.value(target)));
            else if (step.startsWith(u"point "_s))
                QTest::mouseMove(main, centreOf(titles.value(target)));
            else if (step.startsWith(u"key "_s))
                QTest::keyClick(main,
                    target == u"Escape"_s     ? Qt::Key_Escape
                        : target == u"Left"_s ? Qt::Key_Left
                                              : Qt::Key_Right);
        }

        const auto openTitles = [&titles] {
            QStringList shown;
            for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
                if (it.value()->property("menu").value<QObject *>()->property("visible").toBool())
                    shown << it.key();
            }
            return shown.join(u',');
        };
        QTRY_COMPARE(openTitles(), open);
        QStringList washedTitles;
        for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
            if (it.value()->property("highlighted").toBool())
                washedTitles << it.key();
        }
        QCOMPARE(washedTitles.join(u','), washed);
    }

    void checkForUpdatesKeepsOneUpdater()
    {
        VeltoApp app(environment(true));
        QVERIFY(startAndAwaitWindows(app));
        app.commands()->checkForUpdates();
        UpdaterService *updater = app.updaterService();
        app.commands()->checkForUpdates();
        QCOMPARE(app.updaterService(), updater);
        QQuickWindow *updates = app.scenes()->window(AppScenes::updatesIdentifier);
        QVERIFY(updates && updates->isVisible());
        auto *message = updates->findChild<QQuickItem *>(u"updateMessage"_s);
        QCOMPARE(
            message->property("text").toString(), u"Software updates are not configured for this build."_s);
    }

    void urlsAreRoutedBeforeAndAfterTheWiring_data()
    {
        QTest::addColumn<bool>("wired");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("route");
        for (bool wired : {false, true}) {
            const char *stage = wired ? "wired" : "before wiring";
            // Before the services are wired a timer request waits for its handler: nothing is posted yet.
            const QString held = wired ? QString() : u"none"_s;
            QTest::addRow("%s: timer start", stage)
                << wired << u"velto://timer/start?taskId=1"_s << (wired ? u"start"_s : held);
            QTest::addRow("%s: timer stop", stage)
                << wired << u"velto://timer/stop"_s << (wired ? u"stop"_s : held);
            QTest::addRow("%s: unsupported timer action", stage)
                << wired << u"velto://timer/pause"_s << u"none"_s;
            QTest::addRow("%s: scheme in capitals", stage)
                << wired << u"VELTO://timer/stop"_s << u"sign-in"_s;
            QTest::addRow("%s: host in capitals", stage) << wired << u"velto://TIMER/stop"_s << u"sign-in"_s;
            QTest::addRow("%s: sign-in callback", stage)
                << wired << u"velto://oauth-callback"_s << u"sign-in"_s;
            QTest::addRow("%s: returned by notification", stage)
                << wired << u"notify:velto://timer/stop"_s << (wired ? u"stop"_s : held);
        }
    }

    void urlsAreRoutedBeforeAndAfterTheWiring()
    {
        QFETCH(bool, wired);
        QFETCH(QString, url);
        QFETCH(QString, route);
        VeltoApp app(environment(!wired));
        if (wired) {
            QVERIFY(startAndAwaitWindows(app));
            QTRY_VERIFY(app.isReady());
        }
        QStringList routes;
        std::vector<NotificationObservation> observations;
        for (const auto &[name, label] :
            {std::pair {AppNotificationName::requestStartTimerFromIntent, u"start"_s},
                std::pair {AppNotificationName::requestStopTimerFromIntent, u"stop"_s}}) {
            observations.push_back(app.notificationCenter()->observe(
                name, this, [&routes, label](const AppNotification &) { routes << label; }));
        }
        LogCapture log;
        if (url.startsWith(u"notify:"_s))
            app.notificationCenter()->post(AppNotificationName::appReturnURL, QUrl(url.mid(7)));
        else
            app.openUrl(url);
        const QString failedCallback = u"[VeltoApp] ⚠️ Failed to load auth session from callback URL"_s;
        const auto routed = [&] {
            QStringList all = routes;
            for (const QString &message : log.messages()) {
                if (message.startsWith(failedCallback))
                    all << u"sign-in"_s;
            }
            return all;
        };
        const QStringList expected = route == u"none"_s ? QStringList() : QStringList {route};
        if (!expected.isEmpty())
            QTRY_COMPARE(routed(), expected);
        // Whatever a URL starts happens within a few turns of the event loop: nothing else follows.
        EventLoopWaits::runDueEvents();
        QCOMPARE(routed(), expected);
    }

    void globalShortcutsActOnceHoweverOftenTheMainWindowAppears()
    {
        ControllableGlobalShortcutRegistrar *registrar = nullptr;
        AppEnvironment env = environment(false);
        env.makeShortcutRegistrar = [&registrar](Settings *settings, QObject *parent) {
            registrar = new ControllableGlobalShortcutRegistrar(settings, parent);
            return registrar;
        };
        LogCapture log;
        VeltoApp app(env);
        QVERIFY(startAndAwaitWindows(app));
        QTRY_VERIFY(app.initialSessionRestoreCompleted());
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        for (int i = 0; i < 2; ++i) {
            main->close();
            app.showMainWindow();
            QVERIFY(main->isVisible());
        }
        QCOMPARE(registrar->shortcut(GlobalShortcutName::commandPalette),
            QKeyCombination(Qt::MetaModifier, Qt::Key_K));
        const QKeyCombination key(Qt::ControlModifier | Qt::AltModifier, Qt::Key_G);
        registrar->setShortcut(GlobalShortcutName::generateAIReport, key);

        int posted = 0;
        NotificationObservation observation
            = app.notificationCenter()->observe(AppNotificationName::requestAIReportGeneration, this,
                [&posted](const AppNotification &) { ++posted; });
        // A report needs an account: the shortcut acts as it does for someone signed in.
        app.commands()->setSignedIn(true);
        QVERIFY(registrar->pressAndRelease(key));
        // Wait for the first report however busy the machine is, then make sure no second follows.
        QTRY_COMPARE(posted, 1);
        EventLoopWaits::runDueEvents();
        QCOMPARE(posted, 1);
        // The launch-time restore ran once, not at every appearance.
        QCOMPARE(log.messages().filter(u"No stored session"_s).size(), 1);
    }

    void statusItemShowsDuringTheRestoreAndWhileSignedIn_data()
    {
        QTest::addColumn<bool>("restoreCompleted");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("visible");
        QTest::addRow("restoring, nobody signed in") << false << false << true;
        QTest::addRow("restoring, signed in") << false << true << true;
        QTest::addRow("restored, signed in") << true << true << true;
        QTest::addRow("restored, nobody signed in") << true << false << false;
    }

    void statusItemShowsDuringTheRestoreAndWhileSignedIn()
    {
        QFETCH(bool, restoreCompleted);
        QFETCH(bool, signedIn);
        QFETCH(bool, visible);
        QCOMPARE(VeltoApp::statusItemVisible(restoreCompleted, signedIn), visible);
    }

    void statusItemHidesOnceTheRestoreFindsNoSession()
    {
        VeltoApp app(environment(false));
        app.start();
        // The empty store may open, and the restore end, before the windows are made: the icon is
        // read as it comes with its popover (the program's own reaction, connected by start(), first).
        bool shownWithItsPopover = false;
        connect(app.scenes(), &AppScenes::declared, this,
            [&] { shownWithItsPopover = app.statusItem()->isVisible(); });
        QVERIFY(QTest::qWaitFor([&app] { return app.scenes()->isDeclared(); }));
        QVERIFY(shownWithItsPopover);
        QTRY_VERIFY(app.initialSessionRestoreCompleted());
        QVERIFY(!app.statusItem()->isVisible());
    }
};

QTEST_MAIN(VeltoAppTest)
#include "tst_veltoapp.moc"
