#include "ai/report/ReportEntryFacts.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"

namespace {

qint64 floorDivision(qint64 value, qint64 divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

QDate ReportLocalDays::dayOf(const QDateTime &at)
{
    if (!at.isValid())
        return {};
    const qint64 ms = at.toMSecsSinceEpoch();
    const qint64 hour = floorDivision(ms, 3600000);
    auto found = m_offsetByHour.constFind(hour);
    if (found == m_offsetByHour.cend()) {
        const int offset
            = m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(hour * 3600000, QTimeZone::utc()));
        found = m_offsetByHour.insert(hour, offset);
    }
    static const QDate epoch(1970, 1, 1);
    return epoch.addDays(floorDivision(ms + qint64(*found) * 1000, 86400000));
}

QList<ReportEntryFacts> ReportEntryFacts::of(
    const QList<TimeEntry *> &entries, const QDateTime &now, const QTimeZone &zone)
{
    ReportLocalDays days(zone);
    QList<ReportEntryFacts> facts;
    facts.reserve(entries.size());
    for (const TimeEntry *entry : entries) {
        const TaskItem *task = entry->task();
        facts.append({entry, task, task ? task->project() : nullptr, entry->effectiveDuration(now) / 3600.0,
            entry->isBillable(), days.dayOf(entry->startedAt())});
    }
    return facts;
}
