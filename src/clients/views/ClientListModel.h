#pragma once

#include "kit/charts/BarChartModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

/// One row of the client list as its card shows it.
struct ClientListRow {
    QUuid clientId;
    QString name;
    QString colorHex;
    bool isArchived = false;
    bool isSelected = false;
    QString projectChip;
    QString taskChip;
    /// "2 overdue" or "Open balance" for owners and admins; empty for none.
    QString extraChip;
    bool extraChipWarns = false;
    /// Offered only for a client the backend does not hold.
    bool canDelete = false;
    /// (value, tooltip) per day of the sparkline.
    QList<std::pair<double, QString>> sparkline;

    bool operator==(const ClientListRow &) const = default;
};

/// The visible clients, in the list's order. Rows with the same clients in the same order change
/// in place; each row keeps a sparkline model its card draws.
class ClientListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the clients screen")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        ClientIdRole = Qt::UserRole + 1,
        NameRole,
        ColorHexRole,
        IsArchivedRole,
        IsSelectedRole,
        ProjectChipRole,
        TaskChipRole,
        ExtraChipRole,
        ExtraChipWarnsRole,
        CanDeleteRole,
        SparklineRole, ///< BarChartModel*
    };

    explicit ClientListModel(QObject *parent = nullptr);

    void setRows(QList<ClientListRow> rows);
    const QList<ClientListRow> &rows() const { return m_rows; }
    /// The row of that client, or -1.
    int rowOf(const QUuid &clientId) const;
    Q_INVOKABLE int rowOfId(const QString &clientId) const { return rowOf(QUuid::fromString(clientId)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    void fillSparkline(int row);

    QList<ClientListRow> m_rows;
    QList<BarChartModel *> m_sparklines;
};
