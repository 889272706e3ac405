#pragma once

#include "sync/invoices/RemoteInvoice.h"

#include <QList>
#include <QSet>

class Invoice;
class InvoiceLineItem;
class InvoicePayment;
class ModelContext;

/// Every invoice, line and payment row of one workspace.
struct PulledInvoices {
    QList<RemoteInvoice> invoices;
    QList<RemoteInvoiceLineItem> lines;
    QList<RemoteInvoicePayment> payments;
};

/// Tombstone entity types of the invoice records.
namespace InvoiceTombstoneType {
inline const QString invoice = QStringLiteral("Invoice");
inline const QString lineItem = QStringLiteral("InvoiceLineItem");
inline const QString payment = QStringLiteral("InvoicePayment");
} // namespace InvoiceTombstoneType

/// The merge of pulled invoice rows into the local store, field by field against each record's server
/// base. Rows of records deleted here and not yet confirmed are ignored. A complete pull is the whole
/// workspace: a synced invoice (or a line or payment of a pulled invoice) that no row names any more
/// was deleted elsewhere and goes, unless it has changes of its own here.
namespace InvoiceMerge {

/// The backend ids of the workspace's invoices, lines and payments that agree with the server now.
/// Taken before a pull reads: only these may go when its rows no longer name them, since a record
/// uploaded while the read was on its way is missing from rows read before it.
QSet<QUuid> agreedIds(const ModelContext &context, const QUuid &workspaceId);

/// Returns the number of invoice rows merged. Does not save. `agreedBeforeRead` comes from
/// `agreedIds` taken before the rows were read. A field changed on both sides goes to the later
/// change: a local change is dated on this device's clock, put on the server's by `serverOffsetMs`.
qsizetype mergePulled(ModelContext &context, const PulledInvoices &rows, const QUuid &workspaceId,
    const QSet<QUuid> &agreedBeforeRead, const QDateTime &now, qint64 serverOffsetMs = 0);

/// The rows in slices of at most `invoicesPerSlice` invoices, each with the lines and payments of its
/// invoices; lines and payments of invoices not pulled go with the last. At least one slice.
QList<PulledInvoices> slices(PulledInvoices rows, qsizetype invoicesPerSlice);

/// The backend ids a complete pull's rows name: all its deletes need of them, so the rows themselves
/// can go as they are merged.
struct PulledIds {
    QList<QUuid> invoices;
    QList<QUuid> lines;
    QList<QUuid> payments;
    static PulledIds of(const PulledInvoices &rows);
};

/// A line deleted elsewhere that names none of the time it bills (a combined line made here): the
/// device that deleted it could not tell which time that was.
struct GoneCombinedLine {
    QUuid lineRowId;
    QUuid invoiceRowId;
    QList<QUuid> entryIds;
};

/// The deletes a complete pull of `rows` finds (see mergePulled), without merging the rows. Returns
/// the removed lines of invoices that stand whose time only this device knows.
QList<GoneCombinedLine> removeGone(ModelContext &context, const PulledIds &rows, const QUuid &workspaceId,
    const QSet<QUuid> &agreedBeforeRead);

/// The answer to this device's own write, merged the same way (never stale). `serverOffsetMs` (the
/// server's clock minus this device's) puts the times of local changes on the server's clock.
void mergeAcknowledged(Invoice &invoice, const RemoteInvoice &row, qint64 serverOffsetMs = 0);
void mergeAcknowledged(InvoiceLineItem &line, const RemoteInvoiceLineItem &row, qint64 serverOffsetMs = 0);
void mergeAcknowledged(InvoicePayment &payment, const RemoteInvoicePayment &row, qint64 serverOffsetMs = 0);

/// A row read back after a write over it was refused (it moved): merged as a pulled row.
void mergeRead(Invoice &invoice, const RemoteInvoice &row, qint64 serverOffsetMs);
void mergeRead(InvoiceLineItem &line, const RemoteInvoiceLineItem &row, qint64 serverOffsetMs);

/// Backend ids of records deleted here whose delete the server has not confirmed.
QSet<QUuid> pendingDeletes(const ModelContext &context);

} // namespace InvoiceMerge
