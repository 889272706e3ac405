// The full pull of a workspace's invoices, lines and payments.
#include "sync/invoices/InvoiceSyncService.h"

#include "platform/foundation/UuidText.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreBulk.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/RemoteJson.h"
#include "sync/invoices/InvoiceMerge.h"
#include "sync/invoices/InvoiceSyncLogging.h"

#include <QCoroSignal>
#include <QPointer>

using namespace Qt::StringLiterals;

QCoro::Task<QJsonArray> InvoiceSyncService::workspaceInvoiceRows(QUuid workspaceId, QString columns)
{
    QJsonArray rows;
    co_await workspaceInvoicePages(workspaceId, std::move(columns), [&rows](const QJsonArray &page) {
        for (const QJsonValue &row : page)
            rows.append(row);
    });
    co_return rows;
}

QCoro::Task<> InvoiceSyncService::workspaceInvoicePages(QUuid workspaceId, QString columns, PageReader take)
{
    QPointer<InvoiceSyncService> self(this);
    constexpr int pageSize = 1000;
    // Page by page in id order: one read stops at the backend's row cap.
    for (int offset = 0;; offset += pageSize) {
        const QJsonArray page = co_await m_client.from(u"invoices"_s)
                                    .select(columns)
                                    .eq(u"workspace_id"_s, workspaceId)
                                    .order(u"id"_s)
                                    .range(offset, offset + pageSize - 1)
                                    .executeArray();
        take(page);
        if (page.size() < pageSize || !self)
            co_return;
    }
}

QCoro::Task<std::optional<PulledInvoices>> InvoiceSyncService::readWorkspace(
    QUuid workspaceId, SessionScope scope)
{
    QPointer<InvoiceSyncService> self(this);
    PulledInvoices pulled;
    // Each page's rows are read as it arrives: the whole workspace's at once would hold the window.
    co_await workspaceInvoicePages(workspaceId, u"*"_s, [&pulled](const QJsonArray &page) {
        pulled.invoices.append(RemoteRowReader::rows<RemoteInvoice>(page));
    });
    if (!self || !keepsScope(scope, u"fetchInvoices"_s))
        co_return std::nullopt;
    if (pulled.invoices.isEmpty())
        co_return pulled;
    QList<QUuid> ids;
    ids.reserve(pulled.invoices.size());
    for (const RemoteInvoice &invoice : pulled.invoices)
        ids.append(invoice.id);
    co_await readPages(u"invoice_line_items"_s, u"invoice_id"_s, ids, [&pulled](const QJsonArray &page) {
        pulled.lines.append(RemoteRowReader::rows<RemoteInvoiceLineItem>(page));
    });
    if (!self || !keepsScope(scope, u"fetchInvoices"_s))
        co_return std::nullopt;
    co_await readPages(u"invoice_payments"_s, u"invoice_id"_s, ids, [&pulled](const QJsonArray &page) {
        pulled.payments.append(RemoteRowReader::rows<RemoteInvoicePayment>(page));
    });
    if (!self || !keepsScope(scope, u"fetchInvoices"_s))
        co_return std::nullopt;
    co_return pulled;
}

QCoro::Task<> InvoiceSyncService::fetchInvoices(QUuid workspaceId)
{
    QPointer<InvoiceSyncService> self(this);
    const SessionScope scope = m_scope;
    // The pull reads and merges every invoice: while a launch still reads them in, it waits for them
    // instead of holding the first screen.
    if (!m_context.isWhole()) {
        co_await qCoro(&m_context, &ModelContext::becameWhole);
        if (!self || !keepsScope(scope, u"fetchInvoices"_s))
            co_return;
    }
    if (m_pass.isSyncing()) {
        invoiceLog() << "⚠️  Sync already in progress — skipping";
        co_return;
    }
    const QSet<QUuid> agreedBeforeRead = InvoiceMerge::agreedIds(m_context, workspaceId);
    m_pass.setSyncing(true);
    m_pass.setError(std::nullopt);
    invoiceLog() << "🔄 Starting invoice fetch for workspace " << UuidText::upper(workspaceId);
    const auto fail = [&](const InvoiceSyncError &error) {
        if (self) {
            m_pass.setError(error);
            invoiceLog() << "❌ " << error.message();
            m_pass.setSyncing(false);
        }
        return error;
    };

    try {
        co_await requireSession();
    } catch (const InvoiceSyncError &error) {
        throw fail(error);
    }
    if (!self)
        co_return;

    std::optional<PulledInvoices> pulled;
    std::exception_ptr fetchFailure;
    try {
        pulled = co_await readWorkspace(workspaceId, scope);
    } catch (...) {
        fetchFailure = std::current_exception();
    }
    if (!self)
        co_return;
    if (fetchFailure)
        throw fail(InvoiceSyncError::fetchFailed(fetchFailure));
    if (!pulled) {
        m_pass.setSyncing(false);
        co_return;
    }
    invoiceLog() << "📥 Fetched " << pulled->invoices.size() << " invoices, " << pulled->lines.size()
                 << " line items, " << pulled->payments.size() << " payments";

    // A slice of the workspace's invoices (with their lines and payments) is merged and saved in each
    // turn of the event loop, so a pull of thousands never holds the window still; the deletes the
    // complete read finds follow once every slice is in.
    qsizetype merged = 0;
    QList<InvoiceMerge::GoneCombinedLine> goneCombined;
    // The deletes need only the read's ids: the rows go into the slices, and each slice's once
    // saved, so the pull holds them once and less with every slice.
    const InvoiceMerge::PulledIds pulledIds = InvoiceMerge::PulledIds::of(*pulled);
    QList<PulledInvoices> slices = InvoiceMerge::slices(std::move(*pulled), mergeSliceInvoices);
    pulled.reset();
    const StoreBulk bulk(m_context);
    for (qsizetype i = 0; i <= slices.size(); ++i) {
        if (i > 0) {
            co_await Waits::nextTurn();
            if (!self)
                co_return;
            if (!keepsScope(scope, u"fetchInvoices"_s)) {
                m_pass.setSyncing(false);
                co_return;
            }
        }
        try {
            if (m_context.hasChanges())
                m_context.save(u"invoice fetch: pending changes"_s);
            if (i < slices.size()) {
                merged += InvoiceMerge::mergePulled(
                    m_context, slices[i], workspaceId, {}, now(), serverOffsetMs());
            } else {
                goneCombined = InvoiceMerge::removeGone(m_context, pulledIds, workspaceId, agreedBeforeRead);
            }
            m_context.save(u"invoice fetch"_s);
            if (i < slices.size())
                slices[i] = {};
        } catch (...) {
            m_context.rollback();
            throw fail(InvoiceSyncError::persistFailed(std::current_exception()));
        }
    }
    m_pass.setSyncedAt(now());
    invoiceLog() << "✅ Fetch complete — upserted " << merged << " invoices";
    m_pass.setSyncing(false);
    if (!goneCombined.isEmpty())
        co_await freeTimeOfCombinedLinesGone(std::move(goneCombined));
}
