#include "invoices/views/list/InvoiceListRows.h"

#include "platform/foundation/DateText.h"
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

namespace {

/// Notifications shown under an overdue invoice; older ones are counted.
constexpr int remindersShown = 3;

} // namespace

QVariant InvoiceListRows::reminders(const InvoiceListItem &item) const
{
    QVariantList entries;
    if (!item.supabaseId)
        return entries;
    const auto log = m_data->reminderLogByInvoiceId.value(*item.supabaseId);
    for (qsizetype i = 0; i < log.size() && i < remindersShown; ++i) {
        const auto &entry = log.at(i);
        entries.append(QVariantMap {{u"id"_s, UuidText::lower(entry.id)},
            {u"sent"_s,
                DateText::dateAndTime(entry.sentAt.toLocalTime(), DateText::Style::Abbreviated, m_locale)},
            {u"recipient"_s, u"→ "_s + entry.recipientEmail},
            {u"days"_s, u"· "_s + QString::number(entry.daysPastDue) + u"d past due"_s}});
    }
    return entries;
}

QString InvoiceListRows::olderReminders(const InvoiceListItem &item) const
{
    const qsizetype older = item.supabaseId
        ? m_data->reminderLogByInvoiceId.value(*item.supabaseId).size() - remindersShown
        : 0;
    if (older <= 0)
        return {};
    return u"+ %1 older notification%2"_s.arg(older).arg(older == 1 ? u""_s : u"s"_s);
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
    case OlderRemindersRole:
        return olderReminders(item);
    case RemindersEmptyTextRole:
        return m_data->reminderHistory.emptyText(item.supabaseId);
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
        {RemindersRole, "reminders"}, {OlderRemindersRole, "olderReminders"},
        {RemindersEmptyTextRole, "remindersEmptyText"}, {IsFirstRole, "isFirst"}, {IsLastRole, "isLast"}};
}
