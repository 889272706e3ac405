#include "estimates/EstimateMoney.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace EstimateMoney {

QString symbol(const QString &currency)
{
    if (currency == u"USD"_s)
        return u"$"_s;
    if (currency == u"EUR"_s)
        return u"€"_s;
    if (currency == u"GBP"_s)
        return u"£"_s;
    return currency;
}

namespace {

QString formatted(const Decimal &amount, const QString &currency, int places, RoundingMode mode)
{
    const Decimal rounded = amount.rounded(places, mode);
    const QLocale locale;
    // Grouping from the digits' own text, so no double takes part.
    const QString digits = rounded.abs().toString(places, mode);
    const QString whole = digits.section(u'.', 0, 0);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += locale.groupSeparator();
        grouped += whole.at(i);
    }
    if (places > 0)
        grouped += locale.decimalPoint() + digits.section(u'.', 1, 1);
    return (rounded.isNegative() ? u"-"_s : QString()) + symbol(currency) + grouped;
}

} // namespace

QString wholeUnits(const Decimal &amount, const QString &currency)
{
    return formatted(amount, currency, 0, RoundingMode::HalfEven);
}

QString twoPlaces(const Decimal &amount, const QString &currency)
{
    return formatted(amount, currency, 2, RoundingMode::HalfUp);
}

} // namespace EstimateMoney
