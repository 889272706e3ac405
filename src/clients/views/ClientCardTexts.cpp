#include "clients/views/ClientCardTexts.h"

#include "models/CNumberFormat.h"
#include "platform/foundation/DateText.h"

using namespace Qt::StringLiterals;

namespace ClientCardTexts {

QString count(qsizetype number, const QString &noun)
{
    return QString::number(number) + u' ' + noun + (number == 1 ? QString() : u"s"_s);
}

QString dayToolTip(const QDate &day, double hours, const QLocale &locale)
{
    return dayToolTip(toolTipDay(day, locale), hours);
}

QString dayToolTip(const QString &dayText, double hours)
{
    return dayText + u": "_s + CNumberFormat::hours(hours);
}

QString toolTipDay(const QDate &day, const QLocale &locale)
{
    return DateText::date(day, DateText::Style::Abbreviated, locale);
}

QString axisDay(const QDate &day, const QLocale &locale)
{
    return DateText::date(day, DateText::Style::MonthDay, locale);
}

} // namespace ClientCardTexts
