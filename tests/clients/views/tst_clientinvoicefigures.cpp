// A client's invoices on the clients screen, from a store in memory: the row's overdue count and
// open balance, the statistics' invoiced and outstanding (in the client's workspace's currency,
// others counted apart), and the invoice activity's texts, order and reminder button, in a zone
// east and one west of UTC.
#include "ClientsFigureFixture.h"
#include "clients/ClientDashboardStatsService.h"
#include "clients/views/ClientDetailContent.h"
#include "clients/views/ClientInvoiceActivity.h"
#include "clients/views/ClientRowMetrics.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDateTime figuresNow = QDateTime::fromString(u"2026-05-10T02:00:00Z"_s, Qt::ISODate);
const QLocale english(QLocale::English, QLocale::UnitedStates);

Client *backedClient(
    ClientsFigureFixture &f, const QString &name = u"Acme"_s, const QString &email = u"ap@acme.test"_s)
{
    Client *client = f.client(name);
    client->setSupabaseId(QUuid::createUuid());
    client->setEmail(email.isNull() ? std::nullopt : std::optional(email));
    return client;
}

} // namespace

class ClientInvoiceFiguresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowMetrics_data();
    void rowMetrics();
    void statistics_data();
    void statistics();
    void activityRow_data();
    void activityRow();
    void activityOrderAndReminders();
    void currencyPrefixes();
};

void ClientInvoiceFiguresTest::rowMetrics_data()
{
    QTest::addColumn<InvoiceShape>("shape");
    QTest::addColumn<int>("overdue");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<bool>("owesElsewhere");

    const QDateTime issued = figuresNow.addDays(-30);
    QTest::addRow("sent, due exactly now")
        << InvoiceShape {.issuedAt = issued, .dueAt = figuresNow} << 0 << u"100"_s << false;
    QTest::addRow("sent, due a second ago")
        << InvoiceShape {.issuedAt = issued, .dueAt = figuresNow.addSecs(-1)} << 1 << u"100"_s << false;
    QTest::addRow("paid short of its total") << InvoiceShape {.status = u"paid"_s,
        .issuedAt = issued,
        .dueAt = figuresNow.addDays(-5),
        .payments = {u"60"_s},
        .paidAt = issued} << 0 << u"0"_s << false;
    QTest::addRow("a draft owes its whole total") << InvoiceShape {.status = u"draft"_s,
        .issuedAt = issued,
        .dueAt = figuresNow.addDays(-5),
        .number = {}} << 0 << u"100"_s << false;
    QTest::addRow("overpaid lowers the balance") << InvoiceShape {.issuedAt = issued,
        .dueAt = figuresNow.addDays(3),
        .payments = {u"70"_s, u"50"_s},
        .paidAt = issued} << 0 << u"-20"_s << false;
    QTest::addRow("another currency is not added")
        << InvoiceShape {.issuedAt = issued, .dueAt = figuresNow.addDays(-2), .currency = u"EUR"_s} << 1
        << u"0"_s << true;
}

void ClientInvoiceFiguresTest::rowMetrics()
{
    QFETCH(InvoiceShape, shape);
    QFETCH(int, overdue);
    QFETCH(QString, balance);
    QFETCH(bool, owesElsewhere);

    ClientsFigureFixture f;
    Client *acme = backedClient(f);
    Invoice *invoice = addInvoice(f.context(), *acme, shape);
    // A client never synced gets none of the invoices, even those without a client either.
    Client *local = f.client(u"Local"_s);
    addInvoice(f.context(), *local, shape);

    const ClientMetricsById metrics
        = ClientMetrics::compute(f.context(), f.workspaceId, false, figuresNow, QTimeZone::utc());
    const ClientRowMetrics row = metrics.value(acme->id());
    QCOMPARE(row.invoiceIds, QList<QUuid> {invoice->id()});
    QCOMPARE(row.overdueInvoiceCount, overdue);
    QCOMPARE(row.outstandingBalance, *Decimal::fromString(balance));
    QCOMPARE(row.owesInOtherCurrencies, owesElsewhere);
    const ClientRowMetrics none = metrics.value(local->id());
    QVERIFY(none.invoiceIds.isEmpty());
    QCOMPARE(none.overdueInvoiceCount, 0);
    QCOMPARE(none.outstandingBalance, Decimal());
}

