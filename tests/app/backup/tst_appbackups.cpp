// The program against the local backend: an automatic backup as soon as the demo account signs in,
// and right after the next launch has restored its session. A process of its own, since the backend
// client is created once per process from the environment.
#include "app/VeltoApp.h"
#include "app/backup/AutomaticBackups.h"
#include "app/backup/BackupFolder.h"
#include "app/backup/BackupSettingsModel.h"
#include "app/backup/StoreBackups.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "localbackend/DemoSeeder.h"
#include "localbackend/LocalBackend.h"
#include "platform/foundation/Settings.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MainWindowPlugin)

using namespace Qt::StringLiterals;

class AppBackupsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backsUpAtSignInAndRightAfterTheLaunchRestore()
    {
        VeltoApp::configureApplication();
        localbackend::LocalBackendSettings settings;
        settings.anonKey = "app-sign-in-test-anon-key";
        settings.jwtSecret = "app-sign-in-test-secret-of-32-characters";
        settings.passwordIterations = 1000;
        localbackend::LocalBackend backend(settings);
        QVERIFY(backend.listen(0));
        localbackend::DemoSeeder::seed(backend, u"demo@velto.local"_s, u"demo-password"_s);
        qputenv("SUPABASE_URL", backend.url().toString().toUtf8());
        qputenv("SUPABASE_ANON_KEY", settings.anonKey);

        QTemporaryDir dir;
        AppEnvironment environment;
        environment.storePath = dir.filePath(u"data/default.store"_s);
        environment.settingsFilePath = dir.filePath(u"settings.ini"_s);
        QString folder;
        QUuid user;
        {
            VeltoApp app(environment);
            app.start();
            QTRY_VERIFY(app.initialSessionRestoreCompleted());
            if (!app.authController()->isSignedIn()) {
                app.signInViewModel()->setEmail(u"demo@velto.local"_s);
                app.signInViewModel()->setPassword(u"demo-password"_s);
                app.signInViewModel()->startPasswordSignIn();
            }
            QTRY_VERIFY_WITH_TIMEOUT(app.authController()->isSignedIn(), 10000);
            user = *app.authController()->authState().userId();
            folder = app.storeBackups()->automaticBackups()->backupsDirectory(user);
            QTRY_COMPARE(QDir(folder).entryList({u"Velto-auto-*.store"_s}).size(), 1);
            QTRY_COMPARE(
                static_cast<BackupSettingsModel *>(app.backupSettings())->availableBackups().size(), 1);
        }
        // Another launch with nothing backed up yet: the restored session gets its backup at once.
        QVERIFY(QDir(folder).removeRecursively());
        Settings(environment.settingsFilePath)
            .remove(BackupFolder::key(BackupFolder::lastAutomaticKey, user));
        VeltoApp app(environment);
        app.start();
        QTRY_VERIFY(app.initialSessionRestoreCompleted());
        QVERIFY(app.authController()->isSignedIn());
        QTRY_COMPARE(QDir(folder).entryList({u"Velto-auto-*.store"_s}).size(), 1);
    }
};

QTEST_MAIN(AppBackupsTest)
#include "tst_appbackups.moc"
