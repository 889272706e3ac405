#include "clients/views/ClientProjectCardsModel.h"

#include "kit/charts/BarChartModel.h"

ClientProjectCardsModel::ClientProjectCardsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ClientProjectCardsModel::setCards(QList<ClientProjectCard> cards)
{
    bool sameProjects = cards.size() == m_cards.size();
    for (qsizetype i = 0; sameProjects && i < cards.size(); ++i)
        sameProjects = cards.at(i).projectId == m_cards.at(i).projectId;
    if (sameProjects) {
        m_cards = std::move(cards);
        for (int i = 0; i < m_cards.size(); ++i)
            fillSparkline(i);
        if (!m_cards.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_cards.size()) - 1));
        return;
    }
    beginResetModel();
    m_cards = std::move(cards);
    while (m_sparklines.size() < m_cards.size())
        m_sparklines.append(new BarChartModel(this));
    while (m_sparklines.size() > m_cards.size())
        m_sparklines.takeLast()->deleteLater();
    for (int i = 0; i < m_cards.size(); ++i)
        fillSparkline(i);
    endResetModel();
    Q_EMIT countChanged();
}

void ClientProjectCardsModel::fillSparkline(int row)
{
    QList<ChartBar> bars;
    for (const auto &[hours, toolTip] : std::as_const(m_cards.at(row).sparkline))
        bars.append({.value = hours, .toolTip = toolTip});
    m_sparklines.at(row)->setBars(bars, BarChartModel::Scale::LargestValue, 1);
}

int ClientProjectCardsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant ClientProjectCardsModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const ClientProjectCard &card = m_cards.at(index.row());
    switch (role) {
    case ProjectIdRole:
        return card.projectId.toString(QUuid::WithoutBraces);
    case NameRole:
        return card.name;
    case ColorHexRole:
        return card.colorHex;
    case IsArchivedRole:
        return card.isArchived;
    case TaskChipRole:
        return card.taskChip;
    case TrackedChipRole:
        return card.trackedChip;
    case EstimateChipRole:
        return card.estimateChip;
    case RateChipRole:
        return card.rateChip;
    case ShowsBudgetRole:
        return card.showsBudget;
    case BudgetFractionRole:
        return card.budgetFraction;
    case IsOverBudgetRole:
        return card.isOverBudget;
    case SparklineRole:
        return QVariant::fromValue(m_sparklines.at(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> ClientProjectCardsModel::roleNames() const
{
    return {{ProjectIdRole, "projectId"}, {NameRole, "name"}, {ColorHexRole, "colorHex"},
        {IsArchivedRole, "isArchived"}, {TaskChipRole, "taskChip"}, {TrackedChipRole, "trackedChip"},
        {EstimateChipRole, "estimateChip"}, {RateChipRole, "rateChip"}, {ShowsBudgetRole, "showsBudget"},
        {BudgetFractionRole, "budgetFraction"}, {IsOverBudgetRole, "isOverBudget"},
        {SparklineRole, "sparkline"}};
}
