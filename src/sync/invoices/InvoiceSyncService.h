#pragma once

#include "sync/ConditionalRowWrite.h"
#include "sync/SessionScope.h"
#include "sync/SyncClock.h"
#include "sync/SyncPassState.h"
#include "sync/TaxonomyFields.h"
#include "sync/invoices/InvoiceMerge.h"
#include "sync/invoices/InvoiceSyncError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class Clock;
class Invoice;
class InvoiceLineItem;
class InvoicePayment;
class ModelContext;
class SupabaseClient;
class SyncTombstone;
struct PulledInvoices;
struct RemoteInvoiceLineItem;

/// What the invoice sync needs of the time-entry sync: billing marks travel with the entries' own
/// uploads, and a row the billing update returns is merged like any pulled row.
struct InvoiceTimeEntryLink {
    /// Uploads the entries still pending, their billing marks among them.
    std::function<QCoro::Task<>()> uploadPendingEntries;
    /// Merges one returned `time_entries` row into the local entry (field by field) and saves.
    std::function<QCoro::Task<>(QJsonObject row)> mergeEntryRow;
};

/// Keeps the local invoices, their lines and payments in step with the backend's invoice tables. A
/// fetch reads every row of the workspace page by page and merges field by field against each
/// record's server base; a synced record missing from a complete fetch goes unless changed here.
/// Writes send the changed fields; what fails stays pending for pushPending, deletes stay tombstones
/// until the server confirms them. The billing state of time entries goes through the time-entry
/// sync; this service only writes their `invoice_id`. Results of a scope no longer current are
/// dropped. Main thread only.
class InvoiceSyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessage NOTIFY lastErrorChanged)
    Q_PROPERTY(QDateTime lastSyncedAt READ lastSyncedAt NOTIFY lastSyncedAtChanged)

public:
    /// Ids per `in.(…)` filter, so a request line stays short.
    static constexpr int idChunk = 100;
    /// The most invoices (with their lines and payments) a pull merges and saves in one turn of the
    /// event loop.
    static constexpr qsizetype mergeSliceInvoices = 60;

    InvoiceSyncService(SupabaseClient &client, ModelContext &context, QObject *parent = nullptr);
    ~InvoiceSyncService() override;

    bool isSyncing() const { return m_pass.isSyncing(); }
    const std::optional<InvoiceSyncError> &lastError() const { return m_pass.lastError(); }
    QString lastErrorMessage() const { return m_pass.lastErrorMessage(); }
    QDateTime lastSyncedAt() const { return m_pass.lastSyncedAt(); }

    void setSessionScope(SessionScope scope);
    const SessionScope &sessionScope() const { return m_scope; }
    void setTimeEntryLink(InvoiceTimeEntryLink link);
    /// The program's clock, which dates the changes made here (the wall clock without one); not owned.
    void setClock(const Clock *clock);

    /// Pulls the workspace's invoices, lines and payments; returns at once while a fetch or push runs.
    /// Throws notAuthenticated, fetchFailed or persistFailed.
    QCoro::Task<> fetchInvoices(QUuid workspaceId);
    /// Uploads an invoice that has no backend row yet into its own workspace (the given one, else the
    /// current one, when it names none). Skips while a fetch or push runs.
    QCoro::Task<> pushLocalInvoice(Invoice &invoice, std::optional<QUuid> workspaceId = std::nullopt);
    /// The invoice row, then each line and the invoice ids of the entries it bills; every step is saved,
    /// so a rerun after a failure skips the rows written. Throws writeFailed.
    QCoro::Task<> createInvoice(Invoice &invoice, QUuid workspaceId);
    /// createInvoice for an invoice numbered here whose number another device gave first meanwhile:
    /// the backend never held it for this one, so it takes the next free number (a few times).
    QCoro::Task<> createNumbered(QUuid invoiceId, QUuid workspaceId, SessionScope scope);
    /// The numbers the backend holds in the workspace, each with its prefix ("INV-12"): a device that
    /// numbered while others gave several meanwhile skips them all at once. Throws when it cannot ask.
    QCoro::Task<QSet<QString>> numbersGivenOnServer(QUuid workspaceId);
    /// Has the server number the invoice, which must have its backend row: the server takes the next
    /// free number of the workspace's counter and moves the counter in one step (an invoice with a
    /// number keeps it). Merges the answer and returns the workspace's settings row as the server
    /// holds it after. Throws missingSupabaseId, notAuthenticated or writeFailed.
    QCoro::Task<QJsonObject> assignNumber(QUuid invoiceId);
    /// Writes the invoice's changed fields, then its new and changed lines. Throws missingSupabaseId,
    /// notAuthenticated or writeFailed; the invoice stays pending on failure.
    QCoro::Task<> updateInvoice(Invoice &invoice);
    /// Stores the payment and writes it when the invoice has a backend row. Never changes the status.
    QCoro::Task<> recordPayment(InvoicePayment &payment, Invoice &invoice);
    /// Marks the invoice's time (the entries of combined lines too) paid here and on the backend.
    QCoro::Task<> markTimeEntriesPaid(Invoice &invoice);
    /// Deletes the invoice: at once when it has no backend row, else remembered by a tombstone until the
    /// backend confirms; its time goes back to unbilled once it is gone. Throws notAuthenticated or
    /// writeFailed when the backend could not delete it now (the tombstone is retried).
    QCoro::Task<> deleteInvoice(Invoice &invoice);
    /// As deleteInvoice, for one line.
    QCoro::Task<> removeLineItem(InvoiceLineItem &line);
    /// Writes what earlier writes could not: tombstones, changed invoices, lines and payments of the
    /// current workspace, and every invoice made here whose client is on the server (drafts too).
    QCoro::Task<> pushPending();
    /// The invoice changes of the current workspace pushPending would write; 0 signed out.
    qsizetype pendingCount() const;
    /// Whether changes of the invoice wait to reach the server: it, a line or a payment of it not
    /// written yet (an invoice whose client is not on the server cannot go, and does not wait).
    bool hasPendingChanges(const Invoice &invoice) const;

    /// Sets the entry's `invoice_id` (with its status) once the entry itself is uploaded, on the row only
    /// while it holds that status, and merges the row returned. Invoiced time takes the invoice id only
    /// while the row names no invoice, this one, or one that no longer stands: time another invoice
    /// billed first stays there. True only when a row came back; never throws.
    QCoro::Task<bool> updateTimeEntryBillingStatus(
        QUuid timeEntryId, QString status, std::optional<QUuid> invoiceId);

