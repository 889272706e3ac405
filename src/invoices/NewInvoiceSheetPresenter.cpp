#include "invoices/NewInvoiceSheetPresenter.h"

#include "models/Client.h"
#include "platform/foundation/AppNotification.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/store/ModelContext.h"

NewInvoiceSheetPresenter::NewInvoiceSheetPresenter(
    NotificationCenter &notifications, NewInvoiceSheetModel::Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_request(notifications.observe(AppNotificationName::requestNewInvoice, this,
          [this](const AppNotification &notification) { present(notification.objectAs<QUuid>()); }))
{
}

NewInvoiceSheetPresenter::NewInvoiceSheetPresenter(
    NewInvoiceSheetModel::Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

void NewInvoiceSheetPresenter::present(const std::optional<QUuid> &clientId)
{
    if (m_sheet)
        m_sheet->deleteLater();
    Client *client = clientId ? m_deps.context->find<Client>(*clientId) : nullptr;
    m_sheet = new NewInvoiceSheetModel(m_deps, client, this);
    connect(m_sheet, &NewInvoiceSheetModel::finished, this, &NewInvoiceSheetPresenter::dismiss);
    Q_EMIT sheetChanged();
}

void NewInvoiceSheetPresenter::dismiss()
{
    if (!m_sheet)
        return;
    m_sheet->deleteLater();
    m_sheet = nullptr;
    Q_EMIT sheetChanged();
}
