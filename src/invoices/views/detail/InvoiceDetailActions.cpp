// The invoice detail screen's dialogs and the work behind them: status change, delete, lines,
// payments and the reminder log.
#include "invoices/views/detail/InvoiceDetailModel.h"

#include "invoices/views/detail/RecordPaymentModel.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "sync/invoices/InvoiceSyncService.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcInvoiceDetail)

namespace {

QString actionFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const InvoiceSyncError &error) {
        return error.message();
    } catch (const StoreError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return u"Unknown error"_s;
    }
}

} // namespace

void InvoiceDetailModel::requestDelete()
{
    m_showDeleteConfirmation = true;
    Q_EMIT changed();
}

void InvoiceDetailModel::cancelDelete()
{
    m_showDeleteConfirmation = false;
    Q_EMIT changed();
}

void InvoiceDetailModel::confirmDelete()
{
    m_showDeleteConfirmation = false;
    Q_EMIT changed();
    startOperation([](QPointer<InvoiceDetailModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->performDelete();
    });
}

QCoro::Task<> InvoiceDetailModel::performDelete()
{
    QPointer<InvoiceDetailModel> self(this);
    Invoice *invoice = m_invoice.get();
    if (!invoice || !m_deps.sync)
        co_return;
    setUpdating(true);
    std::exception_ptr failure;
    try {
        co_await m_deps.sync->deleteInvoice(*invoice);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Gone here even when the backend's delete failed: the tombstone retries it.
    if (!failure || !m_invoice)
        m_didDelete = true;
    setUpdating(false);
    if (failure && !m_didDelete)
        setUpdateError(u"Failed to delete invoice: "_s + actionFailureText(failure));
    Q_EMIT changed();
}

void InvoiceDetailModel::requestMarkAsSent()
{
    m_pendingStatus = InvoiceStatus::Sent;
    m_showStatusChangeConfirmation = true;
    Q_EMIT changed();
}

void InvoiceDetailModel::cancelStatusChange()
{
    m_showStatusChangeConfirmation = false;
    m_pendingStatus.reset();
    Q_EMIT changed();
}

void InvoiceDetailModel::confirmStatusChange()
{
    const std::optional<InvoiceStatus> target = m_pendingStatus;
    m_showStatusChangeConfirmation = false;
    Q_EMIT changed();
    if (!target)
        return;
    startOperation([target](QPointer<InvoiceDetailModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->changeStatus(*target);
    });
}

QCoro::Task<> InvoiceDetailModel::changeStatus(InvoiceStatus target)
{
    QPointer<InvoiceDetailModel> self(this);
    setUpdating(true);
    setUpdateError({});
    std::exception_ptr failure;
    bool gone = false;
    try {
        if (target != InvoiceStatus::Draft)
            co_await ensureInvoiceNumber();
        Invoice *invoice = self ? m_invoice.get() : nullptr;
        gone = !invoice;
        if (invoice) {
            invoice->setStatus(rawValue(target));
            recalculateTotals();
            m_deps.context->save(u"change invoice status"_s);
            co_await pushInvoice();
            invoice = self ? m_invoice.get() : nullptr;
            gone = !invoice;
            if (invoice && target == InvoiceStatus::Paid && m_deps.sync)
                co_await m_deps.sync->markTimeEntriesPaid(*invoice);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setUpdating(false);
    if (failure && !gone && m_invoice) {
        setUpdateError(u"Failed to update status: "_s + actionFailureText(failure));
        co_return;
    }
    m_pendingStatus.reset();
    Q_EMIT changed();
}

void InvoiceDetailModel::sendInvoiceTapped()
{
    if (!m_invoice || isPaid() || m_isUpdating || !m_deps.presentSendSheet)
        return;
    if (!clientHasEmail()) {
        // Nothing is numbered for a client who cannot receive it.
        m_showNoEmailAlert = true;
        Q_EMIT changed();
        return;
    }
    startOperation([](QPointer<InvoiceDetailModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->prepareSend();
    });
}

void InvoiceDetailModel::dismissNoEmailAlert()
{
    m_showNoEmailAlert = false;
    Q_EMIT changed();
}

void InvoiceDetailModel::addLineItem()
{
    Invoice *invoice = m_invoice.get();
    if (!invoice || !isDraft())
        return;
    m_deps.context->insert(InvoiceLineItem::make({.invoiceId = invoice->id(),
        .quantity = Decimal(1),
        .rate = Decimal(0),
        .amount = Decimal(0),
        .invoice = invoice,
        .updatedAt = now()}));
    try {
        m_deps.context->save(u"add invoice line"_s);
    } catch (const StoreError &error) {
        // The line stays in memory and is saved with the next save.
        qCInfo(lcInvoiceDetail) << "[InvoiceDetailView] adding a line was not saved:" << error.message();
        m_lines.refresh();
        Q_EMIT changed();
    }
}

void InvoiceDetailModel::removeLineItem(const QString &lineId)
{
    const std::optional<QUuid> id = UuidText::parse(lineId);
    if (!id || !m_deps.context->find<InvoiceLineItem>(*id))
        return;
    startOperation([id = *id](QPointer<InvoiceDetailModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->completeLineItemRemoval(id);
    });
}

QCoro::Task<> InvoiceDetailModel::completeLineItemRemoval(QUuid lineId)
{
    QPointer<InvoiceDetailModel> self(this);
    InvoiceLineItem *line = m_deps.context->find<InvoiceLineItem>(lineId);
    if (!line || !m_deps.sync)
        co_return;
    std::exception_ptr failure;
    try {
        // The sync service unbills the line's time once the line is gone (never before), so a
        // failed removal leaves the time billed on the line that still holds it.
        co_await m_deps.sync->removeLineItem(*line);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    Invoice *invoice = m_invoice.get();
    // Gone here even when the server has not heard yet: the totals follow the lines that are left,
    // and go up with the delete's next pass.
    if (invoice && !m_deps.context->find<InvoiceLineItem>(lineId)) {
        recalculateTotals();
        if (invoice->supabaseId()) {
            invoice->setNeedsSync(true);
            invoice->setUpdatedAt(now());
        }
        try {
            m_deps.context->save(u"remove invoice line"_s);
            if (!failure && invoice->supabaseId())
                co_await m_deps.sync->updateInvoice(*invoice);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
    }
    if (failure)
        setUpdateError(u"Failed to remove line item: "_s + actionFailureText(failure));
}

void InvoiceDetailModel::requestRecordPayment()
{
    Invoice *invoice = m_invoice.get();
    if (!invoice || m_paymentSheet)
        return;
    RecordPaymentModel::Dependencies deps {m_deps.context, m_deps.sync, m_deps.clock, m_deps.locale};
    m_paymentSheet
        = new RecordPaymentModel(deps, invoice->id(), invoice->total() - invoice->amountPaid(), this);
    connect(m_paymentSheet, &RecordPaymentModel::finished, this, &InvoiceDetailModel::closePaymentSheet);
    Q_EMIT paymentSheetChanged();
}

void InvoiceDetailModel::closePaymentSheet()
{
    if (!m_paymentSheet)
        return;
    // A save still running finishes on its own; the sheet goes once it is no longer shown.
    RecordPaymentModel *sheet = m_paymentSheet;
    m_paymentSheet = nullptr;
    sheet->setParent(m_deps.sync ? static_cast<QObject *>(m_deps.sync) : this);
    sheet->releaseWhenIdle();
    Q_EMIT paymentSheetChanged();
}

QCoro::Task<> InvoiceDetailModel::loadReminderLog()
{
    QPointer<InvoiceDetailModel> self(this);
    const Invoice *invoice = m_invoice.get();
    if (!invoice || !invoice->supabaseId() || m_isLoadingReminders || !m_deps.fetchReminders)
        co_return;
    const QUuid rowId = *invoice->supabaseId();
    m_loadedReminderKey = rowId;
    m_isLoadingReminders = true;
    try {
        QList<InvoiceReminderLogService::ReminderEntry> entries = co_await m_deps.fetchReminders(rowId, 25);
        if (!self)
            co_return;
        m_reminderLog = entries.mid(0, 25);
        m_reminderHistory.answered({rowId});
        Q_EMIT changed();
    } catch (...) {
        if (!self)
            co_return;
        qCWarning(lcInvoiceDetail).noquote() << u"[InvoiceDetailView] Failed to load reminder log: %1"_s.arg(
            actionFailureText(std::current_exception()));
        // Unread is not "none sent": the empty line says which.
        m_reminderHistory.failed(std::current_exception());
        Q_EMIT changed();
    }
    m_isLoadingReminders = false;
}
