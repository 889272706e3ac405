#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <concepts>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

/// The start of an entry with `startedAt()`, or of a pointer to one.
template <typename T>
requires requires(const T &e)
{
    {
        e.startedAt()
        } -> std::convertible_to<QDateTime>;
}
decltype(auto) ledgerGroupingStartedAt(const T &entry)
{
    return entry.startedAt();
}

template <typename T>
requires requires(const T &e)
{
    {
        e->startedAt()
        } -> std::convertible_to<QDateTime>;
}
decltype(auto) ledgerGroupingStartedAt(const T &entry)
{
    return entry->startedAt();
}

/// What an entry type offers to be grouped by day: the instant it started, read only. TimeEntry and
/// pointers to it qualify as they are.
template <typename T>
concept LedgerGroupingEntry = requires(const T &entry)
{
    {
        ledgerGroupingStartedAt(entry)
        } -> std::convertible_to<QDateTime>;
};

/// Entries gathered into calendar days of a time zone, and the work-day test of the day cards.
/// Pure functions; nothing is kept between calls.
namespace LedgerGrouping {

/// One calendar day with the entries that started on it, latest first.
template <LedgerGroupingEntry T> struct DayGroup {
    /// The instant the day starts in the grouping time zone.
    QDateTime day;
    std::vector<T> entries;
};

/// Finds the day around an instant, remembering the days it has seen: converting every instant to a
/// zone's wall time would cost most of a year's grouping.
class DayFinder {
public:
    explicit DayFinder(QTimeZone zone)
        : m_zone(std::move(zone))
    {
    }

    /// The start of the day that holds `msecs` (since the epoch), as msecs since the epoch.
    qint64 dayStart(qint64 msecs)
    {
        auto it = m_days.upper_bound(msecs);
        if (it != m_days.begin()) {
            --it;
            if (msecs < it->second)
                return it->first;
        }
        const QDate date = QDateTime::fromMSecsSinceEpoch(msecs, m_zone).date();
        const qint64 start = date.startOfDay(m_zone).toMSecsSinceEpoch();
        const qint64 end = date.addDays(1).startOfDay(m_zone).toMSecsSinceEpoch();
        m_days.emplace(start, end);
        return start;
    }

    const QTimeZone &zone() const { return m_zone; }

private:
    QTimeZone m_zone;
    std::map<qint64, qint64> m_days; ///< day start -> next day's start
};

/// Newest day first; within a day latest start first, equal starts in input order. Every entry
/// lands in exactly one group and no group is empty.
template <LedgerGroupingEntry T>
std::vector<DayGroup<T>> groupByDay(const std::vector<T> &entries, const QTimeZone &zone)
{
    struct Keyed {
        qint64 started;
        const T *entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (const T &entry : entries)
        keyed.push_back(Keyed {ledgerGroupingStartedAt(entry).toMSecsSinceEpoch(), &entry});
    // Days are runs of instants, so entries in start order are in day order too: one sort, and each
    // entry is compared with its day's start instead of being looked up. The ledger's come in that
    // order already.
    const auto later = [](const Keyed &a, const Keyed &b) { return a.started > b.started; };
    if (!std::is_sorted(keyed.begin(), keyed.end(), later))
        std::stable_sort(keyed.begin(), keyed.end(), later);

    DayFinder days(zone);
    std::vector<DayGroup<T>> groups;
    qint64 dayStart = 0;
    for (const Keyed &k : keyed) {
        if (groups.empty() || k.started < dayStart) {
            dayStart = days.dayStart(k.started);
            groups.push_back({QDateTime::fromMSecsSinceEpoch(dayStart, zone), {}});
        }
        groups.back().entries.push_back(*k.entry);
    }
    return groups;
}

/// Whether `date` falls on a work day by the "workDays" setting: comma-separated flags from Sunday,
/// "1" meaning a work day. Days the text does not reach count as work days.
bool isWorkday(const QDateTime &date, const QString &workDays, const QTimeZone &zone);

} // namespace LedgerGrouping
