#pragma once

#include "platform/foundation/LiveTicker.h"
#include "tracking/views/ledger/TrackingLedgerSnapshot.h"

#include <QAbstractListModel>
#include <QDate>

#include <optional>
#include <vector>

class TrackingLedgerModel;

/// The day strip's cards, from the snapshot's day summaries and the work-day settings. While the
/// ledger shows, the card of a day with a running entry follows its time minute by minute; the
/// other cards change only with a new snapshot.
class DayCardsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    enum Role {
        WeekdayRole = Qt::UserRole + 1,
        DayNumberRole,
        MonthRole,
        DurationTextRole,
        FillFractionRole,
        IsOverTargetRole,
        HasDurationRole,
        IsSelectedRole,
        IsDisabledRole,
        AccessibleLabelRole,
    };

    explicit DayCardsModel(TrackingLedgerModel &ledger, QObject *parent = nullptr);

    void rebuild();
    int count() const { return rowCount(); }
    /// −1 when the selected day has no card.
    int selectedIndex() const;
    /// Makes the card's day the selected day; later days are refused.
    Q_INVOKABLE void select(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
    void selectedIndexChanged();

private:
    struct Card {
        QDate day;
        /// As shown: at the snapshot's moment, or at the last new minute of a running entry.
        double duration = 0;
        std::optional<double> expected;
        TaskRunDaySummary summary;
        /// A future day without entries has nothing to show; one that holds entries can be opened.
        bool isDisabled(QDate today) const { return day > today && summary.runCount == 0; }
    };

    /// Moves the running days' cards on when what they show would change.
    void followRunningTime();
    void updateTicker();

    TrackingLedgerModel &m_ledger;
    std::vector<Card> m_cards;
    /// The cards whose day holds a running entry; normally only today's.
    std::vector<size_t> m_runningCards;
    LiveTicker m_ticker;
};
