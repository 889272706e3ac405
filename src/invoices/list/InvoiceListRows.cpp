#include "invoices/list/InvoiceListRows.h"

#include "platform/foundation/UuidText.h"

#include <QHash>
#include <QVariantMap>

using namespace Qt::StringLiterals;

InvoiceListRows::InvoiceListRows(QObject *parent)
    : QAbstractListModel(parent)
{
}

void InvoiceListRows::setLines(
    std::shared_ptr<const InvoiceListDerivedData> data, QList<InvoiceListLine> lines, const QDateTime &now)
{
    const int before = count();
    QHash<QString, qsizetype> wantedAt;
    wantedAt.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        wantedAt.insert(lines[i].key, i);
    m_data = std::move(data);
    m_now = now;

    // Walk both orders: a line that stays is updated in place, lines that went leave in runs, new ones
    // arrive in runs where they belong. A line that moved up leaves and arrives.
    int row = 0;
    qsizetype next = 0;
    const auto gone = [&](int at) {
        const auto found = wantedAt.constFind(m_lines[at].key);
        return found == wantedAt.constEnd() || *found < next;
    };
    while (next < lines.size() || row < m_lines.size()) {
        if (row < m_lines.size() && next < lines.size() && m_lines[row].key == lines[next].key) {
            m_lines[row++] = lines[next++];
            continue;
        }
        if (row < m_lines.size() && gone(row)) {
            int last = row;
            while (last + 1 < m_lines.size() && gone(last + 1))
                ++last;
            beginRemoveRows({}, row, last);
            m_lines.remove(row, last - row + 1);
            endRemoveRows();
            continue;
        }
        // Lines up to the next one already here (or to the end) are new.
        qsizetype end = next;
        const QString stay = row < m_lines.size() ? m_lines[row].key : QString();
        while (end < lines.size() && lines[end].key != stay)
            ++end;
        beginInsertRows({}, row, row + int(end - next) - 1);
        for (qsizetype i = next; i < end; ++i)
            m_lines.insert(row + int(i - next), lines[i]);
        endInsertRows();
        row += int(end - next);
        next = end;
    }
    if (!m_lines.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1));
    if (before != count())
        Q_EMIT countChanged();
}

int InvoiceListRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant InvoiceListRows::reminders(const InvoiceListItem &item) const
{
    QVariantList entries;
    if (!item.supabaseId)
        return entries;
    for (const auto &entry : m_data->reminderLogByInvoiceId.value(*item.supabaseId)) {
        entries.append(QVariantMap {{u"id"_s, UuidText::lower(entry.id)}, {u"sentAt"_s, entry.sentAt},
            {u"recipientEmail"_s, entry.recipientEmail}, {u"daysPastDue"_s, entry.daysPastDue}});
    }
    return entries;
}

QVariant InvoiceListRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const InvoiceListLine &line = m_lines.at(index.row());
    switch (role) {
    case IsHeaderRole:
        return line.isHeader;
    case GroupRole:
        return InvoiceListRules::groupTitle(line.group);
    case CountRole:
        return line.count;
    case TotalTextRole:
        return line.totalText;
    case LeftOutTextRole:
        return line.leftOutText;
    case IsFirstRole:
        return line.isFirst;
    case IsLastRole:
        return line.isLast;
    default:
        break;
    }
    if (line.isHeader)
        return {};
    const InvoiceListItem &item = m_data->invoices.at(line.item);
    switch (role) {
    case InvoiceIdRole:
        return item.id.toString(QUuid::WithoutBraces);
    case NumberTextRole:
        return item.numberText;
    case IsUnnumberedRole:
        return item.isUnnumbered;
    case ClientNameRole:
        return item.clientName;
    case AmountTextRole:
        return item.amountText;
    case DueTextRole:
        return item.dueText;
    case IsOverdueRole:
        return InvoiceListRules::isOverdue(item.status, item.dueAt, m_now);
    case RemindersRole:
        return reminders(item);
    default:
        return {};
    }
}

QHash<int, QByteArray> InvoiceListRows::roleNames() const
{
    return {{IsHeaderRole, "isHeader"}, {GroupRole, "group"}, {CountRole, "invoiceCount"},
        {TotalTextRole, "totalText"}, {LeftOutTextRole, "leftOutText"}, {InvoiceIdRole, "invoiceId"},
        {NumberTextRole, "numberText"}, {IsUnnumberedRole, "isUnnumbered"}, {ClientNameRole, "clientName"},
        {AmountTextRole, "amountText"}, {DueTextRole, "dueText"}, {IsOverdueRole, "isOverdue"},
        {RemindersRole, "reminders"}, {IsFirstRole, "isFirst"}, {IsLastRole, "isLast"}};
}
