// A client's invoices on the clients screen against the local backend: the row's chip following
// invoice and payment changes, a reminder sent from the invoice activity card (the mailbox message,
// the logged row, the log read again, "Send another"), a failed send's message, reminder logs
// answered too late (another client chosen, another session) and logs read under an earlier
// session changing nothing, the "Invoice" sheet opened for the client and forgetting it when
// closed, and "client-insights" telling owners, not members, what the client owes.
#include "AwaitBlocking.h"
#include "ClientsScreenFixture.h"
#include "HoldingHttpProxy.h"
#include "clients/views/ClientInvoiceActivityModel.h"
#include "clients/views/ClientListModel.h"
#include "invoices/NewInvoiceSheetPresenter.h"
#include "localbackend/ColumnCodec.h"
#include "models/Invoice.h"
#include "models/InvoicePayment.h"
#include "platform/supabase/SupabaseAuth.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString rowText(const ClientInvoiceActivityModel &activity, int row, const QString &key)
{
    return activity.rows().value(row).toMap().value(key).toString();
}

} // namespace

class ClientInvoicesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ClientsScreenFixture> f;

    /// A client on the backend with this address (none for an empty one).
    Client *syncedClient(const QString &name, const QString &email = u"ap@acme.test"_s)
    {
        Client *client = f->addClient(name);
        client->setEmail(email.isEmpty() ? std::nullopt : std::optional(email));
        f->context().save(u"fixture"_s);
        awaitBlocking(f->sync->createClient(*client));
        return client;
    }

    /// A sent invoice of the client, on the backend and here, due `daysAgo` days back.
    Invoice *sentInvoice(const Client &client, const QString &number, int daysAgo)
    {
        const QUuid id = QUuid::createUuid();
        const QDateTime due = f->auth.clock().now().addDays(-daysAgo);
        const QDateTime issued = due.addDays(-30);
        const auto stamp = [](const QDateTime &at) {
            return localbackend::ColumnCodec::normalizeTimestamp(at.toString(Qt::ISODateWithMs));
        };
        f->auth.backend().database().query(
            u"INSERT INTO invoices (id, workspace_id, client_id, invoice_number, status, issued_at, due_at,"
            u" subtotal, total) VALUES (?, ?, ?, ?, 'sent', ?, ?, 100, 100)"_s,
            {id.toString(QUuid::WithoutBraces), f->studioId.toString(QUuid::WithoutBraces),
                client.supabaseId()->toString(QUuid::WithoutBraces), number, stamp(issued), stamp(due)});
        Invoice *invoice = f->context().insert(Invoice::make({.supabaseId = id,
            .workspaceId = f->studioId,
            .invoiceNumber = number,
            .status = u"sent"_s,
            .issuedAt = issued,
            .dueAt = due,
            .total = Decimal(100),
            .clientSupabaseId = client.supabaseId()}));
        f->context().save(u"fixture"_s);
        return invoice;
    }

    static QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces); }

    /// The client's reminder-log reads wait at the proxy (its id in either letter case).
    static void holdLogOf(HoldingHttpProxy &proxy, const Client &client)
    {
        const QString id = idText(*client.supabaseId());
        proxy.hold(id.toLower().toUtf8());
        proxy.hold(id.toUpper().toUtf8());
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ClientsScreenFixture>();
        f->signIn();
    }
    void cleanup() { f.reset(); }

    void reminderSentFromTheCard()
    {
        Client *acme = syncedClient(u"Acme"_s);
        Invoice *invoice = sentInvoice(*acme, u"7"_s, 3);
        auto screen = f->screen();
        ClientInvoiceActivityModel *activity = screen->invoiceActivity();
        QSignalSpy settled(activity, &ClientInvoiceActivityModel::reminderLogSettled);
        screen->selectClient(idText(acme->id()));
        QVERIFY(settled.wait(10000));
        QCOMPARE(activity->overdueCount(), 1);
        QCOMPARE(rowText(*activity, 0, u"number"_s), u"INV-7"_s);
        QCOMPARE(rowText(*activity, 0, u"buttonText"_s), u"Send reminder"_s);
        QCOMPARE(rowText(*activity, 0, u"historyEmptyText"_s), u"No customer notifications sent yet."_s);

        settled.clear();
        activity->sendReminder(idText(invoice->id()));
        // The row spins while its request runs; a second press sends nothing more.
        QVERIFY(activity->rows().first().toMap().value(u"isSending"_s).toBool());
        activity->sendReminder(idText(invoice->id()));
        QTRY_VERIFY_WITH_TIMEOUT(activity->reminderLog().size() == 1, 10000);
        QCOMPARE(f->auth.backend().mailbox().messagesTo(u"ap@acme.test"_s).size(), 1);
        QCOMPARE(f->backendCount(u"invoice_reminders"_s), 1);
        QCOMPARE(rowText(*activity, 0, u"buttonText"_s), u"Send another"_s);
        QCOMPARE(activity->rows().first().toMap().value(u"reminders"_s).toList().size(), 1);
        QVERIFY(!activity->rows().first().toMap().value(u"isSending"_s).toBool());
        QVERIFY(activity->errorText().isEmpty());
    }

    void rowFollowsInvoiceChanges()
    {
        Client *acme = syncedClient(u"Acme"_s);
        auto screen = f->screen();
        const auto chip = [&] { return screen->clients()->rows().value(0).extraChip; };
        QVERIFY(chip().isEmpty());
        Invoice *invoice = sentInvoice(*acme, u"9"_s, 2);
        QCOMPARE(chip(), u"1 overdue"_s);
        invoice->setDueAt(f->auth.clock().now().addDays(3));
        f->context().save(u"not due yet"_s);
        QCOMPARE(chip(), u"Open balance"_s);
        // A payment alone (the invoice untouched) settles the balance.
        f->context().insert(InvoicePayment::make({.invoiceId = invoice->id(),
            .amount = Decimal(100),
            .paidAt = f->auth.clock().now(),
            .invoice = invoice}));
        f->context().save(u"paid in full"_s);
        QVERIFY(chip().isEmpty());
    }

    void aFailedSendSaysWhyUntilTheNextOne()
    {
        Client *acme = syncedClient(u"Acme"_s);
        Invoice *invoice = sentInvoice(*acme, u"8"_s, 10);
        f->auth.backend().functions().add(u"send-invoice-reminder"_s,
            [](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.send(
                    {500, {{"Content-Type", "application/json"}}, R"({"error":"Mail is <b>down</b>"})"});
            });
        auto screen = f->screen();
        ClientInvoiceActivityModel *activity = screen->invoiceActivity();
        screen->selectClient(idText(acme->id()));
        activity->sendReminder(idText(invoice->id()));
        QTRY_COMPARE_WITH_TIMEOUT(activity->errorText(), u"Mail is <b>down</b>"_s, 10000);
        QCOMPARE(rowText(*activity, 0, u"buttonText"_s), u"Send reminder"_s);

        // Another client's card does not carry the message; the next send starts without it.
        Client *globex = syncedClient(u"Globex"_s);
        screen->selectClient(idText(globex->id()));
        QVERIFY(activity->errorText().isEmpty());
        screen->selectClient(idText(acme->id()));
        f->auth.backend().functions().add(u"send-invoice-reminder"_s,
            [](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.send({502, {{"Content-Type", "text/plain"}}, "gateway"});
            });
        activity->sendReminder(idText(invoice->id()));
        QTRY_COMPARE_WITH_TIMEOUT(activity->errorText(), u"Failed to send reminder (HTTP 502)."_s, 10000);
    }

    void lateLogsChangeNothing()
    {
        Client *acme = syncedClient(u"Acme"_s);
        Client *globex = syncedClient(u"Globex"_s);
        sentInvoice(*acme, u"1"_s, 5);
        Invoice *globexInvoice = sentInvoice(*globex, u"2"_s, 5);
        const auto logRow = [&](const Client &client, const Invoice &invoice, const QString &to) {
            f->auth.backend().database().query(
                u"INSERT INTO invoice_reminders (invoice_id, workspace_id, client_id, recipient_email,"
                u" days_past_due) VALUES (?, ?, ?, ?, 5)"_s,
                {idText(*invoice.supabaseId()), idText(f->studioId), idText(*client.supabaseId()), to});
        };
        logRow(*globex, *globexInvoice, u"ap@globex.test"_s);
        for (Invoice *acmeInvoice : f->context().fetch<Invoice>(
                 {[&](const Invoice &i) { return i.clientSupabaseId() == acme->supabaseId(); }}))
            logRow(*acme, *acmeInvoice, u"ap@acme.test"_s);

        // The screen reads through a proxy that can hold Acme's log.
        HoldingHttpProxy proxy(f->auth.backend().url());
        SupabaseClient slow(proxy.url(), f->auth.client().anonKey());
        awaitBlocking(slow.auth().signInWithPassword(EditorFixture::annEmail, u"password1"_s));
        ClientsViewModel::Services services = f->services();
        services.backend = &slow;
        ClientsViewModel screen(services);
        screen.screenShown();
        ClientInvoiceActivityModel *activity = screen.invoiceActivity();
        QSignalSpy settled(activity, &ClientInvoiceActivityModel::reminderLogSettled);

        holdLogOf(proxy, *acme);
        screen.selectClient(idText(acme->id()));
        QTRY_COMPARE(proxy.heldCount(), 1);
        screen.selectClient(idText(globex->id()));
        QTRY_COMPARE_WITH_TIMEOUT(activity->reminderLog().size(), 1, 10000);
        settled.clear();
        proxy.release();
        QVERIFY(settled.wait(10000));
        QCOMPARE(activity->reminderLog().size(), 1);
        QCOMPARE(activity->reminderLog().first().recipientEmail, u"ap@globex.test"_s);
        QCOMPARE(rowText(*activity, 0, u"number"_s), u"INV-2"_s);

        // A read answered after the session changed is dropped too.
        holdLogOf(proxy, *acme);
        screen.selectClient(idText(acme->id()));
        QTRY_COMPARE(proxy.heldCount(), 1);
        f->scope.retire();
        settled.clear();
        proxy.release();
        QVERIFY(settled.wait(10000));
        QVERIFY(activity->reminderLog().isEmpty());
        // Nor does what was read of a client under the earlier session.
        settled.clear();
        screen.selectClient(idText(globex->id()));
        QVERIFY(settled.wait(10000));
        QVERIFY(activity->reminderLog().isEmpty());
        QCOMPARE(activity->rows().first().toMap().value(u"reminders"_s).toList().size(), 0);
    }

    void invoiceSheetOpensForTheClientAndForgetsIt()
    {
        Client *acme = syncedClient(u"Acme"_s);
        ClientsViewModel::Services services = f->services();
        ClientsViewModel screen(services);
        screen.screenShown();
        // Nothing to invoice before a client shows.
        screen.createInvoice();
        QVERIFY(!screen.invoiceSheets()->sheet());

        screen.selectClient(idText(acme->id()));
        screen.createInvoice();
        QVERIFY(screen.invoiceSheets()->sheet());
        QCOMPARE(screen.invoiceSheets()->sheet()->selectedClientIdText(), idText(acme->id()));
        QCOMPARE(screen.invoicePreselectedClientId(), idText(acme->id()));

        screen.invoiceSheets()->dismiss();
        QVERIFY(!screen.invoiceSheets()->sheet());
        QVERIFY(screen.invoicePreselectedClientId().isEmpty());
        // Opened from elsewhere afterwards, it starts without a client.
        screen.invoiceSheets()->present(std::nullopt);
        QVERIFY(screen.invoiceSheets()->sheet()->selectedClientIdText().isEmpty());
        QVERIFY(screen.invoicePreselectedClientId().isEmpty());
    }

    void insightTellsOwnersWhatIsOwed()
    {
        Client *acme = syncedClient(u"Acme"_s);
        sentInvoice(*acme, u"4"_s, 12);
        auto screen = f->screen();
        screen->selectClient(idText(acme->id()));
        QTRY_COMPARE_WITH_TIMEOUT(
            screen->insights()->insightsState().kind, ClientInsightsState::Kind::Loaded, 10000);
        const QString text = screen->insights()->insightsState().text;
        QVERIFY2(text.contains(u"The open balance is $100.00 on 1 unpaid invoice."_s), qPrintable(text));
        QVERIFY2(text.contains(u"One invoice is overdue: INV-4 (12 days past due)"_s), qPrintable(text));

        // A member hears nothing of money.
        SupabaseClient member(f->auth.backend().url(), f->auth.client().anonKey());
        awaitBlocking(member.auth().signInWithPassword(EditorFixture::boEmail, u"password1"_s));
        ClientInsightsService insights(&member);
        insights.fetchInsights(*acme->supabaseId(), f->studioId, true);
        QTRY_COMPARE_WITH_TIMEOUT(insights.insightsState().kind, ClientInsightsState::Kind::Loaded, 10000);
        QVERIFY(!insights.insightsState().text.contains(u"balance"_s));
        QVERIFY(!insights.insightsState().text.contains(u"overdue"_s));
    }
};

QTEST_MAIN(ClientInvoicesTest)
#include "tst_clientinvoices.moc"
