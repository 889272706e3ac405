#include "tracking/views/ledger/DayCardsModel.h"

#include "tracking/views/ledger/DayCardRules.h"
#include "tracking/views/ledger/TrackingLedgerModel.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

DayCardsModel::DayCardsModel(TrackingLedgerModel &ledger, QObject *parent)
    : QAbstractListModel(parent)
    , m_ledger(ledger)
{
    connect(&m_ledger, &TrackingLedgerModel::snapshotChanged, this, &DayCardsModel::rebuild);
    connect(&m_ledger, &TrackingLedgerModel::shownChanged, this, &DayCardsModel::updateTicker);
    // The ticker the running rows' clocks share: no wake-up of its own.
    connect(&m_ticker, &LiveTicker::tick, this, &DayCardsModel::followRunningTime);
    connect(&m_ledger, &TrackingLedgerModel::selectedDayChanged, this, [this] {
        if (!m_cards.empty())
            Q_EMIT dataChanged(index(0), index(int(m_cards.size()) - 1), {IsSelectedRole});
        Q_EMIT selectedIndexChanged();
    });
    rebuild();
}

void DayCardsModel::rebuild()
{
    const DayCardRules::WorkDay workDay = DayCardRules::WorkDay::fromSettings(m_ledger.settings());
    std::vector<Card> cards;
    std::vector<size_t> running;
    for (const TaskRunDaySummary &summary : m_ledger.snapshot().daySummaries) {
        const QDate day = summary.day.toTimeZone(m_ledger.timeZone()).date();
        if (!summary.runningStarts.empty())
            running.push_back(cards.size());
        cards.push_back({day, summary.duration,
            DayCardRules::expectedSeconds(summary.day, m_ledger.timeZone(), workDay), summary});
    }
    m_runningCards = std::move(running);
    updateTicker();
    // The same days keep their cards: a reset makes the strip's every card again, and a pull's
    // slices change only the figures on them, many times over.
    const bool sameDays = std::equal(cards.begin(), cards.end(), m_cards.begin(), m_cards.end(),
        [](const Card &made, const Card &shown) { return made.day == shown.day; });
    if (sameDays) {
        m_cards = std::move(cards);
        if (!m_cards.empty())
            Q_EMIT dataChanged(index(0), index(int(m_cards.size()) - 1));
        Q_EMIT selectedIndexChanged();
        return;
    }
    const bool countMoved = cards.size() != m_cards.size();
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
    if (countMoved)
        Q_EMIT countChanged();
    Q_EMIT selectedIndexChanged();
}

void DayCardsModel::updateTicker()
{
    m_ticker.setActive(m_ledger.isShown() && !m_runningCards.empty());
}

void DayCardsModel::followRunningTime()
{
    // The card shows whole minutes; the seconds between are worth no redraw.
    const auto minutes = [](double seconds) { return qint64(std::floor(seconds / 60.0)); };
    const QDateTime now = m_ledger.now();
    for (const size_t row : m_runningCards) {
        Card &card = m_cards[row];
        const double duration = card.summary.durationAt(now);
        if (minutes(duration) == minutes(card.duration)
            && DayCardRules::isOverTarget(duration, card.expected)
                == DayCardRules::isOverTarget(card.duration, card.expected))
            continue;
        card.duration = duration;
        const QModelIndex at = index(int(row));
        Q_EMIT dataChanged(at, at,
            {DurationTextRole, FillFractionRole, IsOverTargetRole, HasDurationRole, AccessibleLabelRole});
    }
}

int DayCardsModel::selectedIndex() const
{
    for (size_t i = 0; i < m_cards.size(); ++i) {
        if (m_cards[i].day == m_ledger.selectedDay())
            return int(i);
    }
    return -1;
}

void DayCardsModel::select(int row)
{
    if (row < 0 || size_t(row) >= m_cards.size() || m_cards[size_t(row)].isDisabled(m_ledger.today()))
        return;
    m_ledger.setSelectedDay(m_cards[size_t(row)].day);
}

int DayCardsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant DayCardsModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid));
    const Card &card = m_cards.at(size_t(index.row()));
    const QLocale locale;
    switch (role) {
    case WeekdayRole:
        return locale.toString(card.day, u"ddd"_s);
    case DayNumberRole:
        return card.day.day();
    case MonthRole:
        return locale.toString(card.day, u"MMM"_s).toUpper();
    case DurationTextRole:
        return DayCardRules::durationText(card.duration);
    case FillFractionRole:
        return DayCardRules::fillFraction(card.duration, card.expected);
    case IsOverTargetRole:
        return DayCardRules::isOverTarget(card.duration, card.expected);
    case HasDurationRole:
        return card.duration > 0;
    case IsSelectedRole:
        return card.day == m_ledger.selectedDay();
    case IsDisabledRole:
        return card.isDisabled(m_ledger.today());
    case AccessibleLabelRole:
        return locale.toString(card.day, u"ddd"_s) + u", "_s + DayCardRules::durationText(card.duration)
            + u" tracked"_s;
    }
    return {};
}

QHash<int, QByteArray> DayCardsModel::roleNames() const
{
    return {{WeekdayRole, "weekday"}, {DayNumberRole, "dayNumber"}, {MonthRole, "month"},
        {DurationTextRole, "durationText"}, {FillFractionRole, "fillFraction"},
        {IsOverTargetRole, "isOverTarget"}, {HasDurationRole, "hasDuration"}, {IsSelectedRole, "isSelected"},
        {IsDisabledRole, "isDisabled"}, {AccessibleLabelRole, "accessibleLabel"}};
}
