#pragma once

#include <QAbstractListModel>
#include <QDate>

#include <optional>
#include <vector>

class TrackingLedgerModel;

/// The day strip's cards, from the snapshot's day summaries and the work-day settings.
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
        double duration = 0;
        std::optional<double> expected;
        int runCount = 0;
        /// A future day without entries has nothing to show; one that holds entries can be opened.
        bool isDisabled(QDate today) const { return day > today && runCount == 0; }
    };

    TrackingLedgerModel &m_ledger;
    std::vector<Card> m_cards;
};
