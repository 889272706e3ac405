#include "clients/ClientDayHours.h"

#include "models/TimeEntry.h"

#include <algorithm>

ClientDayHours::ClientDayHours(int days, const QDateTime &now, const QTimeZone &zone)
    : m_now(now)
{
    const int count = std::max(0, days);
    const QDate today = now.toTimeZone(zone).date();
    m_first = today.addDays(-(count - 1));
    // Day starts in the zone once, so placing an entry is a search, not a conversion.
    m_dayStartMs.reserve(size_t(count) + 1);
    for (int i = 0; i <= count; ++i)
        m_dayStartMs.push_back(m_first.addDays(i).startOfDay(zone).toMSecsSinceEpoch());
    m_hours.assign(size_t(count), 0.0);
}

void ClientDayHours::add(const TimeEntry &entry)
{
    add(entry.startedAt().toMSecsSinceEpoch(), entry);
}

void ClientDayHours::add(qint64 startedMs, const TimeEntry &entry)
{
    if (covers(startedMs))
        addAt(startedMs, entry.effectiveDuration(m_now) / 3600.0);
}

void ClientDayHours::add(const QDateTime &startedAt, double hours)
{
    const qint64 started = startedAt.toMSecsSinceEpoch();
    if (covers(started))
        addAt(started, hours);
}

bool ClientDayHours::covers(qint64 startedMs) const
{
    return !m_hours.empty() && startedMs >= m_dayStartMs.front() && startedMs < m_dayStartMs.back();
}

void ClientDayHours::addAt(qint64 startedMs, double hours)
{
    const auto next = std::upper_bound(m_dayStartMs.begin(), m_dayStartMs.end(), startedMs);
    m_hours[size_t(next - m_dayStartMs.begin()) - 1] += hours;
}

QList<DayHours> ClientDayHours::days() const
{
    QList<DayHours> result;
    result.reserve(qsizetype(m_hours.size()));
    for (size_t i = 0; i < m_hours.size(); ++i)
        result.append({m_first.addDays(qint64(i)), m_hours[i]});
    return result;
}
