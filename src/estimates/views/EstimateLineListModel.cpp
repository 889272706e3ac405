#include "estimates/views/EstimateLineListModel.h"

#include "estimates/EstimateCategoryOptions.h"
#include "estimates/builder/EstimateBuilderMath.h"

EstimateLineListModel::EstimateLineListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int EstimateLineListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant EstimateLineListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const EstimateLineDraft &line = m_lines[size_t(index.row())];
    switch (role) {
    case LineIdRole:
        return line.id.toString(QUuid::WithoutBraces);
    case DescriptionRole:
        return line.description;
    case CategoryKeyRole:
        return line.categoryId;
    case CategoryIndexRole: {
        for (size_t i = 0; i < m_options.size(); ++i) {
            if (m_options[i].id() == line.categoryId)
                return int(i);
        }
        return -1;
    }
    case ColorHexRole:
        return EstimateCategoryOptions::optionForKey(m_options, line.categoryId).colorHex;
    case HoursRole:
        return line.hours;
    case RateRole:
        return line.rate;
    case SubtotalTextRole:
        return m_moneyText ? m_moneyText(EstimateBuilderMath::stageRowSubtotal(line)) : QString();
    case HasMilestoneRole:
        return line.hasMilestone;
    case MilestoneTitleRole:
        return line.milestoneTitle;
    case MilestoneDateRole:
        return line.milestoneDate.toLocalTime();
    case CanRemoveRole:
        return m_lines.size() >= 2;
    }
    return {};
}

QHash<int, QByteArray> EstimateLineListModel::roleNames() const
{
    return {{LineIdRole, "lineId"}, {DescriptionRole, "description"}, {CategoryKeyRole, "categoryKey"},
        {CategoryIndexRole, "categoryIndex"}, {ColorHexRole, "colorHex"}, {HoursRole, "hours"},
        {RateRole, "rate"}, {SubtotalTextRole, "subtotalText"}, {HasMilestoneRole, "hasMilestone"},
        {MilestoneTitleRole, "milestoneTitle"}, {MilestoneDateRole, "milestoneDate"},
        {CanRemoveRole, "canRemove"}};
}

void EstimateLineListModel::resetLines(std::vector<EstimateLineDraft> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
    Q_EMIT linesChanged();
}

void EstimateLineListModel::appendLine(EstimateLineDraft line)
{
    const int row = int(m_lines.size());
    beginInsertRows({}, row, row);
    m_lines.push_back(std::move(line));
    endInsertRows();
    if (row == 1)
        Q_EMIT dataChanged(index(0), index(0), {CanRemoveRole});
    Q_EMIT linesChanged();
}

void EstimateLineListModel::removeLine(int row)
{
    if (m_lines.size() < 2 || row < 0 || row >= int(m_lines.size()))
        return;
    beginRemoveRows({}, row, row);
    m_lines.erase(m_lines.begin() + row);
    endRemoveRows();
    if (m_lines.size() == 1)
        Q_EMIT dataChanged(index(0), index(0), {CanRemoveRole});
    Q_EMIT linesChanged();
}

void EstimateLineListModel::updateLine(int row, const std::function<void(EstimateLineDraft &)> &change)
{
    if (row < 0 || row >= int(m_lines.size()))
        return;
    EstimateLineDraft updated = m_lines[size_t(row)];
    change(updated);
    if (updated == m_lines[size_t(row)])
        return;
    m_lines[size_t(row)] = std::move(updated);
    Q_EMIT dataChanged(index(row), index(row));
    Q_EMIT linesChanged();
}

void EstimateLineListModel::setCategoryOptions(std::vector<ProjectEstimateCategoryBudget> options)
{
    if (options == m_options)
        return;
    m_options = std::move(options);
    if (!m_lines.empty())
        Q_EMIT dataChanged(index(0), index(int(m_lines.size()) - 1), {CategoryIndexRole, ColorHexRole});
}

void EstimateLineListModel::setMoneyText(MoneyText moneyText)
{
    m_moneyText = std::move(moneyText);
}
