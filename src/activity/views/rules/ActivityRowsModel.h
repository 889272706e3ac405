#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

/// The rows of one of the Rules screen's lists, each a map of its role values with a "key". A new
/// list with the same ids in the same order changes rows in place, so a field being edited keeps
/// its focus; any other change resets the list.
class ActivityRowsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    /// `roles`: the role names every row holds, "key" among them.
    ActivityRowsModel(QList<QByteArray> roles, QObject *parent = nullptr);

    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    /// The row's value of `role`; invalid past the end.
    Q_INVOKABLE QVariant value(int row, const QString &role) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<QByteArray> m_roles;
    QList<QVariantMap> m_rows;
};