void ClientInvoiceFiguresTest::statistics_data()
{
    QTest::addColumn<QList<InvoiceShape>>("shapes");
    QTest::addColumn<QString>("invoiced");
    QTest::addColumn<QString>("outstanding");
    QTest::addColumn<int>("leftOut");

    const QDateTime issued = figuresNow.addDays(-20);
    const QDateTime due = figuresNow.addDays(-5);
    QTest::addRow("a draft owes, was not invoiced")
        << QList {InvoiceShape {.status = u"draft"_s, .issuedAt = issued, .dueAt = due}} << u"0"_s << u"100"_s
        << 0;
    QTest::addRow("paid: invoiced, owes nothing")
        << QList {InvoiceShape {.status = u"paid"_s, .issuedAt = issued, .dueAt = due}} << u"100"_s << u"0"_s
        << 0;
    QTest::addRow("sent and overpaid")
        << QList {InvoiceShape {.issuedAt = issued, .dueAt = due, .payments = {u"120"_s}, .paidAt = due}}
        << u"100"_s << u"-20"_s << 0;
    QTest::addRow("an unknown status owes, was not invoiced")
        << QList {InvoiceShape {.status = u"void"_s, .issuedAt = issued, .dueAt = due}} << u"0"_s << u"100"_s
        << 0;
    QTest::addRow("other currencies counted apart")
        << QList {InvoiceShape {.total = u"250.5"_s, .issuedAt = issued, .dueAt = due},
               InvoiceShape {.issuedAt = issued, .dueAt = due, .currency = u"GBP"_s},
               InvoiceShape {.status = u"paid"_s, .issuedAt = issued, .dueAt = due, .currency = u"usd"_s}}
        << u"250.5"_s << u"250.5"_s << 2;
}

void ClientInvoiceFiguresTest::statistics()
{
    QFETCH(QList<InvoiceShape>, shapes);
    QFETCH(QString, invoiced);
    QFETCH(QString, outstanding);
    QFETCH(int, leftOut);

    ClientsFigureFixture f;
    Client *acme = backedClient(f);
    for (const InvoiceShape &shape : shapes)
        addInvoice(f.context(), *acme, shape);
    // The client's workspace keeps USD; another workspace's newer settings change nothing.
    f.context().insert(WorkspaceInvoiceSettings::make(
        {.workspaceId = f.workspaceId, .defaultCurrency = u"USD"_s, .updatedAt = figuresNow.addDays(-100)}));
    f.context().insert(WorkspaceInvoiceSettings::make(
        {.workspaceId = QUuid::createUuid(), .defaultCurrency = u"GBP"_s, .updatedAt = figuresNow}));

    // Asked while another workspace is current: the client's own decides.
    const ClientDashboardStats stats
        = ClientDashboardStatsService(f.context(), f.settings, QUuid::createUuid())
              .computeStats(*acme, figuresNow, QTimeZone::utc());
    QCOMPARE(stats.currencyCode, u"USD"_s);
    QCOMPARE(stats.amountInvoiced, *Decimal::fromString(invoiced));
    QCOMPARE(stats.outstandingBalance, *Decimal::fromString(outstanding));
    QCOMPARE(stats.otherCurrencyInvoiceCount, leftOut);
    const QVariantList tiles = ClientDetailContents::statTiles(stats, true, english);
    QCOMPARE(tiles.at(2).toMap().value(u"value"_s).toString(),
        stats.formattedCurrency(*Decimal::fromString(invoiced), english));
    QCOMPARE(ClientDetailContents::otherCurrencyText(leftOut),
        leftOut == 0       ? QString()
            : leftOut == 1 ? u"1 invoice in another currency not counted"_s
                           : u"%1 invoices in other currencies not counted"_s.arg(leftOut));

    // Without a backend id nothing is the client's.
    acme->setSupabaseId(std::nullopt);
    const ClientDashboardStats unsynced = ClientDashboardStatsService(f.context(), f.settings, f.workspaceId)
                                              .computeStats(*acme, figuresNow, QTimeZone::utc());
    QCOMPARE(unsynced.amountInvoiced, Decimal());
    QCOMPARE(unsynced.outstandingBalance, Decimal());
    QCOMPARE(unsynced.otherCurrencyInvoiceCount, 0);
}

