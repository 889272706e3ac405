// The invoice dashboard's figures from a store in memory, the clock held in Berlin: totals and
// ageing, scoping to the workspace and its currency, days to pay, months, top lists, the value of
// billable time, month over month, overdue clients, and the weekly pipeline and sparklines across
// a change of clock time.
#include "InvoiceStatsFixture.h"
#include "invoices/InvoiceDashboardStatsService.h"
#include "invoices/InvoicePipeline.h"

#include <QTest>

using namespace Qt::StringLiterals;

class InvoiceDashboardStatsTest : public QObject {
    Q_OBJECT

private:
    static InvoiceDashboardStats compute(InvoiceStatsFixture &f)
    {
        return InvoiceDashboardStatsService(f.context(), f.settings)
            .computeStats(f.workspaceId, f.now, f.zone);
    }

private Q_SLOTS:
    void emptyStore();
    void scopeAndCurrency();
    void sentPartlyPaidAndDrafts();
    void agingBoundaries_data();
    void agingBoundaries();
    void daysToPay();
    void monthsAndRecentInvoices();
    void topClientsAndProjects();
    void billableTime_data();
    void billableTime();
    void monthOverMonth();
    void overdueClients();
    void pipelineWeeks();
    void pipelineAcrossClockChange();
    void outstandingBalance_data();
    void outstandingBalance();
};

void InvoiceDashboardStatsTest::emptyStore()
{
    InvoiceStatsFixture f;
    const InvoiceDashboardStats stats = compute(f);
    QCOMPARE(stats.currencyCode, u"USD"_s);
    QCOMPARE(stats.totalInvoiced, Decimal());
    QCOMPARE(stats.outstandingInvoiceCount, 0);
    QVERIFY(!stats.averageDaysToPay);
    QVERIFY(!stats.revenueMoMDelta);
    QVERIFY(stats.monthlyData.isEmpty() && stats.topClients.isEmpty() && stats.recentInvoices.isEmpty());
    QCOMPARE(stats.pipelineSeries.size(), 52);
    for (const auto &week : stats.pipelineSeries)
        QVERIFY(week.invoicedAmount.isZero() && week.trackedHours == 0);
    QCOMPARE(stats.outstandingSparkline, QList<Decimal>(12, Decimal()));
    QCOMPARE(stats.revenueSparkline, QList<Decimal>(12, Decimal()));
    QCOMPARE(stats.unbilledSparkline, QList<Decimal>(12, Decimal()));
    // The value compares as a whole: 1.50 equals 1.5, and 0.1 + 0.2 is exactly 0.3.
    InvoiceDashboardStats other = stats;
    other.totalPaid = dec("1.50");
    InvoiceDashboardStats same = stats;
    same.totalPaid = dec("1.5");
    QCOMPARE(other, same);
    QCOMPARE(dec("0.1") + dec("0.2"), dec("0.3"));
    same.averageDaysToPay = 0.0;
    QVERIFY(!(same == other));
}

void InvoiceDashboardStatsTest::scopeAndCurrency()
{
    InvoiceStatsFixture f;
    Client *acme = f.client(u"Acme"_s);
    Client *unsynced = f.client(u"Local only"_s, std::nullopt, false);
    Client *elsewhere = f.client(u"Other shop"_s, std::nullopt, true, QUuid::createUuid());
    const QDateTime issued = f.now.addDays(-1);
    f.invoice(acme, u"sent"_s, issued, f.now.addDays(20), dec("100"));
    f.invoice(unsynced, u"sent"_s, issued, f.now.addDays(-20), dec("1000"));
    f.invoice(elsewhere, u"sent"_s, issued, f.now.addDays(-20), dec("2000"));
    f.invoice(acme, u"sent"_s, issued, f.now.addDays(-20), dec("400"), u"EUR"_s);
    // Another workspace's settings never decide this one's currency.
    f.currency(u"GBP"_s, QUuid::createUuid());

    InvoiceDashboardStats stats = compute(f);
    QCOMPARE(stats.currencyCode, u"USD"_s);
    QCOMPARE(stats.totalInvoiced, dec("100"));
    QCOMPARE(stats.totalOutstanding, dec("100"));
    QCOMPARE(stats.totalOverdue, Decimal());
    QCOMPARE(stats.recentInvoices.size(), 1);
    QVERIFY(stats.overdueClients.isEmpty());
    QCOMPARE(stats.leftOutInvoiceCount, 1);
    QCOMPARE(stats.pipelineSeries.last().invoicedAmount, dec("100"));

    // In euros, the euro invoice counts and the dollar one is left out.
    f.currency(u"EUR"_s);
    stats = compute(f);
    QCOMPARE(stats.currencyCode, u"EUR"_s);
    QCOMPARE(stats.totalOverdue, dec("400"));
    QCOMPARE(stats.leftOutInvoiceCount, 1);
    QCOMPARE(stats.currencySymbol(), u"€"_s);
}

