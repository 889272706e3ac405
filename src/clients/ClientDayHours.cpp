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
    const qint64 started = entry.startedAt().toMSecsSinceEpoch();
    if (m_hours.empty() || started < m_dayStartMs.front() || started >= m_dayStartMs.back())
        return;
    add(entry.startedAt(), entry.effectiveDuration(m_now) / 3600.0);
}

void ClientDayHours::add(const QDateTime &startedAt, double hours)
{
    const qint64 started = startedAt.toMSecsSinceEpoch();
    if (m_hours.empty() || started < m_dayStartMs.front() || started >= m_dayStartMs.back())
        return;
    const auto next = std::upper_bound(m_dayStartMs.begin(), m_dayStartMs.end(), started);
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
