// What the invoice detail screen does: save a draft, number it, change its status, delete it,
// remove a line, load the reminder log.
#include "invoices/views/detail/InvoiceDetailModel.h"

#include "backend/AuthErrors.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/invoices/InvoiceBilling.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

#include <QCoro/QCoroSignal>
#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcInvoiceDetail, "com.fernlake.Velto.InvoiceDetailView")

namespace {

/// Whether the failure, or the one a sync failure carries, is a server that did not answer.
bool isUnreachable(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const InvoiceSyncError &error) {
        return error.carried() && error.carried()->error && AuthErrors::isUnreachable(error.carried()->error);
    } catch (...) {
        return AuthErrors::isUnreachable(failure);
    }
}

/// The user-facing text of a failure.
QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const InvoiceSyncError &error) {
        return error.message();
    } catch (const StoreError &error) {
        return error.message();
    } catch (const SupabaseError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return u"Unknown error"_s;
    }
}

/// Numbering stopped before the server could give a number.
class InvoiceNumberingError : public std::runtime_error {
public:
    enum class Reason { CounterExhausted, ClientNotOnServer };
    explicit InvoiceNumberingError(Reason reason)
        : std::runtime_error(reason == Reason::CounterExhausted
                ? "The next invoice number is too large. Set a smaller next number in the invoice settings."
                : "Its client is not on the server yet, and invoices are numbered there.")
    {
    }
};

} // namespace

void InvoiceDetailModel::startOperation(Operation body)
{
    // Owned by the sync service: the work runs to its end even when the screen goes away.
    QObject *owner = m_deps.sync ? static_cast<QObject *>(m_deps.sync) : static_cast<QObject *>(this);
    BackgroundTask::start(owner,
        [body = std::move(body), self = QPointer<InvoiceDetailModel>(this)](
            QPointer<QObject>, CancellationToken) mutable -> QCoro::Task<> { co_await body(self); });
}

void InvoiceDetailModel::recalculateTotals()
{
    if (Invoice *invoice = m_invoice.get())
        InvoiceBilling::recalculateTotals(*invoice);
}

QCoro::Task<> InvoiceDetailModel::pushInvoice()
{
    QPointer<InvoiceDetailModel> self(this);
    Invoice *invoice = m_invoice.get();
    if (!invoice || !m_deps.sync)
        co_return;
    if (invoice->supabaseId()) {
        co_await m_deps.sync->updateInvoice(*invoice);
        co_return;
    }
    const std::optional<QUuid> workspace = m_deps.workspaceId ? m_deps.workspaceId() : std::nullopt;
    if (!workspace)
        co_return;
    co_await m_deps.sync->pushLocalInvoice(*invoice, workspace);
    if (!self)
        co_return;
    if (const Invoice *after = m_invoice.get(); after && !after->supabaseId())
        noteSkippedPush();
}

void InvoiceDetailModel::noteSkippedPush()
{
    const Invoice *invoice = m_invoice.get();
    if (!invoice)
        return;
    if (!invoice->clientSupabaseId()) {
        setNotice(u"Kept on this device only: its client is not on the server."_s);
        return;
    }
    setNotice(u"Not sent to the server yet: it goes up when the running sync ends."_s);
    if (m_retryPush || !m_deps.sync)
        return;
    // The sync that made the upload skip ends: upload now, once.
    m_retryPush = connect(m_deps.sync, &InvoiceSyncService::isSyncingChanged, this, [this] {
        if (m_deps.sync->isSyncing())
            return;
        disconnect(m_retryPush);
        m_retryPush = {};
        startOperation([](QPointer<InvoiceDetailModel> self) -> QCoro::Task<> {
            if (!self)
                co_return;
            try {
                co_await self->pushInvoice();
            } catch (...) {
                if (self)
                    self->setUpdateError(
                        u"Failed to upload invoice: "_s + failureText(std::current_exception()));
            }
        });
    });
}

void InvoiceDetailModel::saveChanges()
{
    startOperation([](QPointer<InvoiceDetailModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->saveChangesTask();
    });
}