void InvoiceDashboardStatsTest::sentPartlyPaidAndDrafts()
{
    InvoiceStatsFixture f;
    Client *acme = f.client(u"Acme"_s, u"ap@acme.test"_s);
    Invoice *sent = f.invoice(acme, u"sent"_s, f.now.addDays(-75), f.now.addDays(-45), dec("100"));
    f.payment(sent, dec("30"), f.now.addDays(-50));
    Invoice *draft
        = f.invoice(acme, u"draft"_s, f.now.addDays(-1), f.now.addDays(29), dec("100"), u"USD"_s, QString());
    f.payment(draft, dec("5"), f.now.addDays(-1));
    f.invoice(acme, u"Sent"_s, f.now.addDays(-2), f.now.addDays(-1), dec("7"));

    const InvoiceDashboardStats stats = compute(f);
    QCOMPARE(stats.totalInvoiced, dec("207"));
    QCOMPARE(stats.draftAmount, dec("107")); // an unknown status text is a draft
    QCOMPARE(stats.totalPaid, dec("35"));
    QCOMPARE(stats.totalOutstanding, dec("70"));
    QCOMPARE(stats.totalOverdue, dec("70"));
    QCOMPARE(stats.outstandingInvoiceCount, 1);
    QCOMPARE(stats.overdueInvoiceCount, 1);
    QCOMPARE(stats.receivablesAging.days31To60, dec("70"));
    QCOMPARE(stats.receivablesAging.total(), dec("70"));
    QCOMPARE(stats.topClients.size(), 1);
    QCOMPARE(stats.topClients.first().totalRevenue, dec("100"));
    QCOMPARE(stats.recentInvoices.at(0).status, u"Draft"_s);
    QCOMPARE(stats.recentInvoices.at(1).status, u"Draft"_s);
    QCOMPARE(stats.recentInvoices.at(2).status, u"Overdue"_s);
    QCOMPARE(stats.recentInvoices.at(2).daysPastDue, 45);
    QCOMPARE(stats.overdueClients.size(), 1);
    const auto &overdue = stats.overdueClients.first();
    QCOMPARE(overdue.overdueTotal, dec("70"));
    QCOMPARE(overdue.invoiceCount, 1);
    QCOMPARE(overdue.oldestDaysPastDue, 45);
    QCOMPARE(overdue.clientEmail, std::optional(u"ap@acme.test"_s));
}

void InvoiceDashboardStatsTest::agingBoundaries_data()
{
    QTest::addColumn<qint64>("hoursPastDue");
    QTest::addColumn<int>("bucket");
    QTest::addColumn<bool>("overdue");
    QTest::addRow("due tomorrow") << qint64(-24) << 0 << false;
    QTest::addRow("12 hours past") << qint64(12) << 0 << true;
    QTest::addRow("1 day") << qint64(24) << 1 << true;
    QTest::addRow("30 days") << qint64(30 * 24) << 1 << true;
    QTest::addRow("31 days") << qint64(31 * 24) << 2 << true;
    QTest::addRow("60 days") << qint64(60 * 24) << 2 << true;
    QTest::addRow("61 days") << qint64(61 * 24) << 3 << true;
    QTest::addRow("90 days") << qint64(90 * 24) << 3 << true;
    QTest::addRow("91 days") << qint64(91 * 24) << 4 << true;
}

