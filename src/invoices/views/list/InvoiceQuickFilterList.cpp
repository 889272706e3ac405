#include "invoices/views/list/InvoiceQuickFilterList.h"

InvoiceQuickFilterList::InvoiceQuickFilterList(QObject *parent)
    : QAbstractListModel(parent)
    , m_counts(std::size(InvoiceListRules::quickFilters), 0)
{
}

void InvoiceQuickFilterList::update(const QList<int> &counts, InvoiceQuickFilter selected)
{
    if (counts == m_counts && selected == m_selected)
        return;
    m_counts = counts;
    m_selected = selected;
    Q_EMIT dataChanged(index(0), index(rowCount() - 1), {CountRole, SelectedRole});
}

int InvoiceQuickFilterList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(InvoiceListRules::quickFilters));
}

QVariant InvoiceQuickFilterList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const InvoiceQuickFilter filter = InvoiceListRules::quickFilters[index.row()];
    switch (role) {
    case KeyRole:
        return InvoiceListRules::filterKey(filter);
    case TitleRole:
        return InvoiceListRules::filterTitle(filter);
    case IconRole:
        return InvoiceListRules::filterIcon(filter);
    case CountRole:
        return m_counts.value(index.row());
    case SelectedRole:
        return filter == m_selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> InvoiceQuickFilterList::roleNames() const
{
    return {{KeyRole, "key"}, {TitleRole, "title"}, {IconRole, "iconName"}, {CountRole, "invoiceCount"},
        {SelectedRole, "selected"}};
}
