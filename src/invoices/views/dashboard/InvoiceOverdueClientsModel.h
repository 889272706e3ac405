#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QUuid>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// The rows of the dashboard's overdue clients card, one per client: its texts, its invoices with
/// their latest customer notifications, and whether its reminders are being sent. Made once per
/// load or notification log, so a view that lays out hundreds of clients reads each row once;
/// the sending state changes in place.
class InvoiceOverdueClientsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the invoice dashboard")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        /// The client's backend id ("clientId"; "id" in the row's fields).
        IdRole = Qt::UserRole + 1,
        NameRole,
        MetaRole,
        TotalRole,
        CanRemindRole,
        IsSendingRole,
        ButtonTitleRole,
        ToolTipRole,
        /// Its invoices, most days past due first, each a map of number, daysText, amount,
        /// reminders and olderText.
        InvoicesRole,
        /// The list's last row, which no divider follows.
        IsLastRole,
    };

    struct Row {
        /// The keys of the roles' names ("id", "name", …, "invoices").
        QVariantMap fields;
        /// The backend ids of its invoices, for the sending state.
        QList<QUuid> invoiceIds;
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<Row> rows, const std::function<bool(const QUuid &)> &inFlight);
    /// Sets each row's sending state again; rows that changed tell their views.
    void updateSending(const std::function<bool(const QUuid &)> &inFlight);
    /// Every row as a map of its roles' values, "isSending" and "isLast" included.
    QVariantList list() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QVariantMap rowMap(qsizetype row) const;

    QList<Row> m_rows;
    QList<bool> m_sending;
};
