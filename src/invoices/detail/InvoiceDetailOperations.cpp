// What the invoice detail screen does: save a draft, number it, change its status, delete it,
// remove a line, load the reminder log.
#include "invoices/detail/InvoiceDetailModel.h"

#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/invoices/InvoiceBilling.h"
#include "sync/invoices/InvoiceNumbering.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcInvoiceDetail, "com.fernlake.Velto.InvoiceDetailView")

namespace {

/// Tries before numbering gives up when the backend keeps refusing numbers as taken.
constexpr int numberingAttempts = 4;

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

/// Numbering stopped by the counter, not by the backend.
class InvoiceNumberingError : public std::runtime_error {
public:
    InvoiceNumberingError()
        : std::runtime_error(
            "The next invoice number is too large. Set a smaller next number in the invoice settings.")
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
    if (failure)
        setUpdateError(u"Failed to save changes: "_s + failureText(failure));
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
    QSet<QString> refused;
    if (!invoice->invoiceNumber().trimmed().isEmpty()) {
        try {
            co_await pushInvoice();
            co_return;
        } catch (const InvoiceSyncError &error) {
            // A number kept here after a failed upload, given to another invoice meanwhile: the
            // backend never held it for this one, so it takes the next free number instead.
            if (!self || !error.isNumberTaken())
                throw;
        }
        invoice = m_invoice.get();
        if (!invoice)
            co_return;
        qCInfo(lcInvoiceDetail) << "[InvoiceDetailView] kept number" << invoice->invoiceNumber()
                                << "is taken on the server, numbering again";
        refused.insert(invoice->invoiceNumber());
        invoice->setInvoiceNumber(QString());
    }
    co_await writeFirstNumber(std::move(refused));
}

QCoro::Task<> InvoiceDetailModel::writeFirstNumber(QSet<QString> refused)
{
    QPointer<InvoiceDetailModel> self(this);
    WorkspaceInvoiceSettings *settings = currentSettings();
    const std::optional<QUuid> settingsId = settings ? std::optional<QUuid>(settings->id()) : std::nullopt;
    const QString prefix = InvoiceNumbering::prefixFor(settings);
    const qint64 candidate = InvoiceNumbering::firstCandidate(settings);
    qint64 number = 0;
    for (int attempt = 1;; ++attempt) {
        Invoice *invoice = m_invoice.get();
        if (!invoice)
            co_return;
        const std::optional<qint64> free = InvoiceNumbering::firstFree(
            candidate, prefix, InvoiceNumbering::takenNumbers(*m_deps.context, *invoice, refused));
        if (!free)
            throw InvoiceNumberingError();
        number = *free;
        invoice->setInvoicePrefix(prefix);
        invoice->setInvoiceNumber(QString::number(number));
        invoice->setUpdatedAt(now());
        recalculateTotals();
        m_deps.context->save(u"number invoice"_s);
        try {
            co_await pushInvoice();
            break;
        } catch (const InvoiceSyncError &error) {
            // Another device gave this number first: the next free one, a few times.
            if (!self || !error.isNumberTaken() || attempt == numberingAttempts)
                throw;
            qCInfo(lcInvoiceDetail) << "[InvoiceDetailView] number" << number
                                    << "is taken on the server, trying the next";
            refused.insert(QString::number(number));
        }
        // This store may lag several numbers behind: the next try skips all the server gave.
        const Invoice *refusedInvoice = m_invoice.get();
        if (refusedInvoice && refusedInvoice->workspaceId() && m_deps.sync)
            refused.unite(co_await m_deps.sync->numbersGivenOnServer(*refusedInvoice->workspaceId()));
        if (!self)
            co_return;
    }
    if (!self || !settingsId)
        co_return;
    WorkspaceInvoiceSettings *counter = m_deps.context->find<WorkspaceInvoiceSettings>(*settingsId);
    if (!counter)
        co_return;
    counter->setNextInvoiceNumber(std::max(counter->nextInvoiceNumber(), number + 1));
    counter->setUpdatedAt(now());
    m_deps.context->save(u"advance invoice counter"_s);
    if (!m_deps.settingsSync)
        co_return;
    // The counter goes up through the settings sync; its failure leaves it pending there.
    BackgroundTask::start(m_deps.settingsSync,
        [ref = ModelRef<WorkspaceInvoiceSettings>(counter)](
            QPointer<WorkspaceInvoiceSettingsSyncService> sync, CancellationToken) -> QCoro::Task<> {
            WorkspaceInvoiceSettings *settings = ref.get();
            if (!sync || !settings)
                co_return;
            try {
                co_await sync->updateSettings(*settings);
            } catch (...) {
                qCInfo(lcInvoiceDetail) << "[InvoiceDetailView] invoice counter kept pending";
            }
        });
}
