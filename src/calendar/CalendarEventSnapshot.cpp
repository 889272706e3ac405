#include "calendar/CalendarEventSnapshot.h"

#include <charconv>

QString CalendarEventSnapshot::fallbackId(const QString &calendarItemIdentifier, const QDateTime &start)
{
    const double seconds = double(start.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), seconds);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QLatin1String(".0");
    return calendarItemIdentifier + u'-' + text;
}
