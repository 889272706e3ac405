#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <functional>

/// One row of the new-invoice sheet's unbilled entries table, as shown.
struct InvoiceEntryRow {
    QString dateText;
    QString taskText;
    QString hoursText;
    QString rateText;
    QString amountText;
};

/// The unbilled entries table. Rows are described only when a view asks for them (a list view builds
/// the rows in sight), so a year of entries costs the filter, not the text of every row.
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
    using Describe = std::function<InvoiceEntryRow(const QUuid &)>;

    explicit InvoiceEntryListModel(Describe describe, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Replaces the listed entries; the same entries with other ticks update in place.
    void setEntries(const QList<QUuid> &ids, const QSet<QUuid> &included);

private:
    Describe m_describe;
    QList<QUuid> m_ids;
    QSet<QUuid> m_included;
    mutable QHash<QUuid, InvoiceEntryRow> m_described;
};
