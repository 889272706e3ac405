#include "ui/tracking/summary/SummaryLabels.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace SummaryLabels {

QString changeText(double delta, SummaryTrend trend)
{
    if (trend == SummaryTrend::Flat)
        return u"≈"_s;
    const qint64 seconds = qint64(std::fabs(delta));
    const QString magnitude = seconds < 3600
        ? u"%1m"_s.arg((seconds % 3600) / 60)
        : u"%1h%2m"_s.arg(seconds / 3600).arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
    return (trend == SummaryTrend::Up ? u"+"_s : u"-"_s) + magnitude;
}

QString amountText(const Decimal &amount, const QLocale &locale)
{
    // Money stays decimal: the locale writes the whole units with the symbol, and the two decimals
    // from the decimal's own text go in after the last digit.
    const QString plain = amount.toString(2);
    const qsizetype point = plain.indexOf(u'.');
    const QString whole = plain.left(point);
    const QString cents = plain.mid(point + 1);
    bool ok = false;
    const qlonglong units = whole.toLongLong(&ok);
    QString text = locale.toCurrencyString(ok ? units : 0, u"$"_s);
    qsizetype lastDigit = text.size() - 1;
    while (lastDigit >= 0 && !text.at(lastDigit).isDigit())
        --lastDigit;
    text.insert(lastDigit + 1, locale.decimalPoint() + cents);
    return text;
}

QString pendingCountText(qsizetype count)
{
    return u"%1 entr%2 pending sync"_s.arg(count).arg(count == 1 ? u"y"_s : u"ies"_s);
}

} // namespace SummaryLabels
