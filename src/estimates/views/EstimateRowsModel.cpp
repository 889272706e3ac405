#include "estimates/views/EstimateRowsModel.h"

EstimateRowsModel::EstimateRowsModel(QList<QByteArray> roleNames, QObject *parent)
    : QAbstractListModel(parent)
    , m_roleNames(std::move(roleNames))
{
}

int EstimateRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant EstimateRowsModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const int column = role - Qt::UserRole - 1;
    if (column < 0 || column >= m_roleNames.size())
        return {};
    return m_rows.at(index.row()).value(QString::fromLatin1(m_roleNames.at(column)));
}

QHash<int, QByteArray> EstimateRowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roleNames.size(); ++i)
        names.insert(Qt::UserRole + 1 + int(i), m_roleNames.at(i));
    return names;
}

void EstimateRowsModel::setRows(const QList<QVariantMap> &rows)
{
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        Q_EMIT countChanged();
        return;
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        QList<int> changed;
        for (qsizetype i = 0; i < m_roleNames.size(); ++i) {
            const QString key = QString::fromLatin1(m_roleNames.at(i));
            if (rows.at(row).value(key) != m_rows.at(row).value(key))
                changed.append(Qt::UserRole + 1 + int(i));
        }
        if (changed.isEmpty())
            continue;
        m_rows[row] = rows.at(row);
        Q_EMIT dataChanged(index(int(row)), index(int(row)), changed);
    }
}
