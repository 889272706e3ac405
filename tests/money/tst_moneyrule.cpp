// The money rule and the C-style number text: symbols from the one table, amounts in their own
// currency with two decimals in the reader's locale, sums that leave other currencies out, the
// workspace currency's fallback, and "%.1f" rounding as C does.
#include "models/CNumberFormat.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "money/CurrencySymbols.h"
#include "money/MoneySettlement.h"
#include "money/MoneySum.h"
#include "money/MoneyText.h"
#include "money/WorkspaceCurrency.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QLocale>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

class MoneyRuleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void symbols_data();
    void symbols();
    void tableHoldsEveryCodeOnce();
    void amountText_data();
    void amountText();
    void sumLeavesOtherCurrenciesOut();
    void settlesInCents_data();
    void settlesInCents();
    void workspaceCurrencyFallsBackToUsd();
    void cStyleFixed_data();
    void cStyleFixed();
};

void MoneyRuleTest::symbols_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("symbol");
    QTest::addRow("dollar") << u"USD"_s << u"$"_s;
    QTest::addRow("euro") << u"EUR"_s << u"€"_s;
    QTest::addRow("yen and yuan share a sign") << u"CNY"_s << u"¥"_s;
    QTest::addRow("won") << u"KRW"_s << u"₩"_s;
    QTest::addRow("prefixed dollar") << u"NZD"_s << u"NZ$"_s;
    QTest::addRow("code as its own symbol") << u"PEN"_s << u"PEN"_s;
    QTest::addRow("koruna") << u"CZK"_s << u"Kč"_s;
    QTest::addRow("unknown code is itself") << u"XYZ"_s << u"XYZ"_s;
    QTest::addRow("lower case is not the code") << u"eur"_s << u"eur"_s;
    QTest::addRow("empty stays empty") << QString() << QString();
}

void MoneyRuleTest::symbols()
{
    QFETCH(QString, code);
    QFETCH(QString, symbol);
    QCOMPARE(CurrencySymbols::symbol(code), symbol);
}

void MoneyRuleTest::tableHoldsEveryCodeOnce()
{
    const QStringList &codes = CurrencySymbols::codes();
    QCOMPARE(codes.size(), 35);
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), 35);
    for (const QString &code : codes)
        QVERIFY2(!CurrencySymbols::symbol(code).isEmpty(), qPrintable(code));
}

void MoneyRuleTest::amountText_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    QTest::addRow("grouped dollars") << u"1234.5"_s << u"USD"_s << us << u"$1,234.50"_s;
    QTest::addRow("yen keeps two digits") << u"1500"_s << u"JPY"_s << us << u"¥1,500.00"_s;
    QTest::addRow("won from the table") << u"7"_s << u"KRW"_s << us << u"₩7.00"_s;
    QTest::addRow("half a cent rounds up") << u"0.125"_s << u"EUR"_s << us << u"€0.13"_s;
    QTest::addRow("negative balance") << u"-20"_s << u"USD"_s << us << u"-$20.00"_s;
    QTest::addRow("negative in german") << u"-0.5"_s << u"EUR"_s << de << u"-0,50\u00A0€"_s;
    QTest::addRow("unknown code shows itself") << u"5"_s << u"XYZ"_s << us << u"XYZ5.00"_s;
    QTest::addRow("german pattern and marks") << u"1234.5"_s << u"EUR"_s << de << u"1.234,50\u00A0€"_s;
    QTest::addRow("C locale puts the symbol first") << u"9.5"_s << u"GBP"_s << QLocale::c() << u"£9.50"_s;
    QTest::addRow("beyond 64-bit integers still grouped")
        << u"123456789012345678901234"_s << u"USD"_s << us << u"$123,456,789,012,345,678,901,234.00"_s;
}

void MoneyRuleTest::amountText()
{
    QFETCH(QString, amount);
    QFETCH(QString, code);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(MoneyText::format(*Decimal::fromString(amount), code, locale), text);
}

