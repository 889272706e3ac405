// The server gives invoice numbers: its procedure numbers the invoice and moves the workspace's counter
// in one step.
#include "sync/invoices/InvoiceSyncService.h"

#include "models/Invoice.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/RemoteJson.h"
#include "sync/invoices/InvoiceMerge.h"
#include "sync/invoices/InvoiceSyncLogging.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Built outside the coroutine: GCC 12 cannot keep a braced list of string literals in its frame.
QJsonObject numberingParameters(const QUuid &rowId)
{
    return {{u"p_invoice_id"_s, UuidText::lower(rowId)}};
}

} // namespace

QCoro::Task<QJsonObject> InvoiceSyncService::assignNumber(QUuid invoiceId)
{
    QPointer<InvoiceSyncService> self(this);
    const SessionScope scope = m_scope;
    const Invoice *invoice = m_context.find<Invoice>(invoiceId);
    if (!invoice || !invoice->supabaseId()) {
        const InvoiceSyncError error = InvoiceSyncError::missingSupabaseId();
        m_pass.setError(error);
        throw error;
    }
    const QUuid rowId = *invoice->supabaseId();
    co_await requireSession();
    QJsonObject answer;
    std::exception_ptr failure;
    try {
        answer = (co_await m_client.rpc(u"assign_invoice_number"_s, numberingParameters(rowId))).toObject();
        Invoice *current
            = self && keepsScope(scope, u"assignNumber"_s) ? m_context.find<Invoice>(invoiceId) : nullptr;
        if (!current)
            co_return {};
        InvoiceMerge::mergeAcknowledged(
            *current, RemoteInvoice::fromJson(answer.value(u"invoice"_s).toObject()), serverOffsetMs());
        m_context.save(u"assignNumber"_s);
        invoiceLog() << "🔢 assignNumber — invoice " << UuidText::upper(rowId) << " is "
                     << current->invoicePrefix() << current->invoiceNumber();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return {};
    if (failure)
        throw writeFailure(u"assignNumber"_s, failure);
    co_return answer.value(u"settings"_s).toObject();
}
