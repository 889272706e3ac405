#include "invoices/views/sending/SendInvoiceSheetPresenter.h"

#include "models/Invoice.h"
#include "platform/store/ModelContext.h"

SendInvoiceSheetPresenter::SendInvoiceSheetPresenter(
    SendInvoiceSheetModel::Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

void SendInvoiceSheetPresenter::present(const QString &invoiceId)
{
    Invoice *invoice = m_deps.context->find<Invoice>(QUuid::fromString(invoiceId));
    if (!invoice)
        return;
    dismiss();
    m_sheet = new SendInvoiceSheetModel(m_deps, invoice, this);
    Q_EMIT sheetChanged();
}

void SendInvoiceSheetPresenter::dismiss()
{
    if (!m_sheet)
        return;
    // Later: the sheet's own button may be what called this.
    m_sheet->deleteLater();
    m_sheet.clear();
    Q_EMIT sheetChanged();
}
