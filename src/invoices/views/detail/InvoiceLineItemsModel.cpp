#include "invoices/views/detail/InvoiceLineItemsModel.h"

#include "invoices/InvoiceLineOrder.h"
#include "invoices/NewInvoiceRules.h"
#include "invoices/views/detail/InvoiceDisplay.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

InvoiceLineItemsModel::InvoiceLineItemsModel(
    ModelContext &context, QUuid invoiceId, QLocale locale, QObject *parent)
    : QAbstractListModel(parent)
    , m_context(context)
    , m_invoiceId(invoiceId)
    , m_locale(std::move(locale))
{
    refresh();
}

void InvoiceLineItemsModel::refresh()
{
    QList<QUuid> ids;
    if (const Invoice *invoice = m_context.find<Invoice>(m_invoiceId)) {
        for (const InvoiceLineItem *line : InvoiceLineOrder::lines(*invoice))
            ids.append(line->id());
    }
    if (ids != m_ids) {
        beginResetModel();
        m_ids = ids;
        endResetModel();
        return;
    }
    if (!m_ids.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_ids.size()) - 1));
}

int InvoiceLineItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

QString InvoiceLineItemsModel::localeNumber(const Decimal &value) const
{
    // The locale's standard decimal style: grouped, at most three decimals, so two minutes
    // (0.0333… hours) read 0.033 and fit the field. The stored value stays exact.
    const QString plain = value.rounded(3, RoundingMode::HalfEven).toString();
    const bool negative = plain.startsWith(u'-');
    const QString digits = negative ? plain.mid(1) : plain;
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    if (!m_locale.numberOptions().testFlag(QLocale::OmitGroupSeparator)) {
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, m_locale.groupSeparator());
    }
    const QString fraction = point < 0 ? QString() : m_locale.decimalPoint() + digits.mid(point + 1);
    return (negative ? m_locale.negativeSign() : QString()) + whole + fraction;
}

QVariant InvoiceLineItemsModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid));
    const InvoiceLineItem *line = m_context.find<InvoiceLineItem>(m_ids.at(index.row()));
    if (!line)
        return {};
    const Invoice *invoice = line->invoice();
    const QString currency = invoice ? invoice->currency() : u"USD"_s;
    switch (role) {
    case LineIdRole:
        return UuidText::lower(line->id());
    case DescriptionRole:
        return line->lineItemDescription();
    case QuantityTextRole:
        return localeNumber(line->quantity());
    case QuantityFixedRole:
        return InvoiceDisplay::formatAmount(line->quantity());
    case RateTextRole:
        return localeNumber(line->rate());
    case RateMoneyRole:
        return InvoiceDisplay::money(line->rate(), currency);
    case AmountMoneyRole:
        return InvoiceDisplay::money(line->amount(), currency);
    default:
        return {};
    }
}

QHash<int, QByteArray> InvoiceLineItemsModel::roleNames() const
{
    return {{LineIdRole, "lineId"}, {DescriptionRole, "lineDescription"}, {QuantityTextRole, "quantityText"},
        {QuantityFixedRole, "quantityFixed"}, {RateTextRole, "rateText"}, {RateMoneyRole, "rateMoney"},
        {AmountMoneyRole, "amountMoney"}};
}

InvoiceLineItem *InvoiceLineItemsModel::line(const QString &lineId) const
{
    const std::optional<QUuid> id = UuidText::parse(lineId);
    return id ? m_context.find<InvoiceLineItem>(*id) : nullptr;
}

void InvoiceLineItemsModel::setDescription(const QString &lineId, const QString &text)
{
    InvoiceLineItem *target = line(lineId);
    if (!target || target->lineItemDescription() == text)
        return;
    target->setLineItemDescription(text);
    target->setNeedsSync(true);
    Q_EMIT edited();
}

void InvoiceLineItemsModel::commitQuantity(const QString &lineId, const QString &text)
{
    InvoiceLineItem *target = line(lineId);
    const std::optional<Decimal> value = NewInvoiceRules::parseSheetNumber(text, m_locale);
    // Leaving the field as shown keeps the exact value it shows rounded.
    if (!target || !value || *value == target->quantity() || text == localeNumber(target->quantity()))
        return refresh();
    target->setQuantity(*value);
    target->setAmount(target->quantity() * target->rate());
    target->setNeedsSync(true);
    refresh();
    Q_EMIT edited();
}

void InvoiceLineItemsModel::commitRate(const QString &lineId, const QString &text)
{
    InvoiceLineItem *target = line(lineId);
    const std::optional<Decimal> value = NewInvoiceRules::parseSheetNumber(text, m_locale);
    // Leaving the field as shown keeps the exact value it shows rounded.
    if (!target || !value || *value == target->rate() || text == localeNumber(target->rate()))
        return refresh();
    target->setRate(*value);
    target->setAmount(target->quantity() * target->rate());
    target->setNeedsSync(true);
    refresh();
    Q_EMIT edited();
}
