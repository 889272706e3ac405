#include "platform/foundation/DateText.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

// A date pattern cut into fields ("MMMM", "d", "yyyy") and the literal text between them.
struct PatternPart {
    QString text;
    bool field = false;
};

bool isFieldLetter(QChar c)
{
    return c.isLetter() && c.unicode() < 128;
}

QList<PatternPart> splitPattern(const QString &pattern)
{
    QList<PatternPart> parts;
    const auto literal = [&parts](QChar c) {
        if (parts.isEmpty() || parts.last().field)
            parts.append({QString(), false});
        parts.last().text += c;
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            for (qsizetype j = i; j <= stop && j < pattern.size(); ++j)
                literal(pattern.at(j));
            i = stop;
        } else if (isFieldLetter(c)) {
            if (parts.isEmpty() || !parts.last().field || parts.last().text.front() != c)
                parts.append({QString(), true});
            parts.last().text += c;
        } else {
            literal(c);
        }
    }
    return parts;
}

// Punctuation and spaces (quoted words too, as Spanish's 'de'); not a suffix such as 年 or 일.
bool isSeparator(const PatternPart &part)
{
    bool quoted = false;
    for (const QChar c : part.text) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c.isLetter())
            return false;
    }
    return true;
}

// Drops the fields of one letter with the text that joins them to the rest: a suffix that
// belongs to the field (年 after the year), else the separator after it, or before it at the end.
void dropField(QList<PatternPart> &parts, QChar letter)
{
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!parts.at(i).field || parts.at(i).text.front() != letter)
            continue;
        const bool hasNext = i + 1 < parts.size();
        const bool nextIsLiteral = hasNext && !parts.at(i + 1).field;
        const bool last = !hasNext || (nextIsLiteral && i + 2 >= parts.size());
        if (nextIsLiteral && (!isSeparator(parts.at(i + 1)) || !last)) {
            parts.remove(i, 2);
        } else if (i > 0 && !parts.at(i - 1).field && isSeparator(parts.at(i - 1))) {
            parts.remove(i - 1, nextIsLiteral ? 3 : 2);
            --i;
        } else {
            parts.remove(i, nextIsLiteral ? 2 : 1);
        }
        --i;
    }
}

void setField(QList<PatternPart> &parts, QChar letter, const QString &to)
{
    for (PatternPart &part : parts)
        if (part.field && part.text.front() == letter)
            part.text = to;
}

QString joinPattern(const QList<PatternPart> &parts)
{
    QString text;
    for (const PatternPart &part : parts)
        text += part.text;
    return text.trimmed();
}

// Field texts by whole text: "MMMM" to "MMM" leaves a numeric "M" (as in 12月) alone.
void renameField(QList<PatternPart> &parts, const QString &from, const QString &to)
{
    for (PatternPart &part : parts)
        if (part.field && part.text == from)
            part.text = to;
}

} // namespace

namespace DateText {

QString pattern(Style style, const QLocale &locale)
{
    // dropField matches on the letter, so the weekday ("dddd") is renamed before it is dropped.
    QList<PatternPart> parts;
    switch (style) {
    case Style::Short:
        return locale.dateFormat(QLocale::ShortFormat);
    case Style::Complete:
        return locale.dateFormat(QLocale::LongFormat);
    case Style::Long:
    case Style::Abbreviated:
    case Style::MonthDay:
    case Style::MonthYear:
        parts = splitPattern(locale.dateFormat(QLocale::LongFormat));
        renameField(parts, u"dddd"_s, u"E"_s);
        dropField(parts, u'E');
        if (style != Style::Long && style != Style::MonthYear)
            renameField(parts, u"MMMM"_s, u"MMM"_s);
        if (style == Style::MonthDay)
            dropField(parts, u'y');
        if (style == Style::MonthYear)
            dropField(parts, u'd');
        return joinPattern(parts);
    case Style::AbbreviatedWeekday:
    case Style::WeekdayMonthDay:
        parts = splitPattern(locale.dateFormat(QLocale::LongFormat));
        if (style == Style::AbbreviatedWeekday) {
            renameField(parts, u"dddd"_s, u"ddd"_s);
            renameField(parts, u"MMMM"_s, u"MMM"_s);
        } else {
            dropField(parts, u'y');
        }
        return joinPattern(parts);
    case Style::NumericMonthDay:
        if (locale.dateFormat(QLocale::ShortFormat).contains(u"MMM"_s))
            return u"d/MM"_s;
        parts = splitPattern(locale.dateFormat(QLocale::ShortFormat));
        dropField(parts, u'y');
        setField(parts, u'M', u"MM"_s);
        setField(parts, u'd', u"d"_s);
        return joinPattern(parts);
    }
    return locale.dateFormat(QLocale::ShortFormat);
}

QString date(const QDate &day, Style style, const QLocale &locale)
{
    return day.isValid() ? locale.toString(day, pattern(style, locale)) : QString();
}

QString date(const QDateTime &at, Style style, const QLocale &locale)
{
    return at.isValid() ? date(at.date(), style, locale) : QString();
}

QString time(const QTime &time, const QLocale &locale)
{
    if (!time.isValid())
        return {};
    // The C locale's short time carries seconds; a time of day on screen never does.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(u":ss"_s);
    return locale.toString(time, format);
}

QString dateAndTime(const QDateTime &at, Style style, const QLocale &locale)
{
    return at.isValid() ? date(at.date(), style, locale) + u", "_s + time(at.time(), locale) : QString();
}

} // namespace DateText