Q_SIGNALS:
    void isSyncingChanged();
    void lastErrorChanged();
    void lastSyncedAtChanged();

private:
    QDateTime now() const { return m_clock.now(); }
    qint64 serverOffsetMs() const { return m_clock.serverOffsetMs(); }
    std::optional<QDateTime> madeOnServer(const QDateTime &deviceTime) const
    {
        return m_clock.onServer(deviceTime);
    }
    /// What pushPending writes, by kind of write.
    struct PendingWork {
        QList<QUuid> tombstones;
        QList<QUuid> edited;
        /// Invoices whose lines wait, and invoices numbered or sent without a backend row yet.
        QList<QUuid> unfinished;
        QList<QUuid> payments;
    };
    PendingWork pendingWork(const QUuid &workspaceId) const;
    /// Records and logs a failed write; returns the error to throw.
    InvoiceSyncError writeFailure(const QString &operation, std::exception_ptr failure);
    /// Throws notAuthenticated (recorded) without a signed-in session.
    QCoro::Task<> requireSession();
    bool keepsScope(const SessionScope &scope, const QString &work) const;

    using PageReader = std::function<void(const QJsonArray &page)>;
    /// Every invoice row of the workspace with these columns; what was read when this service goes.
    QCoro::Task<QJsonArray> workspaceInvoiceRows(QUuid workspaceId, QString columns);
    /// The same rows, each page handed to `take` as it arrives (so its rows are read in its own turn).
    QCoro::Task<> workspaceInvoicePages(QUuid workspaceId, QString columns, PageReader take);
    QCoro::Task<std::optional<PulledInvoices>> readWorkspace(QUuid workspaceId, SessionScope scope);
    QCoro::Task<QList<QJsonObject>> readPaged(QString table, QString column, QList<QUuid> ids);
    /// The rows readPaged reads, each page handed to `take` as it arrives.
    QCoro::Task<> readPages(QString table, QString column, QList<QUuid> ids, PageReader take);
    /// Inserts the row under its own id and reads it back; an insert refused as a duplicate while a row
    /// of that id is there (an earlier attempt whose answer was lost) reads that row instead.
    QCoro::Task<QJsonObject> insertOwnRow(QString table, QJsonObject body, QUuid id);
    /// What writing an invoice's lines came to.
    struct LinesWritten {
        /// A new line gave way to an earlier one (the invoice's totals changed here).
        bool gaveWay = false;
        /// The lines whose time the server does not hold as billed on this invoice: they stay pending.
        qsizetype billingMissing = 0;
    };
    /// Inserts the lines without a row and writes the changed ones, each saved as it goes; then sets the
    /// invoice id of the entries the new and pending lines bill (of every line with `billAll`, for a
    /// rerun), but for time made not billable since the lines were drafted (`draftedAt`, on this
    /// device's clock; none for an invoice written before). A line whose billing did not hold on the
    /// server stays pending, so the next pass bills it again.
    QCoro::Task<LinesWritten> writeLines(Invoice &invoice, QList<QUuid> lineIds, QUuid invoiceRowId,
        SessionScope scope, bool billAll, std::optional<QDateTime> draftedAt);
    /// The entries among `entryIds` that a person made not billable after their lines were drafted
    /// (`draftedAt`, on this device's clock; none: before any of it was written): that choice stands
    /// under the line. Throws when the server could not be asked.
    QCoro::Task<QSet<QUuid>> madeNotBillableSince(QList<QUuid> entryIds, std::optional<QDateTime> draftedAt);
    /// The write of a record's changes (of `payload`, empty for none) over the row it agreed on: a row
    /// that moved is read, merged and written over again, and one gone was deleted elsewhere (the delete
    /// stands here).
    template <typename T, typename Row>
    ConditionalRowWrite::RecordWrite recordWrite(QString table, QUuid localId, QUuid rowId,
        std::function<QJsonObject(const T &)> payload, const TaxonomyFieldList<T, Row> &fields,
        SessionScope scope);
    /// recordWrite of the invoice.
    ConditionalRowWrite::RecordWrite invoiceWrite(QUuid invoiceId, QUuid rowId, SessionScope scope);
    /// As invoiceWrite, for one line with a backend row.
    ConditionalRowWrite::RecordWrite lineWrite(
        QUuid lineId, QUuid lineRowId, QUuid invoiceRowId, SessionScope scope);
    /// Sets the entries' billing on the backend (their own uploads carry the status first); time an
    /// invoice's line bills is marked invoiced here too where this store lost that. Returns the entries
    /// the server does not hold with that status (or paid) on that invoice afterwards.
    QCoro::Task<QSet<QUuid>> billTime(QList<QUuid> entryIds, QString status, std::optional<QUuid> invoiceId);
    /// Whether the server holds the entry with a status and free for an invoice: naming no invoice,
    /// that one, or one that no longer stands (deleted on the server, or here and not yet confirmed),
    /// then `left`.
    struct FreeTime {
        bool free = false;
        std::optional<QUuid> left;
    };
    /// FreeTime of the entry's row for `status` and `invoiceId`. Throws when the server could not be
    /// asked.
    QCoro::Task<FreeTime> timeFreeFor(QUuid timeEntryId, QString status, QUuid invoiceId);
    /// Whether the server holds the entry billed with `status` (or paid, past invoiced) on the invoice.
    QCoro::Task<bool> billingHolds(QUuid timeEntryId, QString status, QUuid invoiceId);
    /// Time this invoice bills that this store and the server hold as paid under no invoice that
    /// stands (marked paid in an editor, unaware of the invoice): it is paid on this invoice. Returns
    /// whether the server took the invoice id.
    QCoro::Task<bool> billPaidTime(QUuid timeEntryId, QUuid invoiceId);
    /// The entries the invoice's lines bill, and on the backend the rows naming it.
    QCoro::Task<QList<QUuid>> billedEntries(const Invoice &invoice);
    /// The entries the backend holds as billed (invoiced or paid) on the invoice row. Throws when the
    /// server could not be asked.
    QCoro::Task<QList<QUuid>> entriesBilledOnRow(QUuid invoiceRowId);
    /// When the invoice was last paid, on the server's clock: the server's time of taking its latest
    /// payment or, later, the change time of its status marked paid; none for an invoice never paid.
    QCoro::Task<QDateTime> lastPaidOn(QUuid invoiceRowId);
    /// Whether the server deleted an invoice with this id (or, with `rowGone`, its row is known gone):
    /// then the invoice held here goes too, and its time is unbilled as of the delete, but for time
    /// another invoice here bills or whose billing was chosen again since. Throws when the server
    /// could not be asked.
    QCoro::Task<bool> followDeleteMadeElsewhere(QUuid invoiceId, bool rowGone = false);
    /// Removes the invoice's lines without a server id whose ids the server holds as deleted (a store
    /// put back from a backup older than the delete), and recalculates the totals. Lines never written
    /// are not in that record and stay. Returns whether any went; throws when the server could not be
    /// asked.
    QCoro::Task<bool> followLineDeletesMadeElsewhere(QUuid invoiceId);
    /// Frees the time of combined lines made here and deleted elsewhere, as of their delete, where the
    /// server still holds it billed on their invoice and no line here bills it. Never throws.
    QCoro::Task<> freeTimeOfCombinedLinesGone(QList<InvoiceMerge::GoneCombinedLine> lines);
    /// Takes off the invoice's lines not yet written the time a line of another invoice on the server
    /// bills already (what reached the server first stands), so no time is billed twice; `rowId` is
    /// the invoice's own row, whose lines are its own. Throws when the server could not be asked.
    /// The rows among these that bill a time entry, less lines and invoices this device deleted and
    /// the server has not confirmed yet (they no longer bill anything).
    QList<RemoteInvoiceLineItem> linesStillBilling(const QList<QJsonObject> &rows) const;
    QCoro::Task<> dropTimeBilledElsewhere(QUuid invoiceId, QUuid rowId);
    /// After this device's new lines are written: a line of another invoice written earlier (by the
    /// server's clock) for the same time stands, and this device's line gives way (removed here and on
    /// the server, the totals recalculated and marked for upload). Returns the entries given away.
    QCoro::Task<QSet<QUuid>> giveWayToEarlierLines(
        QUuid invoiceId, QUuid rowId, QList<QUuid> lineIds, SessionScope scope);
    /// Removes a written line that gives way to another invoice's billing of its time, leaving a
    /// tombstone without billed time: the time stays billed where it is.
    void leaveLine(InvoiceLineItem &line, const SessionScope &scope);
    /// Sends the deletes of lines that gave way; a failed one keeps its tombstone for the next pass.
    QCoro::Task<> confirmLinesGone(QList<QUuid> lineRowIds);
    /// Of these entries, those the server holds as paid (or, unless `paidOnly`, invoiced) on another
    /// invoice that stands.
    QCoro::Task<QSet<QUuid>> billedOnAnotherInvoice(QSet<QUuid> entryIds, QUuid invoiceRowId, bool paidOnly);
    /// Takes time billed on another invoice off the invoice's lines: a line not yet written loses it (a
    /// combined one keeps its other entries), a written line of that time alone is removed here and on
    /// the server; the totals are recalculated and marked for upload.
    QCoro::Task<> leaveTimeBilledElsewhere(QUuid invoiceId, QSet<QUuid> entryIds, SessionScope scope);
    /// Merges the server's rows of time a line here gives way on, while that line still bills it: the
    /// billing chosen for the line is void, and the entry reads the billing of the invoice that holds
    /// the time. Never throws.
    QCoro::Task<> takeBillingThere(QSet<QUuid> entryIds);
    /// Clears the invoice id of these entries where it still names that invoice, whose line or whole
    /// no longer bills them: the id would keep the time from the next invoice that bills it. Never throws.
    QCoro::Task<> letGoOfInvoiceId(QList<QUuid> entryIds, QUuid invoiceRowId);
    /// Deletes the tombstoned row; on success its billed time goes back to unbilled and the tombstone goes.
    QCoro::Task<> confirmDelete(QUuid tombstoneId, QString operation);
    QCoro::Task<> uploadEntries();

    SupabaseClient &m_client;
    ModelContext &m_context;
    SessionScope m_scope;
    InvoiceTimeEntryLink m_link;
    SyncClock m_clock;
    SyncPassState<InvoiceSyncService, InvoiceSyncError> m_pass {this, &InvoiceSyncService::isSyncingChanged,
        &InvoiceSyncService::lastErrorChanged, &InvoiceSyncService::lastSyncedAtChanged};
};
