#include "invoices/detail/InterimInvoiceListModel.h"

#include "invoices/detail/InvoiceDisplay.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "sync/invoices/InvoiceSyncService.h"

#include <algorithm>

using namespace Qt::StringLiterals;

InterimInvoiceListModel::InterimInvoiceListModel(ModelContext &context, InvoiceSyncService *sync,
    std::function<std::optional<QUuid>()> workspaceId, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_workspaceId(std::move(workspaceId))
{
    connect(&m_context, &ModelContext::changed, this, &InterimInvoiceListModel::changed);
    const std::optional<QUuid> workspace = m_workspaceId ? m_workspaceId() : std::nullopt;
    if (sync && workspace) {
        BackgroundTask::start(
            sync, [workspace](QPointer<InvoiceSyncService> service, CancellationToken) -> QCoro::Task<> {
                if (service)
                    co_await service->fetchInvoices(*workspace);
            });
    }
}

QVariantList InterimInvoiceListModel::rows() const
{
    const std::optional<QUuid> workspace = m_workspaceId ? m_workspaceId() : std::nullopt;
    std::vector<Invoice *> invoices = m_context.fetch<Invoice>();
    std::erase_if(invoices, [&](const Invoice *invoice) {
        return invoice->workspaceId() && invoice->workspaceId() != workspace;
    });
    std::stable_sort(invoices.begin(), invoices.end(),
        [](const Invoice *a, const Invoice *b) { return a->issuedAt() > b->issuedAt(); });
    std::vector<Client *> fetched = m_context.fetch<Client>();
    std::stable_sort(fetched.begin(), fetched.end(),
        [](const Client *a, const Client *b) { return a->name() < b->name(); });
    const QList<Client *> clients(fetched.begin(), fetched.end());
    QVariantList rows;
    for (const Invoice *invoice : invoices) {
        const bool overdue = invoice->isOverdue();
        rows.append(QVariantMap {{u"invoiceId"_s, UuidText::lower(invoice->id())},
            {u"number"_s, InvoiceDisplay::displayNumber(*invoice)},
            {u"client"_s, InvoiceDisplay::clientName(InvoiceDisplay::clientOf(*invoice, clients, workspace))},
            {u"badgeLabel"_s, InvoiceDisplay::badgeLabel(invoice->invoiceStatus(), overdue)},
            {u"badgeTone"_s, InvoiceDisplay::badgeTone(invoice->invoiceStatus(), overdue)},
            {u"total"_s, InvoiceDisplay::money(invoice->total(), invoice->currency())}});
    }
    return rows;
}