void ClientInvoiceFiguresTest::activityRow_data()
{
    QTest::addColumn<QByteArray>("zoneId");
    QTest::addColumn<InvoiceShape>("shape");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("texts"); // number, badge, subtitle, amount
    QTest::addColumn<bool>("canSend");
    QTest::addColumn<QString>("emptyText");

    // Due late on the 8th in UTC: the 9th in Tokyo, the 8th in Los Angeles.
    const QDateTime due = QDateTime::fromString(u"2026-05-08T23:30:00Z"_s, Qt::ISODate);
    const QDateTime issued = QDateTime::fromString(u"2026-04-08T23:30:00Z"_s, Qt::ISODate);
    for (const QByteArray &zone : {QByteArray("Asia/Tokyo"), QByteArray("America/Los_Angeles")}) {
        const bool east = zone == "Asia/Tokyo";
        const QString dueDay = east ? u"May 9, 2026"_s : u"May 8, 2026"_s;
        const QString issueDay = east ? u"Apr 9, 2026"_s : u"Apr 8, 2026"_s;
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", name, zone.constData());
        };
        row("overdue a day and more")
            << zone << InvoiceShape {.issuedAt = issued, .dueAt = due} << u"ap@acme.test"_s
            << QStringList {u"INV-1"_s, u"Overdue"_s, u"Due "_s + dueDay + u" · 1 day past due"_s,
                   u"$100.00"_s}
            << true << u"No customer notifications sent yet."_s;
        row("due a second ago") << zone
                                << InvoiceShape {.total = u"1250"_s,
                                       .issuedAt = issued,
                                       .dueAt = figuresNow.addSecs(-1),
                                       .currency = u"EUR"_s}
                                << u"ap@acme.test"_s
                                << QStringList {u"INV-1"_s, u"Overdue"_s,
                                       u"Due "_s + (east ? u"May 10, 2026"_s : u"May 9, 2026"_s)
                                           + u" · 0 days past due"_s,
                                       u"€1,250.00"_s}
                                << true << u"No customer notifications sent yet."_s;
        row("sent, not yet due, no number")
            << zone
            << InvoiceShape {.total = u"980.5"_s,
                   .issuedAt = issued,
                   .dueAt = figuresNow.addDays(3),
                   .currency = u"CHF"_s,
                   .number = {}}
            << u"ap@acme.test"_s
            << QStringList {u"Draft"_s, u"Sent"_s,
                   u"Sent "_s + issueDay + u" · due "_s + (east ? u"May 13, 2026"_s : u"May 12, 2026"_s),
                   u"CHF 980.50"_s}
            << true << QString();
        row("not on the server") << zone << InvoiceShape {.issuedAt = issued, .dueAt = due, .onServer = false}
                                 << u"ap@acme.test"_s
                                 << QStringList {u"INV-1"_s, u"Overdue"_s,
                                        u"Due "_s + dueDay + u" · 1 day past due"_s, u"$100.00"_s}
                                 << false << u"No customer notifications sent yet."_s;
        row("an empty address") << zone << InvoiceShape {.issuedAt = issued, .dueAt = due} << u""_s
                                << QStringList {u"INV-1"_s, u"Overdue"_s,
                                       u"Due "_s + dueDay + u" · 1 day past due"_s, u"$100.00"_s}
                                << false << u"No customer notifications sent yet."_s;
        row("paid without payments") << zone
                                     << InvoiceShape {.status = u"paid"_s, .issuedAt = issued, .dueAt = due}
                                     << u"ap@acme.test"_s
                                     << QStringList {u"INV-1"_s, u"Paid"_s, u"Paid"_s, u"$100.00"_s} << false
                                     << QString();
        row("paid, the latest payment")
            << zone
            << InvoiceShape {.status = u"paid"_s,
                   .issuedAt = issued,
                   .dueAt = due,
                   .payments = {u"100"_s},
                   .paidAt = due}
            << u"ap@acme.test"_s << QStringList {u"INV-1"_s, u"Paid"_s, u"Paid "_s + dueDay, u"$100.00"_s}
            << false << QString();
        row("an unknown status") << zone
                                 << InvoiceShape {.status = u"void"_s,
                                        .total = u"12"_s,
                                        .issuedAt = issued,
                                        .dueAt = due,
                                        .currency = u"usd"_s}
                                 << u"ap@acme.test"_s
                                 << QStringList {u"INV-1"_s, u"Draft"_s,
                                        u"Issued "_s + issueDay + u" · not yet sent"_s, u"usd 12.00"_s}
                                 << true << QString();
    }
}

void ClientInvoiceFiguresTest::activityRow()
{
    QFETCH(QByteArray, zoneId);
    QFETCH(InvoiceShape, shape);
    QFETCH(QString, email);
    QFETCH(QStringList, texts);
    QFETCH(bool, canSend);
    QFETCH(QString, emptyText);

    ClientsFigureFixture f;
    Client *acme = backedClient(f, u"Acme"_s, email);
    const Invoice *invoice = addInvoice(f.context(), *acme, shape);
    ClientInvoiceActivity::RowInputs inputs;
    inputs.client = acme;
    inputs.invoices = {invoice};
    inputs.now = figuresNow;
    inputs.zone = QTimeZone(zoneId);
    inputs.locale = english;
    const QList<ClientInvoiceRow> rows = ClientInvoiceActivity::rows(inputs);
    QCOMPARE(rows.size(), 1);
    const ClientInvoiceRow &row = rows.first();
    QCOMPARE((QStringList {row.number, row.statusText, row.subtitle, row.amountText}), texts);
    QCOMPARE(row.canSendReminder, canSend);
    QCOMPARE(row.buttonToolTip,
        canSend ? u"Send a reminder email to ap@acme.test"_s
                : u"Add a client email and ensure the invoice has synced."_s);
    QCOMPARE(row.isOverdue, texts.at(1) == u"Overdue"_s);
    QCOMPARE(row.showsHistory, row.isOverdue);
    QCOMPARE(row.historyEmptyText, emptyText);
    QCOMPARE(row.buttonText, u"Send reminder"_s);
}

