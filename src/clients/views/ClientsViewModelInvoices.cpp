// The clients screen's new-invoice sheet: opened from a client's detail with that client chosen.
#include "clients/views/ClientsViewModel.h"
#include "invoices/NewInvoiceSheetPresenter.h"

void ClientsViewModel::makeInvoiceSheets()
{
    if (!m_services.invoiceSheet)
        return;
    m_invoiceSheets = new NewInvoiceSheetPresenter(*m_services.invoiceSheet, this);
    // However the sheet closes, the client it was opened for is forgotten.
    connect(m_invoiceSheets, &NewInvoiceSheetPresenter::sheetChanged, this, [this] {
        if (m_invoiceSheets->sheet() || !m_invoicePreselected.get())
            return;
        m_invoicePreselected = ModelRef<Client>();
        Q_EMIT invoicePreselectedClientChanged();
    });
}

QString ClientsViewModel::invoicePreselectedClientId() const
{
    const Client *client = m_invoicePreselected.get();
    return client ? client->id().toString(QUuid::WithoutBraces) : QString();
}

void ClientsViewModel::createInvoice()
{
    Client *client = selectedClient();
    if (!m_invoiceSheets || !client)
        return;
    m_invoicePreselected = ModelRef<Client>(client);
    Q_EMIT invoicePreselectedClientChanged();
    m_invoiceSheets->present(client->id());
}
