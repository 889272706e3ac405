// The running program signs out while a read or a write of clients, projects and tasks is on its
// way: what comes back belongs to the session before and leaves the store as it was. The answers
// wait in a proxy in front of the demo backend. A process of its own, since the backend client is
// made once per process.
#include "AwaitBlocking.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "HoldingHttpProxy.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "backend/AuthController.h"
#include "models/Client.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncService.h"
#include "timer/TimerEngine.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

class TestTaxonomyScopeApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersOfASessionSignedOutAreDropped()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        HoldingHttpProxy proxy(demo.backend->url());
        qputenv("SUPABASE_URL", proxy.url().toString().toUtf8());
        {
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);

        // The sign-in's pull reads the clients; the person signs out before they arrive.
        proxy.holdAnswers("/rest/v1/clients");
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;
        TaxonomySyncService &taxonomy = *app.services()->taxonomySyncService();
        AuthController &auth = *app.services()->authController();
        ModelContext &context = app.services()->timerEngine()->modelContext();
        QTRY_VERIFY_WITH_TIMEOUT(taxonomy.isSyncing() && proxy.heldAnswerCount() > 0, 20000);
        awaitBlocking(auth.signOut());
        QVERIFY(!auth.isSignedIn());
        proxy.releaseAnswers();
        QTRY_VERIFY_WITH_TIMEOUT(!taxonomy.isSyncing() && proxy.heldAnswerCount() == 0, 20000);
        QCOMPARE(context.fetchCount<Client>(), 0);

        // Signed in again, a client's rename goes up; its answer arrives after a sign-out.
        SignInViewModel *signIn = app.signInViewModel();
        signIn->setEmail(DemoBackendApp::email);
        signIn->setPassword(DemoBackendApp::password);
        signIn->startPasswordSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(auth.isSignedIn(), 10000);
        waitForSignInPullsToSettle(auth);
        QVERIFY(context.fetchCount<Client>() > 0);
        Client *client = context.fetch<Client>().front();
        QVERIFY(client->supabaseId() && !client->needsSync());
        client->setName(u"Northwind Studios"_s);
        client->setNeedsSync(true);
        context.save(u"rename"_s);
        const QString agreedBase = client->serverBase();
        proxy.holdAnswers("/rest/v1/clients");
        auto write = taxonomy.updateClient(*client);
        QTRY_VERIFY_WITH_TIMEOUT(proxy.heldAnswerCount() > 0, 10000);
        awaitBlocking(auth.signOut());
        proxy.releaseAnswers();
        awaitBlocking(std::move(write));
        localbackend::Database &db = demo.backend->database();
        QCOMPARE(db.query(u"SELECT name FROM clients WHERE id = ?"_s,
                       {client->supabaseId()->toString(QUuid::WithoutBraces)})
                     .rows.first()
                     .first()
                     .toString(),
            u"Northwind Studios"_s);
        // The answer was the session's before: the rename still waits for the next one to agree on it.
        QVERIFY(client->needsSync());
        QCOMPARE(client->serverBase(), agreedBase);
    }
};

QTEST_MAIN(TestTaxonomyScopeApp)
#include "tst_taxonomyscopeapp.moc"