void InvoiceDashboardStatsTest::agingBoundaries()
{
    QFETCH(qint64, hoursPastDue);
    QFETCH(int, bucket);
    QFETCH(bool, overdue);
    InvoiceStatsFixture f;
    f.invoice(
        f.client(u"Acme"_s), u"sent"_s, f.now.addDays(-200), f.now.addSecs(-hoursPastDue * 3600), dec("50"));
    const InvoiceDashboardStats stats = compute(f);
    const auto &a = stats.receivablesAging;
    const QList<Decimal> buckets {a.current, a.days1To30, a.days31To60, a.days61To90, a.daysOver90};
    for (int i = 0; i < buckets.size(); ++i)
        QCOMPARE(buckets.at(i), i == bucket ? dec("50") : Decimal());
    QCOMPARE(stats.overdueInvoiceCount, overdue ? 1 : 0);
    QCOMPARE(stats.overdueClients.size(), overdue ? 1 : 0);
    if (overdue)
        QCOMPARE(stats.overdueClients.first().oldestDaysPastDue, hoursPastDue / 24);
}

void InvoiceDashboardStatsTest::daysToPay()
{
    InvoiceStatsFixture f;
    Client *acme = f.client(u"Acme"_s);
    const QDateTime day0 = f.now.addDays(-100);
    Invoice *twelve = f.invoice(acme, u"paid"_s, day0, day0.addDays(30), dec("10"));
    f.payment(twelve, dec("4"), day0.addDays(3));
    f.payment(twelve, dec("6"), day0.addDays(12));
    Invoice *quick = f.invoice(acme, u"paid"_s, day0, day0.addDays(30), dec("10"));
    f.payment(quick, dec("10"), day0.addSecs(36 * 3600));
    Invoice *early = f.invoice(acme, u"paid"_s, day0, day0.addDays(30), dec("10"));
    f.payment(early, dec("10"), day0.addDays(-1));
    f.invoice(acme, u"paid"_s, day0, day0.addDays(30), dec("10"));
    // A sent invoice overpaid owes nothing, yet still reads overdue among the recent ones.
    Invoice *overpaid = f.invoice(acme, u"sent"_s, day0, f.now.addDays(-3), dec("10"));
    f.payment(overpaid, dec("12"), day0.addDays(1));

    const InvoiceDashboardStats stats = compute(f);
    QCOMPARE(stats.averageDaysToPay, std::optional((12.0 + 1.5) / 2));
    QCOMPARE(stats.totalPaid, dec("42"));
    QCOMPARE(stats.totalOutstanding, Decimal());
    QCOMPARE(stats.receivablesAging.total(), Decimal());
    QCOMPARE(stats.recentInvoices.last().status, u"Overdue"_s);
    QCOMPARE(stats.recentInvoices.last().daysPastDue, 3);
}

