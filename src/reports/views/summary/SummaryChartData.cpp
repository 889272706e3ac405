#include "reports/views/summary/SummaryChartData.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "reports/views/summary/PeriodData.h"
#include "reports/views/summary/SummaryOrderings.h"
#include "timer/TotalsCalendar.h"

#include <QHash>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// 2001-01-01T00:00:00Z, the points' reference instant.
constexpr qint64 summaryReferenceMsecs = 978307200000;
const QString summaryEmDash = u"—"_s;

std::pair<QDateTime, QDateTime> summaryBucket(
    const TotalsCalendar &calendar, ReportChartGranularity granularity, const QDateTime &instant)
{
    switch (granularity) {
    case ReportChartGranularity::Hour:
        return calendar.hour(instant);
    case ReportChartGranularity::Day:
        return calendar.day(instant);
    case ReportChartGranularity::Week:
        return calendar.week(instant);
    case ReportChartGranularity::Month:
        return calendar.month(instant);
    }
    return calendar.day(instant);
}

ChartDataPoint summaryTaskPoint(const TaskItem &task, const QDateTime &bucket, const QString &time)
{
    const Project *project = task.project();
    const Client *client = project ? project->client() : nullptr;
    return {task.id().toString(QUuid::WithoutBraces).toUpper() + u'_' + time, bucket, task.name(),
        project ? project->name() : summaryEmDash, client ? client->name() : summaryEmDash,
        task.displayColorHex(), 0};
}

} // namespace

namespace SummaryChartData {

QString pointTime(const QDateTime &bucketStart)
{
    const qint64 msecs = bucketStart.toMSecsSinceEpoch() - summaryReferenceMsecs;
    if (msecs % 1000 == 0)
        return QString::number(msecs / 1000) + u".0"_s;
    QString text = QString::number(double(msecs) / 1000.0, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += u".0"_s;
    return text;
}

QDateTime bucketStart(
    const TotalsCalendar &calendar, ReportChartGranularity granularity, const QDateTime &instant)
{
    return summaryBucket(calendar, granularity, instant).first;
}

std::vector<QDateTime> chartBucketStarts(
    const PeriodInterval &interval, ReportChartGranularity granularity, const TotalsCalendar &calendar)
{
    std::vector<QDateTime> starts;
    if (interval.isEmpty())
        return starts;
    auto [current, next] = summaryBucket(calendar, granularity, interval.start);
    while (current < interval.end) {
        starts.push_back(current);
        if (!(current < next))
            break;
        // The next bucket from its own start, so months and daylight-saving days keep their length.
        std::tie(current, next) = summaryBucket(calendar, granularity, next);
    }
    return starts;
}

std::vector<ChartDataPoint> buildChartData(
    const std::vector<TimeEntry *> &periodEntries, const SummaryChartInputs &inputs)
{
    std::vector<SummaryEntryFacts> facts;
    facts.reserve(periodEntries.size());
    for (TimeEntry *entry : periodEntries) {
        facts.push_back({entry, entry->task(), entry->startedAt().toMSecsSinceEpoch(),
            entry->effectiveDuration(inputs.now), entry->isRunning()});
    }
    return buildChartData(facts, inputs);
}

std::vector<ChartDataPoint> buildChartData(
    const std::vector<SummaryEntryFacts> &periodFacts, const SummaryChartInputs &inputs)
{
    const TotalsCalendar calendar = SummaryPeriods::calendar(inputs.weekStartDay, inputs.zone);
    const std::vector<QDateTime> buckets = chartBucketStarts(inputs.interval, inputs.granularity, calendar);
    // Every period entry starts inside one of the buckets: find it by its start, with no zone work.
    std::vector<qint64> bucketMsecs;
    bucketMsecs.reserve(buckets.size());
    for (const QDateTime &bucket : buckets)
        bucketMsecs.push_back(bucket.toMSecsSinceEpoch());
    std::vector<QString> times(buckets.size());

    std::vector<ChartDataPoint> points;
    std::vector<bool> bucketHasPoint(buckets.size(), false);
    QHash<std::pair<const TaskItem *, qsizetype>, qsizetype> pointIndex;
    const bool yearView = inputs.period == ReportPeriod::Year;
    for (const SummaryEntryFacts &fact : periodFacts) {
        const TaskItem *task = fact.task;
        if (inputs.filterTaskId && (!task || task->id() != *inputs.filterTaskId))
            continue;
        if (!yearView && !task)
            continue;
        const qint64 started = fact.startedMsecs;
        const auto after = std::upper_bound(bucketMsecs.begin(), bucketMsecs.end(), started);
        if (after == bucketMsecs.begin())
            continue;
        const qsizetype bucket = (after - bucketMsecs.begin()) - 1;
        if (times[size_t(bucket)].isEmpty())
            times[size_t(bucket)] = pointTime(buckets[size_t(bucket)]);
        const std::pair<const TaskItem *, qsizetype> key {yearView ? nullptr : task, bucket};
        auto found = pointIndex.find(key);
        if (found == pointIndex.end()) {
            const QString &time = times[size_t(bucket)];
            points.push_back(yearView
                    ? ChartDataPoint {u"year_"_s + time, buckets[size_t(bucket)], {}, {}, {}, yearBarColor, 0}
                    : summaryTaskPoint(*task, buckets[size_t(bucket)], time));
            found = pointIndex.insert(key, qsizetype(points.size()) - 1);
            bucketHasPoint[size_t(bucket)] = true;
        }
        points[size_t(found.value())].hours += fact.seconds / 3600.0;
    }
    for (size_t i = 0; i < buckets.size(); ++i) {
        if (!bucketHasPoint[i]) {
            points.push_back(
                {u"placeholder_"_s + pointTime(buckets[i]), buckets[i], {}, {}, {}, placeholderColor, 0});
        }
    }
    SummaryOrderings::sortChartPoints(points);
    return points;
}

SummaryChart withTotals(std::vector<ChartDataPoint> points)
{
    std::map<QDateTime, double> totals;
    for (const ChartDataPoint &point : points)
        totals[point.day] += point.hours;
    return {std::move(points), {totals.begin(), totals.end()}};
}

} // namespace SummaryChartData
