#include "platform/foundation/Iso8601.h"

namespace Iso8601 {

namespace {

// Written digit by digit: a pull formats several instants per row.
QString format(const QDateTime &instant, bool withZone)
{
    if (!instant.isValid())
        return {};
    const QDateTime utc = instant.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    if (date.year() < 0 || date.year() > 9999) {
        QString text = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                           .arg(date.year(), 4, 10, QLatin1Char('0'))
                           .arg(date.month(), 2, 10, QLatin1Char('0'))
                           .arg(date.day(), 2, 10, QLatin1Char('0'))
                           .arg(time.hour(), 2, 10, QLatin1Char('0'))
                           .arg(time.minute(), 2, 10, QLatin1Char('0'))
                           .arg(time.second(), 2, 10, QLatin1Char('0'))
                           .arg(time.msec(), 3, 10, QLatin1Char('0'));
        if (withZone)
            text.append(QLatin1Char('Z'));
        return text;
    }
    // Each part's digits, then the character after it.
    const struct {
        int value;
        int width;
        char16_t after;
    } parts[] = {{date.year(), 4, u'-'}, {date.month(), 2, u'-'}, {date.day(), 2, u'T'},
        {time.hour(), 2, u':'}, {time.minute(), 2, u':'}, {time.second(), 2, u'.'}, {time.msec(), 3, u'Z'}};
    char16_t text[24];
    int at = 0;
    for (const auto &part : parts) {
        int value = part.value;
        for (int i = part.width - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
        at += part.width;
        text[at++] = part.after;
    }
    return QString(reinterpret_cast<const QChar *>(text), withZone ? 24 : 23);
}

// Reads `count` digits at `position`, advancing it; -1 when they are not all digits.
int readNumber(QStringView text, qsizetype &position, int count)
{
    if (position + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[position + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    position += count;
    return value;
}

bool expect(QStringView text, qsizetype &position, char16_t c)
{
    if (position >= text.size() || text[position] != c)
        return false;
    ++position;
    return true;
}

} // namespace

QString withMilliseconds(const QDateTime &instant)
{
    return format(instant, true);
}

QString withMillisecondsNoZone(const QDateTime &instant)
{
    return format(instant, false);
}

std::optional<QDateTime> parse(QStringView text)
{
    qsizetype p = 0;
    const int year = readNumber(text, p, 4);
    if (year < 0 || !expect(text, p, u'-'))
        return std::nullopt;
    const int month = readNumber(text, p, 2);
    if (month < 0 || !expect(text, p, u'-'))
        return std::nullopt;
    const int day = readNumber(text, p, 2);
    if (day < 0 || p >= text.size() || !(text[p] == u'T' || text[p] == u't' || text[p] == u' '))
        return std::nullopt;
    ++p;
    const int hour = readNumber(text, p, 2);
    if (hour < 0 || !expect(text, p, u':'))
        return std::nullopt;
    const int minute = readNumber(text, p, 2);
    if (minute < 0 || !expect(text, p, u':'))
        return std::nullopt;
    const int second = readNumber(text, p, 2);
    if (second < 0)
        return std::nullopt;

    int millisecond = 0;
    if (expect(text, p, u'.')) {
        int digits = 0;
        for (; p < text.size() && text[p] >= u'0' && text[p] <= u'9'; ++p, ++digits) {
            if (digits < 3)
                millisecond = millisecond * 10 + (text[p].unicode() - u'0');
        }
        if (digits == 0)
            return std::nullopt;
        for (; digits < 3; ++digits)
            millisecond *= 10;
    }

    int offsetSeconds = 0;
    if (p < text.size()) {
        const char16_t zone = text[p].unicode();
        if (zone == u'Z' || zone == u'z') {
            ++p;
        } else if (zone == u'+' || zone == u'-') {
            ++p;
            const int offsetHours = readNumber(text, p, 2);
            int offsetMinutes = 0;
            if (offsetHours < 0 || offsetHours > 23)
                return std::nullopt;
            if (p < text.size()) {
                expect(text, p, u':');
                offsetMinutes = readNumber(text, p, 2);
                if (offsetMinutes < 0 || offsetMinutes > 59)
                    return std::nullopt;
            }
            offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (zone == u'-' ? -1 : 1);
        }
    }
    if (p != text.size())
        return std::nullopt;

    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

} // namespace Iso8601
