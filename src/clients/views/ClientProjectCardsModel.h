#pragma once

#include "kit/charts/BarChartModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

/// One project card of the client detail.
struct ClientProjectCard {
    QUuid projectId;
    QString name;
    QString colorHex;
    bool isArchived = false;
    QString taskChip;
    QString trackedChip;
    /// Owners and admins only; empty otherwise.
    QString estimateChip;
    QString rateChip;
    bool showsBudget = false;
    /// Tracked over estimated hours, at most 1.
    double budgetFraction = 0;
    bool isOverBudget = false;
    /// (hours, tooltip) per day of the 21-day sparkline.
    QList<std::pair<double, QString>> sparkline;

    bool operator==(const ClientProjectCard &) const = default;
};

/// The selected client's project cards, in the list's order; same projects change in place.
class ClientProjectCardsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the clients screen")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        ProjectIdRole = Qt::UserRole + 1,
        NameRole,
        ColorHexRole,
        IsArchivedRole,
        TaskChipRole,
        TrackedChipRole,
        EstimateChipRole,
        RateChipRole,
        ShowsBudgetRole,
        BudgetFractionRole,
        IsOverBudgetRole,
        SparklineRole, ///< BarChartModel*
    };

    explicit ClientProjectCardsModel(QObject *parent = nullptr);

    void setCards(QList<ClientProjectCard> cards);
    const QList<ClientProjectCard> &cards() const { return m_cards; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    void fillSparkline(int row);

    QList<ClientProjectCard> m_cards;
    QList<BarChartModel *> m_sparklines;
};