void InvoiceDashboardStatsTest::monthsAndRecentInvoices()
{
    InvoiceStatsFixture f;
    Client *acme = f.client(u"Acme"_s);
    // The local month decides: 00:30 in Berlin on 1 March is still February in UTC.
    f.invoice(acme, u"sent"_s, f.local("2026-01-31T23:30:00"), f.now, dec("10"));
    f.invoice(acme, u"sent"_s, f.local("2026-03-01T00:30:00"), f.now, dec("5"));
    QList<Invoice *> made;
    for (int i = 0; i < 10; ++i)
        made.append(
            f.invoice(acme, u"draft"_s, f.local("2025-12-10T09:00:00").addDays(i % 5), f.now, dec("1")));

    const InvoiceDashboardStats stats = compute(f);
    QCOMPARE(stats.monthlyData.size(), 3);
    QCOMPARE(stats.monthlyData.at(0).id, u"2025-12"_s);
    QCOMPARE(stats.monthlyData.at(0).amount, dec("10"));
    QCOMPARE(stats.monthlyData.at(1).id, u"2026-1"_s);
    QCOMPARE(stats.monthlyData.at(1).month, f.local("2026-01-01T00:00:00"));
    QCOMPARE(stats.monthlyData.at(2).id, u"2026-3"_s);
    QCOMPARE(stats.recentInvoices.size(), 10);
    QCOMPARE(stats.recentInvoices.at(0).total, dec("5"));
    QCOMPARE(stats.recentInvoices.at(1).total, dec("10"));
    // Equal issue dates keep the store's order.
    QCOMPARE(stats.recentInvoices.at(2).id, made.at(4)->id());
    QCOMPARE(stats.recentInvoices.at(3).id, made.at(9)->id());
}

void InvoiceDashboardStatsTest::topClientsAndProjects()
{
    InvoiceStatsFixture f;
    QList<Client *> clients;
    for (int i = 1; i <= 6; ++i) {
        clients.append(f.client(u"Client %1"_s.arg(i)));
        f.invoice(clients.last(), i % 2 ? u"sent"_s : u"paid"_s, f.now.addDays(-5), f.now.addDays(5),
            Decimal(i * 10));
    }
    Client *draftsOnly = f.client(u"Drafty"_s);
    f.invoice(draftsOnly, u"draft"_s, f.now, f.now, dec("9999"));

    Client *acme = clients.first();
    Project *site = f.project(u"Site"_s, acme);
    f.project(u"Site"_s, acme); // the same name again: the first receives the revenue
    Project *elsewhere = f.project(u"Elsewhere"_s, clients.at(1));
    Invoice *invoice = f.invoice(acme, u"sent"_s, f.now.addDays(-1), f.now.addDays(9), dec("300"));
    f.line(invoice, u"  Site\n"_s, dec("120"));
    f.line(invoice, u"Site"_s, dec("30"));
    f.line(invoice, u"Elsewhere"_s, dec("70"));
    f.line(invoice, std::nullopt, dec("80"));
    f.line(f.invoice(clients.at(1), u"draft"_s, f.now, f.now, dec("5")), u"Elsewhere"_s, dec("5"));

    const InvoiceDashboardStats stats = compute(f);
    QCOMPARE(stats.topClients.size(), 5);
    QCOMPARE(stats.topClients.first().clientName, u"Client 1"_s);
    QCOMPARE(stats.topClients.first().totalRevenue, dec("310"));
    QCOMPARE(stats.topClients.first().invoiceCount, 2);
    for (const auto &row : stats.topClients)
        QVERIFY(row.clientName != u"Drafty"_s && row.clientName != u"Client 2"_s);
    QCOMPARE(stats.topProjects.size(), 1);
    QCOMPARE(stats.topProjects.first().id, site->id());
    QCOMPARE(stats.topProjects.first().totalRevenue, dec("150"));
    Q_UNUSED(elsewhere);
}

void InvoiceDashboardStatsTest::billableTime_data()
{
    QTest::addColumn<bool>("billable");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("unbilled");
    QTest::addColumn<QString>("billed");
    QTest::addColumn<double>("unbilledHours");
    QTest::addColumn<double>("billedHours");
    QTest::addRow("no status") << true << QString() << u"100"_s << u"150"_s << u"0"_s << 1.5 << 0.0;
    QTest::addRow("unknown status") << true << u"bogus"_s << u"100"_s << u"150"_s << u"0"_s << 1.5 << 0.0;
    QTest::addRow("paid") << true << u"paid"_s << u"100"_s << u"0"_s << u"150"_s << 0.0 << 1.5;
    QTest::addRow("invoiced") << true << u"invoiced"_s << u"100"_s << u"0"_s << u"150"_s << 0.0 << 1.5;
    QTest::addRow("non-billable status")
        << true << u"nonBillable"_s << u"100"_s << u"0"_s << u"0"_s << 0.0 << 0.0;
    // Billable time of a project without a rate is worth nothing yet, but its hours are still unbilled.
    QTest::addRow("no rate") << true << QString() << QString() << u"0"_s << u"0"_s << 1.5 << 0.0;
    QTest::addRow("no rate, paid") << true << u"paid"_s << QString() << u"0"_s << u"0"_s << 0.0 << 1.5;
    QTest::addRow("not billable") << false << QString() << u"100"_s << u"0"_s << u"0"_s << 0.0 << 0.0;
}

