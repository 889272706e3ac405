#include "estimates/EstimateMoney.h"

#include "money/CurrencySymbols.h"
#include "money/MoneyText.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace EstimateMoney {

QString wholeUnits(const Decimal &amount, const QString &currency)
{
    const Decimal rounded = amount.rounded(0, RoundingMode::HalfEven);
    const QLocale locale;
    // Grouping from the digits' own text, so no double takes part.
    const QString digits = rounded.abs().toString(0, RoundingMode::HalfEven);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += locale.groupSeparator();
        grouped += digits.at(i);
    }
    return (rounded.isNegative() ? u"-"_s : QString()) + CurrencySymbols::symbol(currency) + grouped;
}

QString twoPlaces(const Decimal &amount, const QString &currency)
{
    return MoneyText::format(amount, currency);
}

} // namespace EstimateMoney