QCoro::Task<> InvoiceDetailModel::saveChangesTask()
{
    QPointer<InvoiceDetailModel> self(this);
    setUpdating(true);
    setUpdateError({});
    Invoice *invoice = m_invoice.get();
    if (!invoice) {
        setUpdating(false);
        co_return;
    }
    recalculateTotals();
    // Nothing edited: nothing to write, nor to send.
    if (!m_deps.context->hasChanges()) {
        setUpdating(false);
        co_return;
    }
    // The edits are dated now, when they were made: a field another device changed too goes to the
    // later change.
    const QDateTime editedAt = now();
    if (invoice->hasChanges())
        invoice->setUpdatedAt(editedAt);
    for (InvoiceLineItem *line : invoice->lineItems()) {
        if (line->hasChanges())
            line->setUpdatedAt(editedAt);
    }
    std::exception_ptr failure;
    try {
        m_deps.context->save(u"save invoice changes"_s);
        // An invoice on the backend is written with its lines; a local one stays local until numbered.
        if (invoice->supabaseId() && m_deps.sync)
            co_await m_deps.sync->updateInvoice(*invoice);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setUpdating(false);
    if (!failure)
        co_return;
    const Invoice *saved = m_invoice.get();
    const bool waits = saved && m_deps.sync && m_deps.sync->hasPendingChanges(*saved);
    // Kept here while the server is out of reach: the waiting line says so, nothing failed.
    if (waits && isUnreachable(failure))
        co_return;
    setUpdateError(u"Failed to save changes: "_s + failureText(failure));
    // Saved here and waiting: the pass that writes it makes the failure good.
    m_errorAwaitsSync = waits;
}

QCoro::Task<> InvoiceDetailModel::prepareSend()
{
    QPointer<InvoiceDetailModel> self(this);
    setUpdating(true);
    setUpdateError({});
    std::exception_ptr failure;
    try {
        co_await ensureInvoiceNumber();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setUpdating(false);
    if (!m_invoice)
        co_return;
    if (failure) {
        setUpdateError(u"Failed to number invoice: "_s + failureText(failure));
        co_return;
    }
    if (m_deps.presentSendSheet)
        m_deps.presentSendSheet(m_invoiceId);
}

QCoro::Task<> InvoiceDetailModel::ensureInvoiceNumber()
{
    QPointer<InvoiceDetailModel> self(this);
    Invoice *invoice = m_invoice.get();
    if (!invoice)
        co_return;
    if (!invoice->invoiceNumber().trimmed().isEmpty()) {
        try {
            co_await pushInvoice();
            co_return;
        } catch (const InvoiceSyncError &error) {
            // A number kept here from before the server gave numbers, given to another invoice
            // meanwhile: the backend never held it for this one, so the server numbers it instead.
            if (!self || !error.isNumberTaken())
                throw;
        }
        invoice = m_invoice.get();
        if (!invoice)
            co_return;
        qCInfo(lcInvoiceDetail) << "[InvoiceDetailView] kept number" << invoice->invoiceNumber()
                                << "is taken on the server, numbering again";
        invoice->setInvoiceNumber(QString());
        m_deps.context->save(u"number taken elsewhere"_s);
    }
    co_await numberOnServer();
}

QCoro::Task<> InvoiceDetailModel::numberOnServer()
{
    QPointer<InvoiceDetailModel> self(this);
    const QPointer<InvoiceSyncService> sync = m_deps.sync;
    const QPointer<WorkspaceInvoiceSettingsSyncService> settingsSync = m_deps.settingsSync;
    if (!sync)
        co_return;
    // The server numbers only what it holds: a draft goes up first, after a sync that skips uploads.
    while (sync && sync->isSyncing() && m_invoice.get() && !m_invoice.get()->supabaseId())
        co_await qCoro(sync.data(), &InvoiceSyncService::isSyncingChanged);
    Invoice *invoice = self && sync ? m_invoice.get() : nullptr;
    if (!invoice)
        co_return;
    recalculateTotals();
    m_deps.context->save(u"number invoice"_s);
    co_await pushInvoice();
    invoice = self && sync ? m_invoice.get() : nullptr;
    if (!invoice)
        co_return;
    if (!invoice->supabaseId())
        throw InvoiceNumberingError(InvoiceNumberingError::Reason::ClientNotOnServer);
    QJsonObject settingsRow;
    try {
        settingsRow = co_await sync->assignNumber(invoice->id());
    } catch (const InvoiceSyncError &error) {
        if (error.isCounterExhausted())
            throw InvoiceNumberingError(InvoiceNumberingError::Reason::CounterExhausted);
        throw;
    }
    if (self && settingsSync && !settingsRow.isEmpty())
        settingsSync->takeServerRow(settingsRow);
}
