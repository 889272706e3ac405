// The running program with the demo account while its backend is stopped: a batch of entries far
// more than one upload pass takes, a renamed client, a changed week start, a sent invoice paid in full
// and a draft invoice deleted. Once the backend runs again, all of it reaches the server through the
// program's own triggers alone; nothing here pushes. A process of its own, since the backend client
// is made once per process.
#include "AwaitBlocking.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "backend/AuthController.h"
#include "invoices/views/detail/RecordPaymentModel.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/TaskItem.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "sync/SyncScheduler.h"
#include "sync/TaxonomySyncService.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/preferences/UserPreferencesSyncService.h"
#include "timer/TimeEntryWriter.h"
#include "timer/TimerEngine.h"

#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

namespace {

/// More than one upload pass takes.
constexpr int offlineEntries = 250;

} // namespace

class TestOfflineSyncApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offlineWorkReachesTheBackendOnceItIsBack()
    {
        DemoBackendApp demo;
        // Kept in a file, so the data outlives the backend's stop.
        demo.settings.dataPath = demo.dir.filePath(u"backend.sqlite"_s);
        QVERIFY(demo.start());
        {
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;
        AuthController &auth = *app.services()->authController();
        waitForSignInPullsToSettle(auth);
        TimerEngine &timer = *app.services()->timerEngine();
        ModelContext &context = timer.modelContext();
        InvoiceSyncService &invoices = *app.services()->invoiceSyncService();
        const QUuid workspace = *auth.workspaceId();
        const QUuid user = *auth.authState().userId();
        // The invoices, as the Invoices screen reads them.
        awaitBlocking(invoices.fetchInvoices(workspace));
        Invoice *sent = nullptr;
        Invoice *draft = nullptr;
        for (Invoice *invoice : context.fetch<Invoice>()) {
            if (invoice->invoiceNumber() == u"1"_s)
                sent = invoice;
            else if (invoice->invoiceNumber().isEmpty())
                draft = invoice;
        }
        QVERIFY(sent && draft && draft->supabaseId());
        const QUuid draftRow = *draft->supabaseId();
        TaskItem *task = context.fetch<TaskItem>().front();
        Client *client = context.fetch<Client>().front();

        const quint16 port = quint16(demo.backend->url().port());
        demo.backend->stop();
        SyncScheduler &scheduler = *app.services()->syncScheduler();
        QCOMPARE(scheduler.waitingCount(), 0);

        // The week start changed first: it waits in the settings, not the store, and still counts.
        awaitBlocking(app.services()->userPreferencesSyncService()->updateWeekStartDay(0, user));
        QTRY_COMPARE(scheduler.waitingCount(), 1);

        // A day of entries, as the new-entry sheet makes them.
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
        TimeEntryWriter writer(timer);
        for (int i = 0; i < offlineEntries; ++i) {
            writer.create({.origin = NewEntryOrigin::EntrySheet,
                .task = task,
                .startedAt = start.addSecs(i * 300),
                .endedAt = start.addSecs(i * 300 + 240),
                .note = u"Offline %1"_s.arg(i)});
        }
        context.save(u"offline entries"_s);
        // The client renamed in its editor; its write fails and stays pending.
        client->setName(u"Northwind Studios"_s);
        client->setNeedsSync(true);
        context.save(u"rename"_s);
        try {
            awaitBlocking(app.services()->taxonomySyncService()->updateClient(*client));
        } catch (const TaxonomySyncError &) {
        }
        // The whole balance recorded in its sheet: the payment waits here, the invoice is paid and the
        // sheet closes, as it does online.
        auto *payment
            = new RecordPaymentModel({&context, &invoices, nullptr}, sent->id(), sent->total(), this);
        QSignalSpy closed(payment, &RecordPaymentModel::finished);
        awaitBlocking(payment->recordTask());
        QCOMPARE(payment->validationError(), QString());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(sent->status(), rawValue(InvoiceStatus::Paid));
        try {
            awaitBlocking(invoices.deleteInvoice(*draft));
        } catch (const InvoiceSyncError &) {
        }
        QTRY_VERIFY(scheduler.waitingCount() >= offlineEntries + 4);

        QVERIFY(demo.backend->listen(port));
        localbackend::Database &db = demo.backend->database();
        const auto count = [&db](const QString &sql, const QVariantList &params) {
            return db.query(sql, params).rows.first().first().toInt();
        };
        const QString userText = user.toString(QUuid::WithoutBraces);
        QTRY_COMPARE_WITH_TIMEOUT(
            count(u"SELECT count(*) FROM time_entries WHERE user_id = ? AND note LIKE 'Offline %'"_s,
                {userText}),
            offlineEntries, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(
            count(u"SELECT count(*) FROM clients WHERE name = 'Northwind Studios'"_s, {}), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            count(u"SELECT week_start_day FROM user_preferences WHERE user_id = ?"_s, {userText}), 0, 20000);
        const QString sentRow = sent->supabaseId()->toString(QUuid::WithoutBraces);
        QTRY_COMPARE_WITH_TIMEOUT(
            count(u"SELECT count(*) FROM invoice_payments WHERE invoice_id = ?"_s, {sentRow}), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            count(u"SELECT count(*) FROM invoices WHERE id = ? AND status = 'paid'"_s, {sentRow}), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            count(u"SELECT count(*) FROM invoices WHERE id = ?"_s, {draftRow.toString(QUuid::WithoutBraces)}),
            0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(scheduler.waitingCount(), 0, 20000);
    }
};

QTEST_MAIN(TestOfflineSyncApp)
#include "tst_offlinesyncapp.moc"
