#include "money/MoneyText.h"

#include "money/CurrencySymbols.h"

using namespace Qt::StringLiterals;

namespace {

// Stands for the symbol while the locale's pattern is read, so no symbol text is taken for digits.
const QString symbolMarker = u"\u0001"_s;

/// The integer digits grouped as the locale groups them.
QString groupedDigits(const QString &digits, const QLocale &locale)
{
    bool fits = false;
    const qlonglong value = digits.toLongLong(&fits);
    if (fits)
        return locale.toString(value);
    if (locale.numberOptions().testFlag(QLocale::OmitGroupSeparator))
        return digits;
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += locale.groupSeparator();
        grouped += digits.at(i);
    }
    return grouped;
}

} // namespace

namespace MoneyText {

QString format(const Decimal &amount, const QString &currencyCode, const QLocale &locale)
{
    const QString symbol = CurrencySymbols::symbol(currencyCode);
    const Decimal cents = amount.rounded(2);
    const bool negative = cents.isNegative();
    const QString plain = cents.abs().toString(2);
    const qsizetype point = plain.indexOf(u'.');
    const QString number
        = groupedDigits(plain.left(point), locale) + locale.decimalPoint() + plain.mid(point + 1);

    // The locale's own pattern around a known number tells where the symbol goes. A negative
    // amount takes the plain minus sign in front, not an accounting form such as "($20.00)".
    const QString pattern = locale.toCurrencyString(1.0, symbolMarker, 2);
    const QString sample = locale.toString(1.0, 'f', 2);
    const qsizetype at = pattern.indexOf(sample);
    if (at < 0 || !pattern.contains(symbolMarker))
        return symbol + amount.toString();
    QString text = pattern;
    text.replace(at, sample.size(), number);
    text.replace(symbolMarker, symbol);
    return negative ? locale.negativeSign() + text : text;
}

} // namespace MoneyText
