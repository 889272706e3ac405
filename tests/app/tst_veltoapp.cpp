#include "app/AppCommands.h"
#include "app/AppScenes.h"
#include "app/StoreModels.h"
#include "app/VeltoApp.h"
#include "app/backup/AutomaticBackups.h"
#include "app/backup/PendingRestore.h"
#include "app/backup/StoreBackups.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/updates/UpdaterService.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ComponentsPlugin)

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QObject *recoveryAlert(VeltoApp &app)
{
    return app.scenes()->window(AppScenes::mainIdentifier)->findChild<QObject *>(u"recoveryAlert"_s);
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
        app.start();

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
            app.start();
            QTRY_COMPARE(startupFinished.count(), 1);
        }
        QCoreApplication::processEvents();
        QVERIFY(QGuiApplication::topLevelWindows().isEmpty());
    }

    void damagedStoreIsReplacedAtStartup()
    {
        QDir().mkpath(path(u"data"_s));
        writeFile(path(u"data/default.store"_s), "not a database");
        LogCapture log;
        VeltoApp app(environment(false));
        app.start();

        QTRY_VERIFY(app.isReady());
        // The rescue tries the copy that was moved aside; this one holds nothing it can read.
        QTRY_COMPARE(log.messages().filter(u"rescueUnsyncedTimeEntries failed: "_s).size(), 1);
        QVERIFY(!app.modelContainer()->configuration().inMemory);
        QCOMPARE(app.modelContainer()->thread(), QThread::currentThread());
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        // Nobody is signed in: once the session restore has ended the sign-in card shows.
        QTRY_VERIFY(app.initialSessionRestoreCompleted());
        QTRY_VERIFY(main->findChild<QQuickItem *>(u"signInViewLoader"_s)->property("active").toBool());
        QVERIFY(!main->findChild<QQuickItem *>(u"startupSplash"_s));
        const QStringList copies = QDir(path(u"data"_s)).entryList({u"recovery-backup-*.store"_s});
        QCOMPARE(copies.size(), 1);
        QVERIFY(QRegularExpression(u"^recovery-backup-\\d{8}-\\d{6}\\.store$"_s)
                    .match(copies.first())
                    .hasMatch());
        QCOMPARE(app.degradedPersistenceMessage(), QString());
        QVERIFY(!recoveryAlert(app)->property("visible").toBool());
    }

    void unusableStoreLocationRunsTheSessionInMemory()
    {
        writeFile(path(u"blocked"_s), "a file where the data folder should be");
        VeltoApp app(environment(false, path(u"blocked/default.store"_s)));
        app.start();

        QTRY_VERIFY(app.isReady());
        QVERIFY(app.modelContainer()->configuration().inMemory);
        QVERIFY(app.storeBackups()->automaticBackups()->isScheduled());
        QCOMPARE(app.degradedPersistenceMessage(),
            u"Velto could not open or rebuild the local database, so this session is using a temporary "
            "recovery store. Sign in to sync server data, avoid starting new timers in this session, and "
            "restart Velto after updating. New local changes made before quitting this recovery session may "
            "not be saved."_s);

        QObject *alert = recoveryAlert(app);
        QTRY_VERIFY(alert->property("visible").toBool());
        QCOMPARE(alert->property("title").toString(), u"Velto opened in recovery mode"_s);
        QMetaObject::invokeMethod(alert, "accept");
        QTRY_COMPARE(app.degradedPersistenceMessage(), QString());
        QVERIFY(!alert->property("visible").toBool());
    }

    void startupRunsOncePerProcess()
    {
        LogCapture log;
        VeltoApp app(environment(false));
        app.start();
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
        app.start();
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
        QTest::addRow("new task") << QByteArray("newTask") << AppNotificationName::requestNewTask;
        QTest::addRow("generate report")
            << QByteArray("generateReport") << AppNotificationName::requestAIReportGeneration;
        QTest::addRow("view reports")
            << QByteArray("viewReports") << AppNotificationName::requestAIReportsView;
        QTest::addRow("command palette")
            << QByteArray("showCommandPalette") << AppNotificationName::commandPalette;
        QTest::addRow("onboarding") << QByteArray("viewOnboarding") << AppNotificationName::requestOnboarding;
        QTest::addRow("what's new") << QByteArray("whatsNew") << AppNotificationName::requestWhatsNew;
    }

    void commandsBringTheMainWindowForwardThenPost()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, notification);
        VeltoApp app(environment(true));
        app.start();
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        main->close();
        QVERIFY(!main->isVisible());

        int posted = 0;
        NotificationObservation observation = app.notificationCenter()->observe(
            notification, this, [&posted](const AppNotification &) { ++posted; });
        QVERIFY(QMetaObject::invokeMethod(app.commands(), command.constData()));
        QVERIFY(main->isVisible());
        QCOMPARE(app.scenes()->window(AppScenes::mainIdentifier), main);
        QCOMPARE(posted, 0);
        QTRY_COMPARE(posted, 1);
    }

    void feedbackWindowSendsThroughTheReporter()
    {
        VeltoApp app(environment(true));
        app.start();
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

    void checkForUpdatesKeepsOneUpdater()
    {
        VeltoApp app(environment(true));
        app.start();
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

    void openedUrlsAreHandedOn()
    {
        VeltoApp app(environment(true));
        QSignalSpy received(&app, &VeltoApp::urlReceived);
        app.openUrl(QUrl(u"velto://timer/start?taskId=1"_s));
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.first().first().toUrl(), QUrl(u"velto://timer/start?taskId=1"_s));
    }
};

QTEST_MAIN(VeltoAppTest)
#include "tst_veltoapp.moc"
