#include "kit/controls/DateTextSingleton.h"

#include "platform/foundation/DateText.h"

DateTextSingleton::DateTextSingleton(QObject *parent)
    : QObject(parent)
{
}

QString DateTextSingleton::abbreviated(const QDateTime &at) const
{
    return DateText::date(at.toLocalTime(), DateText::Style::Abbreviated);
}

QString DateTextSingleton::abbreviatedWeekday(const QDateTime &at) const
{
    return DateText::date(at.toLocalTime(), DateText::Style::AbbreviatedWeekday);
}

QString DateTextSingleton::longDate(const QDateTime &at) const
{
    return DateText::date(at.toLocalTime(), DateText::Style::Long);
}

QString DateTextSingleton::monthDay(const QDateTime &at) const
{
    return DateText::date(at.toLocalTime(), DateText::Style::MonthDay);
}

QString DateTextSingleton::time(const QDateTime &at) const
{
    return at.isValid() ? DateText::time(at.toLocalTime().time()) : QString();
}

QString DateTextSingleton::abbreviatedWithTime(const QDateTime &at) const
{
    return DateText::dateAndTime(at.toLocalTime(), DateText::Style::Abbreviated);
}
