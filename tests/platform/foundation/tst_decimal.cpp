#include "platform/foundation/Decimal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QVariant>

#include <limits>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(RoundingMode)

// Money never comes from a double by accident; integers convert freely.
static_assert(!std::is_constructible_v<Decimal, double>);
static_assert(std::is_convertible_v<int, Decimal> && std::is_convertible_v<qint64, Decimal>);

namespace {
Decimal dec(const QString &text)
{
    const auto value = Decimal::fromString(text);
    if (!value)
        qFatal("bad fixture %s", qPrintable(text));
    return *value;
}
} // namespace

class DecimalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesAndFormats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical");
        QTest::addRow("integer") << u"12"_s << u"12"_s;
        QTest::addRow("negative fraction") << u"-0.5"_s << u"-0.5"_s;
        QTest::addRow("four places") << u"1234.5678"_s << u"1234.5678"_s;
        QTest::addRow("leading plus") << u"+7.25"_s << u"7.25"_s;
        QTest::addRow("trailing zeros dropped") << u"12.500"_s << u"12.5"_s;
        QTest::addRow("leading zeros dropped") << u"007.0"_s << u"7"_s;
        QTest::addRow("bare fraction") << u".5"_s << u"0.5"_s;
        QTest::addRow("bare point end") << u"5."_s << u"5"_s;
        QTest::addRow("negative zero") << u"-0.00"_s << u"0"_s;
        QTest::addRow("exponent") << u"1e3"_s << u"1000"_s;
        QTest::addRow("negative exponent") << u"2.5E-2"_s << u"0.025"_s;
        QTest::addRow("plus exponent") << u"1.5e+2"_s << u"150"_s;
        QTest::addRow("zero huge exponent") << u"0e99999"_s << u"0"_s;
        QTest::addRow("38 digits") << u"12345678901234567890123456789012345678"_s
                                   << u"12345678901234567890123456789012345678"_s;
        QTest::addRow("negative 38 digits")
            << u"-12345678901234567890123456789012345678"_s << u"-12345678901234567890123456789012345678"_s;
        QTest::addRow("28 places") << u"0.0000000000000000000000000001"_s
                                   << u"0.0000000000000000000000000001"_s;
        QTest::addRow("29th place rounds half-even down")
            << u"0.00000000000000000000000000025"_s << u"0.0000000000000000000000000002"_s;
        QTest::addRow("29th place rounds half-even up")
            << u"0.00000000000000000000000000035"_s << u"0.0000000000000000000000000004"_s;
        QTest::addRow("far below smallest place") << u"1e-40"_s << u"0"_s;
    }
    void parsesAndFormats()
    {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        const auto value = Decimal::fromString(text);
        QVERIFY(value);
        QCOMPARE(value->toString(), canonical);
        QCOMPARE(Decimal::fromString(canonical), value);
    }

    void rejectsBadText_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *bad : {"", "-", "+", ".", "abc", "1.2.3", "1,5", " 1", "1 ", "1e", "1e+", "0x10",
                 "NaN", "inf", "--1", "1-", "1.5€", "123456789012345678901234567890123456789", "1e38"})
            QTest::addRow("%s", bad) << QString::fromUtf8(bad);
    }
    void rejectsBadText()
    {
        QFETCH(QString, text);
        QCOMPARE(Decimal::fromString(text), std::nullopt);
    }

    void arithmetic_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::addRow("0.1 + 0.2") << u"0.1"_s << u"+"_s << u"0.2"_s << u"0.3"_s;
        QTest::addRow("mixed scales") << u"1234.5"_s << u"+"_s << u"0.0001"_s << u"1234.5001"_s;
        QTest::addRow("to negative") << u"1.5"_s << u"-"_s << u"2.25"_s << u"-0.75"_s;
        QTest::addRow("rate times hours") << u"85.50"_s << u"*"_s << u"7.25"_s << u"619.875"_s;
        QTest::addRow("negative product") << u"-0.07"_s << u"*"_s << u"3"_s << u"-0.21"_s;
        QTest::addRow("third") << u"1"_s << u"/"_s << u"3"_s << u"0.3333333333333333"_s;
        QTest::addRow("exact quotient") << u"10"_s << u"/"_s << u"4"_s << u"2.5"_s;
        QTest::addRow("negative quotient") << u"-7"_s << u"/"_s << u"8"_s << u"-0.875"_s;
        QTest::addRow("negative sum past 64 bits")
            << u"-18446744073709551615"_s << u"+"_s << u"-1"_s << u"-18446744073709551616"_s;
        QTest::addRow("sign change past 64 bits")
            << u"-18446744073709551616"_s << u"+"_s << u"36893488147419103232"_s << u"18446744073709551616"_s;
        QTest::addRow("negative product past 64 bits")
            << u"-9223372036854775808"_s << u"*"_s << u"4.5"_s << u"-41505174165846491136"_s;
        QTest::addRow("huge sum") << u"99999999999999999999999999999999999998"_s << u"+"_s << u"1"_s
                                  << u"99999999999999999999999999999999999999"_s;
        QTest::addRow("fine places give way on overflow")
            << u"1234567890123456"_s << u"+"_s << u"0.0000000000000000000000000005"_s
            << u"1234567890123456"_s;
        QTest::addRow("product past 28 places rounds")
            << u"0.00000000000001"_s << u"*"_s << u"0.000000000000015"_s
            << u"0.0000000000000000000000000002"_s;
        QTest::addRow("large quotient keeps fewer places")
            << u"10000000000000000000000000000000"_s << u"/"_s << u"3"_s
            << u"3333333333333333333333333333333.3333333"_s;
    }
    void arithmetic()
    {
        QFETCH(QString, a);
        QFETCH(QString, op);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        const Decimal x = dec(a), y = dec(b);
        Decimal result;
        if (op == u"+")
            result = x + y;
        else if (op == u"-")
            result = x - y;
        else if (op == u"*")
            result = x * y;
        else
            result = x / y;
        QCOMPARE(result.toString(), expected);
    }

    void overflowAndZeroDivisionThrow()
    {
        const Decimal max = dec(u"99999999999999999999999999999999999999"_s);
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, max + Decimal(max));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, max * Decimal(10));
        QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal(1) / Decimal());
        QCOMPARE(Decimal(1).divided(Decimal(), 2), std::nullopt);
    }

    void printedTextReadsBack_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("places"); // -1: toString()
        const QString nines = u"9999999999.9999999999999999999999999999"_s; // 38 digits, 28 places
        QTest::addRow("sum one step past 38 digits")
            << nines << u"+"_s << u"0.0000000000000000000000000002"_s << -1;
        QTest::addRow("product past 38 digits")
            << u"12345678901.234567890123456789012345678"_s << u"*"_s << u"9"_s << -1;
        QTest::addRow("20 digits padded to 28 places") << u"12345678901234567890"_s << u"+"_s << u"0"_s << 28;
    }
    void printedTextReadsBack()
    {
        QFETCH(QString, a);
        QFETCH(QString, op);
        QFETCH(QString, b);
        QFETCH(int, places);
        const Decimal x = dec(a), y = dec(b);
        const Decimal value = op == u"+" ? x + y : x * y;
        const QString text = places < 0 ? value.toString() : value.toString(places);
        const auto parsed = Decimal::fromString(text);
        QVERIFY2(parsed, qPrintable(text));
        QCOMPARE(*parsed, places < 0 ? value : value.rounded(places));
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<RoundingMode>("mode");
        QTest::addColumn<QString>("expected");
        const auto up = RoundingMode::HalfUp, even = RoundingMode::HalfEven;
        QTest::addRow("half-up tie") << u"2.345"_s << 2 << up << u"2.35"_s;
        QTest::addRow("half-up negative tie") << u"-2.345"_s << 2 << up << u"-2.35"_s;
        QTest::addRow("half-up below tie") << u"2.3449"_s << 2 << up << u"2.34"_s;
        QTest::addRow("half-even tie down") << u"2.345"_s << 2 << even << u"2.34"_s;
        QTest::addRow("half-even tie up") << u"2.355"_s << 2 << even << u"2.36"_s;
        QTest::addRow("half-even negative") << u"-0.125"_s << 2 << even << u"-0.12"_s;
        QTest::addRow("half-even above tie") << u"2.3451"_s << 2 << even << u"2.35"_s;
        QTest::addRow("down") << u"2.349"_s << 2 << RoundingMode::Down << u"2.34"_s;
        QTest::addRow("down negative") << u"-2.349"_s << 2 << RoundingMode::Down << u"-2.34"_s;
        QTest::addRow("up") << u"2.341"_s << 2 << RoundingMode::Up << u"2.35"_s;
        QTest::addRow("up negative") << u"-2.341"_s << 2 << RoundingMode::Up << u"-2.35"_s;
        QTest::addRow("up exact stays") << u"2.34"_s << 2 << RoundingMode::Up << u"2.34"_s;
        QTest::addRow("to whole") << u"0.5"_s << 0 << up << u"1"_s;
        QTest::addRow("carry") << u"9.999"_s << 2 << up << u"10"_s;
        QTest::addRow("fewer places untouched") << u"1.5"_s << 4 << up << u"1.5"_s;
    }
    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(RoundingMode, mode);
        QFETCH(QString, expected);
        QCOMPARE(dec(value).rounded(places, mode).toString(), expected);
    }

    void divisionAtStatedPlaces()
    {
        QCOMPARE(Decimal(2).divided(Decimal(3), 2)->toString(), u"0.67"_s);
        QCOMPARE(Decimal(2).divided(Decimal(3), 2, RoundingMode::Down)->toString(), u"0.66"_s);
        QCOMPARE(Decimal(1).divided(Decimal(8), 2, RoundingMode::HalfEven)->toString(), u"0.12"_s);
        QCOMPARE(Decimal(1).divided(Decimal(8), 2, RoundingMode::HalfUp)->toString(), u"0.13"_s);
        QCOMPARE(dec(u"0.001"_s).divided(Decimal(1000), 2, RoundingMode::Up)->toString(), u"0.01"_s);
        QCOMPARE(dec(u"0.001"_s).divided(Decimal(1000), 2, RoundingMode::HalfUp)->toString(), u"0"_s);
    }

    void fixedPlaces_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("expected");
        QTest::addRow("pads") << u"3"_s << 2 << u"3.00"_s;
        QTest::addRow("rounds half-up") << u"1.005"_s << 2 << u"1.01"_s;
        QTest::addRow("small negative") << u"-0.004"_s << 2 << u"0.00"_s;
        QTest::addRow("negative") << u"-12.3"_s << 2 << u"-12.30"_s;
        QTest::addRow("none") << u"12.5"_s << 0 << u"13"_s;
    }
    void fixedPlaces()
    {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, expected);
        QCOMPARE(dec(value).toString(places), expected);
    }

    void comparesValues()
    {
        QCOMPARE(dec(u"1.5"_s), dec(u"1.50"_s));
        QVERIFY(dec(u"-2"_s) < dec(u"-1.99"_s));
        QVERIFY(dec(u"0.10"_s) > dec(u"0.09"_s));
        QVERIFY(dec(u"100"_s) > dec(u"99.999999"_s));
        QVERIFY(Decimal() == 0);
        QVERIFY(dec(u"-0.01"_s).isNegative());
        QVERIFY(dec(u"0.000"_s).isZero());
        QCOMPARE(qHash(dec(u"1.5"_s)), qHash(dec(u"1.500"_s)));
        // Past 64 bits, where the sign reaches into the upper part of the mantissa.
        QVERIFY(dec(u"-18446744073709551616"_s) < dec(u"-18446744073709551615"_s));
        QVERIFY(dec(u"-18446744073709551616"_s) < dec(u"1"_s));
        QVERIFY(dec(u"-18446744073709551616"_s).isNegative());
        QCOMPARE(Decimal(std::numeric_limits<qint64>::min()).toString(), u"-9223372036854775808"_s);
        QCOMPARE(Decimal(std::numeric_limits<quint64>::max()).toString(), u"18446744073709551615"_s);
        QCOMPARE(qHash(dec(u"-18446744073709551616.0"_s)), qHash(dec(u"-18446744073709551616"_s)));
    }

    void jsonRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *value : {"0.1", "0.07", "1234567.89", "1234567890.12345", "-42.5", "0", "19.99",
                 "123456789012345", "-0.001", "1234567890123456"})
            QTest::addRow("%s", value) << QString::fromLatin1(value);
    }
    void jsonRoundTrip()
    {
        QFETCH(QString, text);
        const Decimal value = dec(text);
        // Through real JSON text both ways, as the wire carries it.
        const QJsonArray array {value.toJsonNumber(), value.toJsonString()};
        const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
        QVERIFY2(json.startsWith("[" + text.toLatin1() + ","), json.constData());
        const QJsonArray back = QJsonDocument::fromJson(json).array();
        QCOMPARE(Decimal::fromJson(back.at(0)), value);
        QCOMPARE(Decimal::fromJson(back.at(1)), value);
        QCOMPARE(back.at(1).toString(), text);
    }

    void jsonNumberFromDouble()
    {
        QCOMPARE(Decimal::fromJson(QJsonValue(0.1))->toString(), u"0.1"_s);
        QCOMPARE(Decimal::fromJson(QJsonValue(0.1 + 0.2))->toString(), u"0.30000000000000004"_s);
        QCOMPARE(Decimal::fromJson(QJsonValue(1e21))->toString(), u"1000000000000000000000"_s);
        QCOMPARE(Decimal::fromJson(QJsonValue(qint64(9007199254740993)))->toString(), u"9007199254740993"_s);
        QCOMPARE(Decimal::fromJson(QJsonValue(u"abc"_s)), std::nullopt);
        QCOMPARE(Decimal::fromJson(QJsonValue(true)), std::nullopt);
        QCOMPARE(Decimal::fromJson(QJsonValue()), std::nullopt);
    }

    void worksInQVariant()
    {
        const QVariant variant = QVariant::fromValue(dec(u"12.50"_s));
        QCOMPARE(variant.value<Decimal>(), dec(u"12.5"_s));
        QCOMPARE(variant, QVariant::fromValue(dec(u"12.5"_s)));
        QCOMPARE(variant.toString(), u"12.5"_s);
        QCOMPARE(variant.toDouble(), 12.5);
    }
};

QTEST_GUILESS_MAIN(DecimalTest)
#include "tst_decimal.moc"