void InvoiceDashboardStatsTest::billableTime()
{
    QFETCH(bool, billable);
    QFETCH(QString, status);
    QFETCH(QString, rate);
    QFETCH(QString, unbilled);
    QFETCH(QString, billed);
    QFETCH(double, unbilledHours);
    QFETCH(double, billedHours);
    InvoiceStatsFixture f;
    Project *site = f.project(u"Site"_s, f.client(u"Acme"_s));
    // 90 minutes this week.
    f.entry(site, f.now.addDays(-1), 5400, billable, status.isEmpty() ? std::nullopt : std::optional(status),
        rate.isEmpty() ? std::nullopt : Decimal::fromString(rate));
    const InvoiceDashboardStats stats = compute(f);
    QCOMPARE(stats.totalUnbilled, *Decimal::fromString(unbilled));
    QCOMPARE(stats.totalBilled, *Decimal::fromString(billed));
    QCOMPARE(stats.unbilledHours, unbilledHours);
    QCOMPARE(stats.billedHours, billedHours);
    QCOMPARE(stats.pipelineSeries.last().trackedHours, 1.5);
    QCOMPARE(stats.pipelineSeries.last().unbilledAmount, stats.totalUnbilled);
    QCOMPARE(stats.unbilledSparkline.last(), stats.totalUnbilled);
}

void InvoiceDashboardStatsTest::monthOverMonth()
{
    InvoiceStatsFixture f;
    Client *acme = f.client(u"Acme"_s);
    f.invoice(acme, u"paid"_s, f.local("2026-03-10T10:00:00"), f.now, dec("200"));
    f.invoice(acme, u"sent"_s, f.local("2026-04-01T00:00:00"), f.now, dec("150"));
    f.invoice(acme, u"paid"_s, f.local("2026-04-14T10:00:00"), f.now, dec("100"));
    // Neither a draft nor an invoice dated next month is revenue of this month.
    f.invoice(acme, u"draft"_s, f.local("2026-04-02T10:00:00"), f.now, dec("1000"));
    f.invoice(acme, u"sent"_s, f.local("2026-05-02T10:00:00"), f.now, dec("1000"));
    f.invoice(acme, u"draft"_s, f.local("2026-03-02T10:00:00"), f.now, dec("1000"));

    InvoiceDashboardStats stats = compute(f);
    QCOMPARE(stats.revenueThisMonth, dec("250"));
    QCOMPARE(stats.revenueMoMDelta, std::optional(0.25));

    InvoiceStatsFixture empty;
    empty.invoice(empty.client(u"Acme"_s), u"sent"_s, empty.now.addDays(-1), empty.now, dec("10"));
    QVERIFY(!compute(empty).revenueMoMDelta);

    QCOMPARE(InvoicePipeline::relativeChange(dec("100"), dec("100")), std::optional(0.0));
    QCOMPARE(InvoicePipeline::relativeChange(dec("200"), Decimal()), std::optional(-1.0));
    QVERIFY(!InvoicePipeline::relativeChange(dec("-5"), dec("10")));
}

