#include "tracking/grouping/LedgerGrouping.h"

using namespace Qt::StringLiterals;

bool LedgerGrouping::isWorkday(const QDateTime &date, const QString &workDays, const QTimeZone &zone)
{
    // Qt counts Monday as 1 and Sunday as 7; the setting starts at Sunday.
    const int index = date.toTimeZone(zone).date().dayOfWeek() % 7;
    const QStringList pieces = workDays.split(u',', Qt::SkipEmptyParts);
    if (index >= pieces.size())
        return true;
    return pieces.at(index) == u"1"_s;
}
