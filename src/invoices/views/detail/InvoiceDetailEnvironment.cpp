#include "invoices/views/detail/InvoiceDetailEnvironment.h"

#include "models/Invoice.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"

InvoiceDetailEnvironment::InvoiceDetailEnvironment(
    InvoiceDetailModel::Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

InvoiceDetailModel *InvoiceDetailEnvironment::makeDetail(const QString &invoiceId, QObject *owner)
{
    // An invoice gone meanwhile still gets a screen: it shows the deleted placeholder.
    const std::optional<QUuid> id = UuidText::parse(invoiceId);
    if (!id || !m_deps.context)
        return nullptr;
    return new InvoiceDetailModel(m_deps, *id, owner ? owner : this);
}