void MoneyRuleTest::sumLeavesOtherCurrenciesOut()
{
    MoneySum sum(u"EUR"_s);
    QCOMPARE(sum.leftOutText(), QString());
    sum.add(dec("100.10"), u"EUR"_s);
    sum.add(dec("0.20"), u"EUR"_s);
    sum.add(dec("999"), u"USD"_s);
    QCOMPARE(sum.total(), dec("100.30"));
    QCOMPARE(sum.leftOutCount(), 1);
    QCOMPARE(sum.leftOutText(), u"(1 amount in another currency not included)"_s);
    sum.add(dec("1"), u"eur"_s);
    QCOMPARE(sum.total(), dec("100.30"));
    QCOMPARE(sum.leftOutText(), u"(2 amounts in other currencies not included)"_s);
}

void MoneyRuleTest::settlesInCents_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<QString>("outstanding");
    QTest::addRow("paid what it shows") << u"1278.41133"_s << u"1278.41"_s << true << u"0"_s;
    QTest::addRow("a cent short") << u"1278.41133"_s << u"1278.40"_s << false << u"0.01133"_s;
    QTest::addRow("half a cent ties to even") << u"10.005"_s << u"10"_s << true << u"0"_s;
    QTest::addRow("over half a cent") << u"10.0051"_s << u"10"_s << false << u"0.0051"_s;
    QTest::addRow("overpaid") << u"10"_s << u"12"_s << true << u"-2"_s;
    QTest::addRow("nothing paid") << u"10"_s << u"0"_s << false << u"10"_s;
    QTest::addRow("a zero total") << u"0"_s << u"0"_s << true << u"0"_s;
}

void MoneyRuleTest::settlesInCents()
{
    QFETCH(QString, total);
    QFETCH(QString, paid);
    QFETCH(bool, settled);
    QFETCH(QString, outstanding);
    QCOMPARE(MoneySettlement::isSettled(*Decimal::fromString(total), *Decimal::fromString(paid)), settled);
    QCOMPARE(MoneySettlement::outstanding(*Decimal::fromString(total), *Decimal::fromString(paid)),
        *Decimal::fromString(outstanding));
}

void MoneyRuleTest::workspaceCurrencyFallsBackToUsd()
{
    const auto container = ModelContainer::open(StoreConfiguration::memory(),
        {&Client::entity(), &Project::entity(), &TaskItem::entity(), &TimeEntry::entity(),
            &WorkspaceInvoiceSettings::entity()});
    QCOMPARE(WorkspaceCurrency::code(container->mainContext(), QUuid::createUuid()), u"USD"_s);
    QCOMPARE(WorkspaceCurrency::code(container->mainContext(), std::nullopt), u"USD"_s);
    // The workspace's invoice settings name its currency.
    const QUuid workspace = QUuid::createUuid();
    container->mainContext().insert(
        WorkspaceInvoiceSettings::make({.workspaceId = workspace, .defaultCurrency = u"EUR"_s}));
    QCOMPARE(WorkspaceCurrency::code(container->mainContext(), workspace), u"EUR"_s);
    QCOMPARE(WorkspaceCurrency::code(container->mainContext(), QUuid::createUuid()), u"USD"_s);
}

void MoneyRuleTest::cStyleFixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("text");
    QTest::addRow("tie goes to even, not up") << 2.25 << 1 << u"2.2"_s;
    QTest::addRow("other tie goes up to even") << 2.35 << 1 << u"2.4"_s;
    QTest::addRow("below a tie in binary") << 0.15 << 1 << u"0.1"_s;
    QTest::addRow("zero") << 0.0 << 1 << u"0.0"_s;
    QTest::addRow("no grouping") << 1234.56 << 1 << u"1234.6"_s;
    QTest::addRow("whole percent") << 49.5 << 0 << u"50"_s;
    QTest::addRow("negative") << -0.04 << 1 << u"-0.0"_s;
    QTest::addRow("infinite") << std::numeric_limits<double>::infinity() << 1 << u"inf"_s;
}

void MoneyRuleTest::cStyleFixed()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(QString, text);
    // The process locale must not reach the text.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(CNumberFormat::fixed(value, places), text);
    QLocale::setDefault(before);
    QCOMPARE(CNumberFormat::hours(37.5), u"37.5h"_s);
}

QTEST_GUILESS_MAIN(MoneyRuleTest)
#include "tst_moneyrule.moc"
