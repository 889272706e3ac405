#pragma once

#include <QAbstractListModel>
#include <QVariantMap>

/// Rows of named values for a view, changed in place: setting rows that keep their count only
/// signals the values that differ, so a field being typed in keeps its focus.
class EstimateRowsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    EstimateRowsModel(QList<QByteArray> roleNames, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }
    const QList<QVariantMap> &rows() const { return m_rows; }

    /// Same count: changed values only; another count: the rows are replaced.
    void setRows(const QList<QVariantMap> &rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<QByteArray> m_roleNames;
    QList<QVariantMap> m_rows;
};
