// Random estimate documents and typed amounts through the parsers that read money: none throws,
// every amount they give lies in the money range, and any two of them add and multiply without
// overflowing. VELTO_FUZZ_INPUTS and VELTO_FUZZ_SEED change how many inputs run and which.
#include "estimates/EstimateParser.h"
#include "estimates/builder/EstimateBuilderMath.h"
#include "estimates/ingest/EstimateIngestState.h"
#include "invoices/NewInvoiceRules.h"
#include "money/MoneyRange.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

int inputCount()
{
    const int given = qEnvironmentVariableIntValue("VELTO_FUZZ_INPUTS");
    return given > 0 ? given : 3000;
}

quint32 seedValue()
{
    bool ok = false;
    const quint32 given = qEnvironmentVariable("VELTO_FUZZ_SEED").toUInt(&ok);
    return ok ? given : 20261219u;
}

/// Pieces of estimate documents and typed amounts, near the edges of the money range, and noise.
class TextMaker {
public:
    explicit TextMaker(quint32 seed)
        : m_random(seed)
    {
    }

    QString number()
    {
        QString digits;
        const int length = 1 + int(m_random.bounded(m_random.bounded(4) == 0 ? 60 : 18));
        for (int i = 0; i < length; ++i)
            digits.append(QChar(u'0' + char16_t(m_random.bounded(10))));
        switch (m_random.bounded(8)) {
        case 0:
            return u"-"_s + digits;
        case 1:
            return digits.left(length / 2) + u'.' + digits.mid(length / 2);
        case 2:
            return digits + u"e"_s + QString::number(int(m_random.bounded(80)) - 40);
        case 3:
            return grouped(digits);
        case 4:
            return u"99999999999999999999999999999999999999"_s;
        case 5:
            return u"999999999999999.99"_s;
        default:
            return digits;
        }
    }

    QString line()
    {
        static const QStringList words {u"Design"_s, u"Development"_s, u"QA"_s, u"Testing"_s,
            u"Project management"_s, u"Discovery"_s, u"Total"_s, u"Subtotal"_s, u"hours"_s, u"h"_s, u"hrs"_s,
            u"$"_s, u"€"_s, u"£"_s, u"USD"_s, u"EUR"_s, u"|"_s, u"-"_s, u"*"_s, u":"_s, u"@"_s, u"/h"_s,
            u"×"_s, u"\t"_s, u"١٢٣"_s, u"½"_s};
        QString text;
        const int parts = 1 + int(m_random.bounded(7));
        for (int i = 0; i < parts; ++i) {
            if (!text.isEmpty())
                text.append(m_random.bounded(3) == 0 ? QString() : u" "_s);
            text.append(m_random.bounded(2) == 0 ? number() : words.at(int(m_random.bounded(words.size()))));
        }
        return text;
    }

    QString document()
    {
        QStringList lines;
        const int count = 1 + int(m_random.bounded(12));
        for (int i = 0; i < count; ++i)
            lines.append(line());
        return lines.join(u'\n');
    }

private:
    QString grouped(const QString &digits)
    {
        QString text;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                text.append(u',');
            text.append(digits.at(i));
        }
        return text;
    }

    QRandomGenerator m_random;
};

/// Every amount the parse gave.
QList<Decimal> amountsOf(const ExtractedEstimateData &data)
{
    QList<Decimal> amounts;
    for (const auto &category : data.suggestedCategories) {
        if (category.amount)
            amounts.append(*category.amount);
    }
    for (const auto &task : data.taskSuggestions) {
        if (task.amount)
            amounts.append(*task.amount);
    }
    return amounts;
}

} // namespace

class MoneyTextFuzzTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amountsPastTheRangeAreNoAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addRow("at the edge") << u"999999999999999.99"_s << true;
        QTest::addRow("a quadrillion") << u"1000000000000000"_s << false;
        QTest::addRow("38 nines") << u"99999999999999999999999999999999999999"_s << false;
        QTest::addRow("minus 38 nines") << u"-99999999999999999999999999999999999999"_s << false;
        QTest::addRow("28 places") << u"0.1234567890123456789012345678"_s << true;
        QTest::addRow("29 places") << u"0.12345678901234567890123456789"_s << false;
    }
    void amountsPastTheRangeAreNoAmounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QCOMPARE(MoneyRange::parse(text).has_value(), reads);
        QCOMPARE(NewInvoiceRules::parseSheetNumber(text, QLocale::c()).has_value(), reads);
        QCOMPARE(EstimateIngestState::readAmount(text).has_value(), reads);
        QCOMPARE(EstimateBuilderMath::readDecimal(text).has_value(), reads);
    }

    // Two category amounts that add up past what a Decimal holds: the document still reads.
    void aDocumentOfHugeAmountsReads()
    {
        const ExtractedEstimateData data
            = EstimateParser().parse(u"Design: 40 hours $99999999999999999999999999999999999999\n"
                                     "Design: 2 hours $99999999999999999999999999999999999999\n"
                                     "Development: 10 hours $1,200.50"_s);
        for (const Decimal &amount : amountsOf(data))
            QVERIFY2(MoneyRange::holds(amount), qPrintable(amount.toString()));
        QVERIFY(!data.suggestedCategories.empty());
    }

    void randomTextsNeverThrowAndStayInRange()
    {
        TextMaker maker(seedValue());
        const QList<QLocale> locales {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::French)};
        for (int i = 0; i < inputCount(); ++i) {
            const QString document = maker.document();
            QList<Decimal> amounts;
            try {
                amounts = amountsOf(EstimateParser().parse(document));
                const QString typed = maker.line();
                for (const QLocale &locale : locales) {
                    if (const auto value = NewInvoiceRules::parseSheetNumber(typed, locale))
                        amounts.append(*value);
                }
                for (const auto &value : {EstimateIngestState::readAmount(typed),
                         EstimateBuilderMath::readDecimal(typed), MoneyRange::parse(typed)}) {
                    if (value)
                        amounts.append(*value);
                }
                for (const Decimal &a : std::as_const(amounts)) {
                    QVERIFY2(MoneyRange::holds(a), qPrintable(document + u" -> "_s + a.toString()));
                    for (const Decimal &b : std::as_const(amounts)) {
                        [[maybe_unused]] const Decimal sum = a + b;
                        [[maybe_unused]] const Decimal product = a * b;
                    }
                }
            } catch (const std::exception &error) {
                QFAIL(qPrintable(
                    u"input %1 threw %2:\n%3"_s.arg(i).arg(QString::fromUtf8(error.what()), document)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(MoneyTextFuzzTest)
#include "tst_moneytextfuzz.moc"
