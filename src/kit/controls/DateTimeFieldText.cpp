#include "kit/controls/DateTimeFieldText.h"

#include "platform/foundation/DateText.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

DateTimeFieldText::DateTimeFieldText(QObject *parent)
    : QObject(parent)
{
}

QString DateTimeFieldText::timeText(const QDateTime &at) const
{
    return at.isValid() ? at.toLocalTime().toString(u"HH:mm"_s) : QString();
}

QString DateTimeFieldText::dateText(const QDateTime &at) const
{
    return DateText::date(at.toLocalTime(), DateText::Style::AbbreviatedWeekday);
}

QDateTime DateTimeFieldText::withTimeText(const QDateTime &at, const QString &text) const
{
    const QTime time = parseTime(text);
    if (!at.isValid() || !time.isValid())
        return {};
    return QDateTime(at.toLocalTime().date(), time);
}

QDateTime DateTimeFieldText::withDateText(const QDateTime &at, const QString &text) const
{
    const QDate day = parseDate(text, QDate::currentDate());
    if (!at.isValid() || !day.isValid())
        return {};
    return QDateTime(day, at.toLocalTime().time());
}

QDateTime DateTimeFieldText::withDay(const QDateTime &at, int year, int month, int day) const
{
    const QDate picked(year, month + 1, day);
    if (!at.isValid() || !picked.isValid())
        return {};
    return QDateTime(picked, at.toLocalTime().time());
}

QTime DateTimeFieldText::parseTime(QString text)
{
    text = text.trimmed().toLower();
    static const QRegularExpression pattern(uR"(^(\d{1,2})(?:[:.]?(\d{2}))?\s*(am|pm|a|p)?$)"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    const QString half = match.captured(3);
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + (half.startsWith(u'p') ? 12 : 0);
    }
    if (hour > 23 || minute > 59)
        return {};
    return QTime(hour, minute);
}

QDate DateTimeFieldText::parseDate(const QString &typed, const QDate &today)
{
    const QString text = typed.trimmed();
    if (text.compare(u"today"_s, Qt::CaseInsensitive) == 0)
        return today;
    if (text.compare(u"yesterday"_s, Qt::CaseInsensitive) == 0)
        return today.addDays(-1);
    const QLocale locale;
    for (const QString &format : {u"yyyy-MM-dd"_s, DateText::pattern(DateText::Style::AbbreviatedWeekday),
             DateText::pattern(DateText::Style::Abbreviated), u"ddd, MMM d, yyyy"_s, u"MMM d, yyyy"_s,
             locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat)}) {
        const QDate day = locale.toDate(text, format);
        if (day.isValid())
            return day;
    }
    return {};
}
