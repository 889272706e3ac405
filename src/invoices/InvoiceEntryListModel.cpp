#include "invoices/InvoiceEntryListModel.h"

int InvoiceEntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant InvoiceEntryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const InvoiceEntryRow &row = m_rows.at(index.row());
    switch (role) {
    case EntryIdRole:
        return row.id.toString(QUuid::WithoutBraces);
    case DateRole:
        return row.dateText;
    case TaskRole:
        return row.taskText;
    case HoursRole:
        return row.hoursText;
    case RateRole:
        return row.rateText;
    case AmountRole:
        return row.amountText;
    case IncludedRole:
        return row.included;
    default:
        return {};
    }
}

QHash<int, QByteArray> InvoiceEntryListModel::roleNames() const
{
    return {{EntryIdRole, "entryId"}, {DateRole, "dateText"}, {TaskRole, "taskText"},
        {HoursRole, "hoursText"}, {RateRole, "rateText"}, {AmountRole, "amountText"},
        {IncludedRole, "included"}};
}

void InvoiceEntryListModel::setRows(const QList<InvoiceEntryRow> &rows)
{
    bool sameEntries = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameEntries && i < rows.size(); ++i)
        sameEntries = rows.at(i).id == m_rows.at(i).id;
    if (!sameEntries) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const InvoiceEntryRow &before = m_rows.at(i);
        const InvoiceEntryRow &after = rows.at(i);
        const bool changed = before.included != after.included || before.hoursText != after.hoursText
            || before.amountText != after.amountText || before.rateText != after.rateText
            || before.taskText != after.taskText || before.dateText != after.dateText;
        m_rows[i] = after;
        if (changed)
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}
