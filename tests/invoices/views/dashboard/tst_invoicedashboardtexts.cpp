// The dashboard's words: captions, month over month, hours, compact amounts, the ageing line, the
// pipeline's bar widths, the reminder toast and the log's row limit; the money rule's symbol and
// format. Runs the statistics tests of this executable too.
#include "invoices/views/dashboard/InvoiceDashboardTexts.h"

#include <QCoreApplication>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)

int runInvoiceDashboardStatsTests(int argc, char **argv);

namespace {

InvoiceDashboardStats dollars()
{
    InvoiceDashboardStats stats;
    stats.currencyCode = u"USD"_s;
    return stats;
}

} // namespace

class InvoiceDashboardTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void captions();
    void monthOverMonth_data();
    void monthOverMonth();
    void compactCurrency_data();
    void compactCurrency();
    void currencySymbolAndFormat();
    void pipelineAxis();
    void reminderToast_data();
    void reminderToast();
};

void InvoiceDashboardTextsTest::captions()
{
    InvoiceDashboardStats stats = dollars();
    stats.outstandingInvoiceCount = 1;
    QCOMPARE(InvoiceDashboardTexts::outstandingCaption(stats), u"1 invoices awaiting payment"_s);
    stats.outstandingInvoiceCount = 3;
    stats.overdueInvoiceCount = 1;
    stats.totalOverdue = 70;
    QCOMPARE(InvoiceDashboardTexts::outstandingCaption(stats), u"$70.00 overdue · 3 invoices"_s);
    QCOMPARE(InvoiceDashboardTexts::hoursText(12.0), u"12h"_s);
    QCOMPARE(InvoiceDashboardTexts::hoursText(7.34), u"7.3h"_s);
    QCOMPARE(InvoiceDashboardTexts::averageDaysText(12.5), u"Avg. 13 days to pay"_s);
    QCOMPARE(InvoiceDashboardTexts::averageDaysText(std::nullopt), u"No paid invoices yet"_s);
    QCOMPARE(InvoiceDashboardTexts::leftOutText(0), QString());
    QCOMPARE(InvoiceDashboardTexts::leftOutText(2), u"2 invoices in other currencies are not included."_s);
    QCOMPARE(InvoiceDashboardTexts::reminderLogLimit(10), 50);
    QCOMPARE(InvoiceDashboardTexts::reminderLogLimit(11), 55);
}

void InvoiceDashboardTextsTest::monthOverMonth_data()
{
    QTest::addColumn<std::optional<double>>("delta");
    QTest::addColumn<QString>("text");
    QTest::addRow("absent") << std::optional<double>() << u"No data for prior month yet"_s;
    QTest::addRow("tiny rise") << std::optional(0.004) << u"▲ 0% vs last month"_s;
    QTest::addRow("fall, half away from zero") << std::optional(-0.125) << u"▼ 13% vs last month"_s;
    QTest::addRow("rise") << std::optional(0.25) << u"▲ 25% vs last month"_s;
    QTest::addRow("flat") << std::optional(0.0) << u"Flat vs last month"_s;
}

void InvoiceDashboardTextsTest::monthOverMonth()
{
    QFETCH(std::optional<double>, delta);
    QFETCH(QString, text);
    QCOMPARE(InvoiceDashboardTexts::monthOverMonthText(delta), text);
}

void InvoiceDashboardTextsTest::compactCurrency_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("below a thousand") << 950.0 << u"$950.00"_s;
    QTest::addRow("thousands") << 1250.0 << u"$1.3k"_s;
    QTest::addRow("whole thousands") << 2000.0 << u"$2.0k"_s;
    QTest::addRow("millions") << 1'500'000.0 << u"$1.5M"_s;
    QTest::addRow("negative") << -1500.0 << u"$-1.5k"_s;
    QTest::addRow("infinite") << std::numeric_limits<double>::infinity() << QString();
}

void InvoiceDashboardTextsTest::compactCurrency()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(InvoiceDashboardTexts::compactCurrency(value, dollars()), text);
}

void InvoiceDashboardTextsTest::currencySymbolAndFormat()
{
    InvoiceDashboardStats stats;
    const QList<std::pair<QString, QString>> symbols {{u"EUR"_s, u"€"_s}, {u"CHF"_s, u"CHF"_s},
        {u"eur"_s, u"eur"_s}, {u"XYZ"_s, u"XYZ"_s}, {u"JPY"_s, u"¥"_s}};
    for (const auto &[code, symbol] : symbols) {
        stats.currencyCode = code;
        QCOMPARE(stats.currencySymbol(), symbol);
    }
    stats.currencyCode = u"EUR"_s;
    QCOMPARE(stats.formatCurrency(*Decimal::fromString(u"12.5"_s)), u"€12.50"_s);
    QCOMPARE(stats.formatCurrency(*Decimal::fromString(u"1234567.891"_s)), u"€1,234,567.89"_s);
}

void InvoiceDashboardTextsTest::pipelineAxis()
{
    using Axis = InvoiceDashboardTexts::PipelineAxis;
    const QList<std::pair<qsizetype, Axis>> table {{1, {16, Axis::Marks::TwoWeeks}},
        {13, {16, Axis::Marks::TwoWeeks}}, {14, {16, Axis::Marks::Month}}, {15, {10, Axis::Marks::Month}},
        {26, {10, Axis::Marks::Month}}, {27, {6, Axis::Marks::Month}}, {29, {6, Axis::Marks::Month}},
        {30, {6, Axis::Marks::TwoMonths}}, {52, {6, Axis::Marks::TwoMonths}}};
    for (const auto &[weeks, axis] : table)
        QVERIFY2(InvoiceDashboardTexts::pipelineAxis(weeks) == axis, qPrintable(QString::number(weeks)));
}

void InvoiceDashboardTextsTest::reminderToast_data()
{
    QTest::addColumn<int>("sent");
    QTest::addColumn<std::optional<QString>>("error");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("isError");
    QTest::addRow("all sent") << 2 << std::optional<QString>() << u"Sent 2 reminders to Acme."_s << false;
    QTest::addRow("one sent") << 1 << std::optional<QString>() << u"Sent 1 reminder to Acme."_s << false;
    QTest::addRow("some failed") << 1 << std::optional(u"Network error: down"_s)
                                 << u"Sent 1 reminder; some failed: Network error: down"_s << true;
    QTest::addRow("all failed") << 0 << std::optional(u"Nope"_s) << u"Nope"_s << true;
    QTest::addRow("nothing sent") << 0 << std::optional<QString>() << u"Couldn't send reminder."_s << true;
}

void InvoiceDashboardTextsTest::reminderToast()
{
    QFETCH(int, sent);
    QFETCH(std::optional<QString>, error);
    QFETCH(QString, message);
    QFETCH(bool, isError);
    const InvoiceDashboardTexts::Toast toast = InvoiceDashboardTexts::reminderToast(sent, error, u"Acme"_s);
    QCOMPARE(toast.message, message);
    QCOMPARE(toast.isError, isError);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InvoiceDashboardTextsTest texts;
    int failures = QTest::qExec(&texts, argc, argv);
    failures += runInvoiceDashboardStatsTests(argc, argv);
    return failures;
}

#include "tst_invoicedashboardtexts.moc"
