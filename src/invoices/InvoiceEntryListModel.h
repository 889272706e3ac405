#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

/// One row of the new-invoice sheet's unbilled entries table, as shown.
struct InvoiceEntryRow {
    QUuid id;
    QString dateText;
    QString taskText;
    QString hoursText;
    QString rateText;
    QString amountText;
    bool included = false;
};

/// The unbilled entries table: a list view builds its rows as they come into view.
class InvoiceEntryListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        DateRole,
        TaskRole,
        HoursRole,
        RateRole,
        AmountRole,
        IncludedRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Replaces the rows; a change of the ticks alone updates them in place.
    void setRows(const QList<InvoiceEntryRow> &rows);

private:
    QList<InvoiceEntryRow> m_rows;
};
