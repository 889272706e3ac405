#include "reports/views/summary/SummaryTaskTotalsModel.h"

#include <algorithm>

void SummaryTaskTotalsModel::setRows(std::vector<Row> rows)
{
    if (rows == m_rows)
        return;
    const bool sameTasks = rows.size() == m_rows.size()
        && std::equal(rows.begin(), rows.end(), m_rows.begin(),
            [](const Row &a, const Row &b) { return a.taskId == b.taskId; });
    if (sameTasks) {
        m_rows = std::move(rows);
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    Q_EMIT countChanged();
}

int SummaryTaskTotalsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SummaryTaskTotalsModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Row &row = m_rows.at(size_t(index.row()));
    switch (role) {
    case TaskIdRole:
        return row.taskId;
    case NameRole:
        return row.name;
    case SubtitleRole:
        return row.subtitle;
    case ColorHexRole:
        return row.colorHex;
    case DurationTextRole:
        return row.durationText;
    case ShareRole:
        return row.share;
    case IsSelectedRole:
        return row.isSelected;
    default:
        return {};
    }
}

QHash<int, QByteArray> SummaryTaskTotalsModel::roleNames() const
{
    return {{TaskIdRole, "taskId"}, {NameRole, "name"}, {SubtitleRole, "subtitle"},
        {ColorHexRole, "colorHex"}, {DurationTextRole, "durationText"}, {ShareRole, "share"},
        {IsSelectedRole, "isSelected"}};
}