void ClientInvoiceFiguresTest::activityOrderAndReminders()
{
    ClientsFigureFixture f;
    Client *acme = backedClient(f);
    const QDateTime day = figuresNow.addDays(-40);
    Invoice *older
        = addInvoice(f.context(), *acme, {.issuedAt = day, .dueAt = day.addDays(10), .number = u"1"_s});
    Invoice *sameDayLaterDue = addInvoice(
        f.context(), *acme, {.issuedAt = day.addDays(5), .dueAt = day.addDays(30), .number = u"3"_s});
    Invoice *sameDay = addInvoice(
        f.context(), *acme, {.issuedAt = day.addDays(5), .dueAt = day.addDays(20), .number = u"2"_s});
    Invoice *paid = addInvoice(f.context(), *acme,
        {.status = u"paid"_s, .issuedAt = day.addDays(1), .dueAt = day.addDays(2), .number = u"4"_s});
    const auto entry = [&](const Invoice *invoice, int days) {
        ClientInvoiceActivity::ReminderEntry reminder;
        reminder.id = QUuid::createUuid();
        reminder.invoiceId = *invoice->supabaseId();
        reminder.sentAt = figuresNow.addDays(-days);
        reminder.recipientEmail = u"ap@acme.test"_s;
        reminder.daysPastDue = days;
        return reminder;
    };

    ClientInvoiceActivity::RowInputs inputs;
    inputs.client = acme;
    // Due-date order, as the row metrics hold them.
    inputs.invoices = {paid, older, sameDay, sameDayLaterDue};
    inputs.log = {entry(older, 1), entry(paid, 2), entry(older, 3)};
    inputs.inFlight = {*sameDay->supabaseId()};
    inputs.now = figuresNow;
    inputs.zone = QTimeZone::utc();
    inputs.locale = english;
    const QList<ClientInvoiceRow> rows = ClientInvoiceActivity::rows(inputs);
    QStringList order;
    for (const ClientInvoiceRow &row : rows)
        order.append(row.number);
    // Newest issue first; equal issue dates keep the due-date order.
    QCOMPARE(order, (QStringList {u"INV-2"_s, u"INV-3"_s, u"INV-4"_s, u"INV-1"_s}));
    QCOMPARE(ClientInvoiceActivity::overdueCount(inputs.invoices, figuresNow), 3);

    QVERIFY(rows.at(0).isSending);
    QVERIFY(!rows.at(1).isSending);
    const ClientInvoiceRow &reminded = rows.at(3);
    QCOMPARE(reminded.buttonText, u"Send another"_s);
    QCOMPARE(reminded.reminders.size(), 2);
    QCOMPARE(reminded.reminders.first().toMap().value(u"daysText"_s).toString(), u"· 1d past due"_s);
    QCOMPARE(reminded.reminders.first().toMap().value(u"recipientText"_s).toString(), u"→ ap@acme.test"_s);
    // A paid invoice with reminders shows them, without the empty text or a button.
    const ClientInvoiceRow &paidRow = rows.at(2);
    QVERIFY(paidRow.showsHistory);
    QVERIFY(!paidRow.isOverdue);
    QVERIFY(paidRow.historyEmptyText.isEmpty());
    QCOMPARE(paidRow.reminders.size(), 1);
}

void ClientInvoiceFiguresTest::currencyPrefixes()
{
    const QList<std::pair<QString, QString>> table {{u"USD"_s, u"$"_s}, {u"EUR"_s, u"€"_s},
        {u"GBP"_s, u"£"_s}, {u"JPY"_s, u"¥"_s}, {u"AUD"_s, u"A$"_s}, {u"CAD"_s, u"C$"_s},
        {u"CHF"_s, u"CHF "_s}, {u"SEK"_s, u"kr "_s}, {u"NOK"_s, u"kr "_s}, {u"DKK"_s, u"kr "_s},
        {u"NZD"_s, u"NZ$"_s}, {u"XYZ"_s, u"XYZ "_s}, {u"usd"_s, u"usd "_s}, {u"INR"_s, u"INR "_s}};
    for (const auto &[code, prefix] : table)
        QCOMPARE(ClientInvoiceActivity::currencyPrefix(code), prefix);
}

QTEST_GUILESS_MAIN(ClientInvoiceFiguresTest)
#include "tst_clientinvoicefigures.moc"
