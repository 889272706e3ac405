#include "models/InvoiceLineItem.h"

#include "models/Invoice.h"
#include "platform/foundation/JsonText.h"
#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;
using AgreedBaseText::idValue;
using AgreedBaseText::textValue;

const Entity &InvoiceLineItem::entity()
{
    static const Entity entity
        = EntityBuilder<InvoiceLineItem>(u"InvoiceLineItem"_s)
              .attribute(u"supabaseId"_s, &InvoiceLineItem::m_supabaseId)
              .attribute(u"invoiceId"_s, &InvoiceLineItem::m_invoiceId)
              .attribute(u"lineItemDescription"_s, &InvoiceLineItem::m_lineItemDescription)
              .attribute(u"quantity"_s, &InvoiceLineItem::m_quantity)
              .attribute(u"rate"_s, &InvoiceLineItem::m_rate)
              .attribute(u"amount"_s, &InvoiceLineItem::m_amount)
              .attribute(u"timeEntrySupabaseId"_s, &InvoiceLineItem::m_timeEntrySupabaseId)
              .attribute(u"projectName"_s, &InvoiceLineItem::m_projectName)
              .attribute(u"coveredTimeEntryIds"_s, &InvoiceLineItem::m_sparse,
                  &InvoiceLineItemSparseFields::coveredTimeEntryIds)
              .attribute(u"updatedAt"_s, &InvoiceLineItem::m_updatedAt)
              .attribute<ServerBaseText>(
                  u"serverBase"_s, &InvoiceLineItem::storedServerBase, &InvoiceLineItem::readServerBase)
              .attribute(u"fieldChangeTimes"_s, &InvoiceLineItem::m_sparse,
                  &InvoiceLineItemSparseFields::fieldChangeTimes)
              .attribute(u"needsSync"_s, &InvoiceLineItem::m_needsSync, {.defaultValue = false})
              .toOne(u"invoice"_s, &InvoiceLineItem::m_invoice)
              .build();
    return entity;
}

std::shared_ptr<InvoiceLineItem> InvoiceLineItem::make(Values values)
{
    auto line = std::make_shared<InvoiceLineItem>();
    line->setId(values.id);
    line->m_supabaseId = values.supabaseId;
    line->m_invoiceId = values.invoiceId;
    line->m_lineItemDescription = SharedText::shared(values.lineItemDescription);
    line->m_quantity = values.quantity;
    line->m_rate = values.rate;
    line->m_amount = values.amount;
    line->m_timeEntrySupabaseId = values.timeEntrySupabaseId;
    line->m_projectName = SharedValue<std::optional<QString>>(values.projectName);
    line->setCoveredTimeEntryIds(values.coveredTimeEntryIds);
    line->m_updatedAt = values.updatedAt.value_or(QDateTime::currentDateTimeUtc());
    line->m_needsSync = values.needsSync.value_or(!line->m_supabaseId);
    line->m_serverBase = AgreedServerBase<InvoiceLineItem>::of(ServerBaseText(values.serverBase), *line);
    line->setInvoice(values.invoice);
    return line;
}

QList<QUuid> InvoiceLineItem::coveredTimeEntryIds() const
{
    QList<QUuid> ids;
    for (const QStringView part : QStringView(sparse().coveredTimeEntryIds).split(u',', Qt::SkipEmptyParts)) {
        const QUuid id(part);
        if (!id.isNull())
            ids.append(id);
    }
    return ids;
}

void InvoiceLineItem::setCoveredTimeEntryIds(const QList<QUuid> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (const QUuid &id : ids)
        parts.append(id.toString(QUuid::WithoutBraces));
    assignSparse(&InvoiceLineItemSparseFields::coveredTimeEntryIds, parts.join(u','));
}

void InvoiceLineItem::assignSparse(QString InvoiceLineItemSparseFields::*member, const QString &value)
{
    if (sparse().*member == value)
        return;
    if (!m_sparse)
        m_sparse = std::make_unique<InvoiceLineItemSparseFields>();
    assign((*m_sparse).*member, value);
}

const InvoiceLineItemSparseFields &InvoiceLineItem::noSparseFields()
{
    static const InvoiceLineItemSparseFields none;
    return none;
}

void InvoiceLineItem::didDecode()
{
    // An agency's lines repeat a few descriptions.
    m_lineItemDescription = SharedText::shared(m_lineItemDescription);
    // A rollback decodes the fields of its part too: one that is empty again lets the part go.
    if (m_sparse && *m_sparse == noSparseFields())
        m_sparse.reset();
    // The base was read before the values it may be made from.
    m_serverBase.settle(*this);
}

QString InvoiceLineItem::baseMembers(const InvoiceLineItem &line)
{
    QString text;
    text.reserve(384);
    text += u'{';
    JsonText::appendMember(text, u"invoice_id"_s, idValue(line.invoiceId()));
    JsonText::appendMember(text, u"description"_s, line.lineItemDescription());
    JsonText::appendMember(text, u"quantity"_s, line.quantity().toString());
    JsonText::appendMember(text, u"rate"_s, line.rate().toString());
    JsonText::appendMember(text, u"amount"_s, line.amount().toString());
    JsonText::appendMember(text, u"time_entry_id"_s, idValue(line.timeEntrySupabaseId()));
    JsonText::appendMember(text, u"project_name"_s, textValue(line.projectName()));
    return text;
}

QList<QUuid> InvoiceLineItem::billedTimeEntryIds() const
{
    if (m_timeEntrySupabaseId)
        return {*m_timeEntrySupabaseId};
    return coveredTimeEntryIds();
}

Invoice *InvoiceLineItem::invoice() const
{
    return m_invoice.get();
}

void InvoiceLineItem::setInvoice(Invoice *invoice)
{
    setToOne(m_invoice, invoice);
}