void InvoiceDashboardStatsTest::overdueClients()
{
    InvoiceStatsFixture f;
    Client *acme = f.client(u"Acme"_s, u"ap@acme.test"_s);
    Client *small = f.client(u"Small"_s);
    f.invoice(acme, u"sent"_s, f.now.addDays(-60), f.now.addDays(-10), dec("300"), u"USD"_s, u"11"_s);
    f.invoice(acme, u"sent"_s, f.now.addDays(-60), f.now.addDays(-40), dec("200"), u"USD"_s, u"12"_s);
    f.invoice(small, u"sent"_s, f.now.addDays(-60), f.now.addDays(-5), dec("20"));
    f.invoice(small, u"draft"_s, f.now.addDays(-60), f.now.addDays(-50), dec("9000"));

    const InvoiceDashboardStats stats = compute(f);
    QCOMPARE(stats.overdueClients.size(), 2);
    const auto &first = stats.overdueClients.first();
    QCOMPARE(first.clientName, u"Acme"_s);
    QCOMPARE(first.invoiceCount, 2);
    QCOMPARE(first.oldestDaysPastDue, 40);
    QCOMPARE(first.overdueTotal, dec("500"));
    QCOMPARE(first.invoices.first().invoiceNumber, u"12"_s);
    QVERIFY(!stats.overdueClients.last().clientEmail);
}

void InvoiceDashboardStatsTest::pipelineWeeks()
{
    InvoiceStatsFixture f;
    Client *acme = f.client(u"Acme"_s);
    Project *site = f.project(u"Site"_s, acme, dec("60"));
    // This week began on Monday 13 April.
    f.entry(site, f.local("2026-04-12T23:30:00"), 3600); // Sunday: the week before
    f.entry(site, f.local("2026-04-13T00:00:00"), 1800); // Monday 00:00: this week
    f.entry(site, f.now.addSecs(-2 * 3600), -1); // running: two hours so far
    f.entry(site, f.local("2025-04-13T10:00:00"), 3600); // 52 weeks back: outside
    f.entry(site, f.local("2026-04-21T10:00:00"), 3600); // next week: outside
    f.entry(site, f.now.addDays(-1), 3600, false); // hours only
    f.entry(site, f.now.addDays(-1), 0); // nothing at all
    Invoice *invoice = f.invoice(acme, u"draft"_s, f.local("2026-03-31T10:00:00"), f.now, dec("80"));
    f.payment(invoice, dec("80"), f.local("2026-04-14T09:00:00"));

    const InvoiceDashboardStats stats = compute(f);
    const auto &weeks = stats.pipelineSeries;
    QCOMPARE(weeks.size(), 52);
    QCOMPARE(weeks.last().weekStart, f.local("2026-04-13T00:00:00"));
    QCOMPARE(weeks.first().weekStart, f.local("2025-04-21T00:00:00"));
    QCOMPARE(weeks.last().trackedHours, 0.5 + 2.0 + 1.0);
    QCOMPARE(weeks.last().unbilledAmount, dec("150"));
    QCOMPARE(weeks.at(50).trackedHours, 1.0);
    QCOMPARE(weeks.at(50).unbilledAmount, dec("60"));
    QCOMPARE(weeks.at(49).invoicedAmount, dec("80"));
    QCOMPARE(weeks.last().paidAmount, dec("80"));
    QCOMPARE(stats.revenueSparkline.last(), dec("80"));
    double total = 0;
    for (const auto &week : weeks)
        total += week.trackedHours;
    QCOMPARE(total, 4.5);
}

