#include "invoices/views/dashboard/InvoiceOverdueClientsModel.h"

using namespace Qt::StringLiterals;

namespace {

bool anyInFlight(const QList<QUuid> &ids, const std::function<bool(const QUuid &)> &inFlight)
{
    return std::any_of(ids.cbegin(), ids.cend(), inFlight);
}

} // namespace

void InvoiceOverdueClientsModel::setRows(QList<Row> rows, const std::function<bool(const QUuid &)> &inFlight)
{
    const qsizetype before = m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    m_sending.clear();
    for (const Row &row : std::as_const(m_rows))
        m_sending.append(anyInFlight(row.invoiceIds, inFlight));
    endResetModel();
    if (before != m_rows.size())
        Q_EMIT countChanged();
}

void InvoiceOverdueClientsModel::updateSending(const std::function<bool(const QUuid &)> &inFlight)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const bool sending = anyInFlight(m_rows.at(i).invoiceIds, inFlight);
        if (sending == m_sending.at(i))
            continue;
        m_sending[i] = sending;
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed, {IsSendingRole});
    }
}

QVariantMap InvoiceOverdueClientsModel::rowMap(qsizetype row) const
{
    QVariantMap map = m_rows.at(row).fields;
    map.insert(u"isSending"_s, m_sending.at(row));
    map.insert(u"isLast"_s, row == m_rows.size() - 1);
    return map;
}

QVariantList InvoiceOverdueClientsModel::list() const
{
    QVariantList rows;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        rows.append(rowMap(i));
    return rows;
}

int InvoiceOverdueClientsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant InvoiceOverdueClientsModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    if (role == IsSendingRole)
        return m_sending.at(index.row());
    if (role == IsLastRole)
        return index.row() == m_rows.size() - 1;
    // The row's maps name the client's id "id", which QML keeps for itself.
    const QByteArray name = role == IdRole ? QByteArray("id") : roleNames().value(role);
    return m_rows.at(index.row()).fields.value(QString::fromLatin1(name));
}

QHash<int, QByteArray> InvoiceOverdueClientsModel::roleNames() const
{
    static const QHash<int, QByteArray> names {{IdRole, "clientId"}, {NameRole, "name"}, {MetaRole, "meta"},
        {TotalRole, "total"}, {CanRemindRole, "canRemind"}, {IsSendingRole, "isSending"},
        {ButtonTitleRole, "buttonTitle"}, {ToolTipRole, "toolTip"}, {InvoicesRole, "invoices"},
        {IsLastRole, "isLast"}};
    return names;
}
