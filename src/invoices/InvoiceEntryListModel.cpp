#include "invoices/InvoiceEntryListModel.h"

InvoiceEntryListModel::InvoiceEntryListModel(Describe describe, QObject *parent)
    : QAbstractListModel(parent)
    , m_describe(std::move(describe))
{
}

int InvoiceEntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant InvoiceEntryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_ids.size())
        return {};
    const QUuid &id = m_ids.at(index.row());
    if (role == EntryIdRole)
        return id.toString(QUuid::WithoutBraces);
    if (role == IncludedRole)
        return m_included.contains(id);
    auto found = m_described.constFind(id);
    if (found == m_described.constEnd())
        found = m_described.insert(id, m_describe(id));
    switch (role) {
    case DateRole:
        return found->dateText;
    case TaskRole:
        return found->taskText;
    case HoursRole:
        return found->hoursText;
    case RateRole:
        return found->rateText;
    case AmountRole:
        return found->amountText;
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

void InvoiceEntryListModel::setEntries(const QList<QUuid> &ids, const QSet<QUuid> &included)
{
    if (ids != m_ids) {
        beginResetModel();
        m_ids = ids;
        m_included = included;
        m_described.clear();
        endResetModel();
        return;
    }
    // Figures of a listed entry may have changed (a saved edit): describe rows again when shown.
    m_described.clear();
    const QSet<QUuid> before = m_included;
    m_included = included;
    if (m_ids.isEmpty())
        return;
    Q_EMIT dataChanged(index(0), index(int(m_ids.size()) - 1));
    Q_UNUSED(before);
}
