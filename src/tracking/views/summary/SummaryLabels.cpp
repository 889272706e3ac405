#include "tracking/views/summary/SummaryLabels.h"

#include "money/MoneyText.h"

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

QString amountText(const Decimal &amount, const QString &currencyCode, const QLocale &locale)
{
    return MoneyText::format(amount, currencyCode, locale);
}

QString pendingCountText(qsizetype count)
{
    return u"%1 entr%2 pending sync"_s.arg(count).arg(count == 1 ? u"y"_s : u"ies"_s);
}

} // namespace SummaryLabels
