#include "clients/views/ClientListModel.h"

#include "kit/charts/BarChartModel.h"

ClientListModel::ClientListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ClientListModel::setRows(QList<ClientListRow> rows)
{
    bool sameClients = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameClients && i < rows.size(); ++i)
        sameClients = rows.at(i).clientId == m_rows.at(i).clientId;
    if (sameClients) {
        m_rows = std::move(rows);
        for (int i = 0; i < m_rows.size(); ++i)
            fillSparkline(i);
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    while (m_sparklines.size() < m_rows.size())
        m_sparklines.append(new BarChartModel(this));
    while (m_sparklines.size() > m_rows.size())
        m_sparklines.takeLast()->deleteLater();
    for (int i = 0; i < m_rows.size(); ++i)
        fillSparkline(i);
    endResetModel();
    Q_EMIT countChanged();
}

void ClientListModel::fillSparkline(int row)
{
    QList<ChartBar> bars;
    for (const auto &[hours, toolTip] : std::as_const(m_rows.at(row).sparkline))
        bars.append({.value = hours, .toolTip = toolTip});
    // The scale never goes below an hour, so a quiet day stays a stub.
    m_sparklines.at(row)->setBars(bars, BarChartModel::Scale::LargestValue, 1);
}

int ClientListModel::rowOf(const QUuid &clientId) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).clientId == clientId)
            return i;
    }
    return -1;
}

int ClientListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ClientListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const ClientListRow &row = m_rows.at(index.row());
    switch (role) {
    case ClientIdRole:
        return row.clientId.toString(QUuid::WithoutBraces);
    case NameRole:
        return row.name;
    case ColorHexRole:
        return row.colorHex;
    case IsArchivedRole:
        return row.isArchived;
    case IsSelectedRole:
        return row.isSelected;
    case ProjectChipRole:
        return row.projectChip;
    case TaskChipRole:
        return row.taskChip;
    case ExtraChipRole:
        return row.extraChip;
    case ExtraChipWarnsRole:
        return row.extraChipWarns;
    case CanDeleteRole:
        return row.canDelete;
    case SparklineRole:
        return QVariant::fromValue(m_sparklines.at(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> ClientListModel::roleNames() const
{
    return {{ClientIdRole, "clientId"}, {NameRole, "name"}, {ColorHexRole, "colorHex"},
        {IsArchivedRole, "isArchived"}, {IsSelectedRole, "isSelected"}, {ProjectChipRole, "projectChip"},
        {TaskChipRole, "taskChip"}, {ExtraChipRole, "extraChip"}, {ExtraChipWarnsRole, "extraChipWarns"},
        {CanDeleteRole, "canDelete"}, {SparklineRole, "sparkline"}};
}
