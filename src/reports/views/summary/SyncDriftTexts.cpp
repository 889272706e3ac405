#include "reports/views/summary/SyncDriftTexts.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace SyncDriftTexts {

QString driftDurationText(double seconds)
{
    const qint64 s = std::isfinite(seconds) ? qint64(std::round(std::abs(seconds))) : 0;
    if (s < 3600)
        return u"%1m"_s.arg((s % 3600) / 60);
    return u"%1h %2m"_s.arg(s / 3600).arg((s % 3600) / 60, 2, 10, QLatin1Char('0'));
}

bool showsBanner(
    bool canShow, bool isFetching, std::optional<double> serverTotal, double localTotal, bool timerRunning)
{
    if (!canShow || isFetching || !serverTotal)
        return false;
    const double difference = std::abs(localTotal - *serverTotal);
    const double threshold = timerRunning ? 300 : 60;
    // A difference that is not a number fails the test.
    return difference > threshold;
}

QString bannerTitle(double localTotal, double serverTotal)
{
    return u"Reports total disagrees with server by "_s
        + driftDurationText(std::abs(localTotal - serverTotal));
}

QString bannerDetail(double localTotal, double serverTotal, qsizetype pendingCount)
{
    if (pendingCount < 1) {
        return u"Local: "_s + driftDurationText(localTotal) + u" · Server: "_s
            + driftDurationText(serverTotal) + u". Try retrying sync."_s;
    }
    return QString::number(pendingCount) + u" entr"_s + (pendingCount == 1 ? u"y"_s : u"ies"_s)
        + u" not yet pushed to Supabase. Other devices show the lower number."_s;
}

QString pendingTitle(qsizetype pendingCount)
{
    return QString::number(pendingCount) + (pendingCount == 1 ? u" entry"_s : u" entries"_s)
        + u" pending sync"_s;
}

QString pendingDetail(const std::optional<QString> &firstError)
{
    return firstError ? *firstError : u"Local time exists that has not reached Supabase yet."_s;
}

} // namespace SyncDriftTexts