void InvoiceDashboardStatsTest::pipelineAcrossClockChange()
{
    InvoiceStatsFixture f;
    // Berlin moved its clocks on 29 March 2026: every week still starts at Monday midnight.
    const auto weeks = InvoicePipeline::buildPipelineSeries({}, {}, 4, f.now, f.zone, f.settings);
    QCOMPARE(weeks.size(), 4);
    for (const auto &week : weeks) {
        QCOMPARE(week.weekStart.toTimeZone(f.zone).time(), QTime(0, 0));
        QCOMPARE(week.weekStart.toTimeZone(f.zone).date().dayOfWeek(), 1);
    }
    QCOMPARE(weeks.at(0).id, u"2026-03-22T23:00:00Z"_s);
    QCOMPARE(weeks.at(1).id, u"2026-03-29T22:00:00Z"_s);
    QCOMPARE(weeks.at(1).weekStart.secsTo(weeks.at(2).weekStart), 7 * 86400);
    QCOMPARE(weeks.at(0).weekStart.secsTo(weeks.at(1).weekStart), 7 * 86400 - 3600);
    // A week-start setting of Sunday does not move them.
    f.settings.setValue(u"weekStartDay"_s, 1);
    QCOMPARE(
        InvoicePipeline::startOfWeek(f.local("2026-03-29T12:00:00"), f.zone), f.local("2026-03-23T00:00:00"));
    QCOMPARE(InvoicePipeline::startOfMonth(f.local("2026-03-31T23:59:00"), f.zone),
        f.local("2026-03-01T00:00:00"));
    QCOMPARE(InvoicePipeline::buildPipelineSeries({}, {}, 0, f.now, f.zone, f.settings).size(), 0);
    QCOMPARE(InvoicePipeline::buildOutstandingSparkline({}, 0, f.now, f.zone).size(), 0);
}

void InvoiceDashboardStatsTest::outstandingBalance_data()
{
    // Hours relative to the window's end; an empty payment list means none recorded.
    QTest::addColumn<QString>("status");
    QTest::addColumn<qint64>("issuedHours");
    QTest::addColumn<QList<qint64>>("paymentHours");
    QTest::addColumn<QList<int>>("paymentAmounts");
    QTest::addColumn<QString>("owed");
    QTest::addRow("sent, unpaid") << u"sent"_s << qint64(-10) << QList<qint64>() << QList<int>() << u"100"_s;
    QTest::addRow("issued at the end") << u"sent"_s << qint64(0) << QList<qint64>() << QList<int>() << u"0"_s;
    QTest::addRow("payment before the end")
        << u"sent"_s << qint64(-10) << QList<qint64> {-1} << QList<int> {30} << u"70"_s;
    QTest::addRow("payment at the end")
        << u"sent"_s << qint64(-10) << QList<qint64> {0} << QList<int> {30} << u"100"_s;
    QTest::addRow("overpaid") << u"sent"_s << qint64(-10) << QList<qint64> {-5, -2} << QList<int> {30, 90}
                              << u"0"_s;
    QTest::addRow("draft") << u"draft"_s << qint64(-10) << QList<qint64>() << QList<int>() << u"0"_s;
    // A paid invoice owes nothing once its last payment is in, and nothing without payments.
    QTest::addRow("paid, no payments")
        << u"paid"_s << qint64(-10) << QList<qint64>() << QList<int>() << u"0"_s;
    QTest::addRow("paid, paid later")
        << u"paid"_s << qint64(-10) << QList<qint64> {5} << QList<int> {60} << u"100"_s;
    QTest::addRow("paid, partly recorded")
        << u"paid"_s << qint64(-10) << QList<qint64> {-5} << QList<int> {60} << u"0"_s;
}

void InvoiceDashboardStatsTest::outstandingBalance()
{
    QFETCH(QString, status);
    QFETCH(qint64, issuedHours);
    QFETCH(QList<qint64>, paymentHours);
    QFETCH(QList<int>, paymentAmounts);
    QFETCH(QString, owed);
    InvoiceStatsFixture f;
    const QDateTime end = f.local("2026-04-13T00:00:00");
    Invoice *invoice
        = f.invoice(f.client(u"Acme"_s), status, end.addSecs(issuedHours * 3600), end, dec("100"));
    for (qsizetype i = 0; i < paymentHours.size(); ++i)
        f.payment(invoice, Decimal(paymentAmounts.at(i)), end.addSecs(paymentHours.at(i) * 3600));
    QCOMPARE(InvoicePipeline::outstandingBalance(end, {invoice}), *Decimal::fromString(owed));
}

int runInvoiceDashboardStatsTests(int argc, char **argv)
{
    InvoiceDashboardStatsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_invoicedashboardstats.moc"
