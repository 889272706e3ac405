// A change back to the agreed value, on either side, through each kind's own merge of pulled rows
// into a real store: the row holds the agreed value but dates the field after the agreement, or
// the record here does. The later change stands, as for any field both sides changed; a field
// nobody wrote since the agreement stays as it is here. A save that leaves the field's value as it
// was here changes nothing: the field keeps the time of its last change.
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomyMerge.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/invoices/InvoiceFields.h"
#include "sync/invoices/InvoiceMerge.h"

#include <QTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace changedback {

const QUuid workspace = QUuid::createUuid();
const QUuid recordId = QUuid::createUuid();
const QUuid parentId = QUuid::createUuid();
/// When the devices agreed; the agreed row dated the field ten minutes before.
const QDateTime agreedAt(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);

/// One synced text field of one kind: its row with a value and the field's own time, the kind's
/// merge of pulled rows, and the record's value and edit as a screen makes it (saved, each field
/// dated as the kind's save hook dates it).
struct Kind {
    std::function<void(ModelContext &, const QString &, const QDateTime &, const QDateTime &)> pull;
    std::function<QString(ModelContext &)> value;
    /// Changed here at a time on this device's clock (the same as the server's here).
    std::function<void(ModelContext &, const QString &, const QDateTime &)> set;
    std::function<bool(ModelContext &)> pending;
};

template <typename T> T *bySupabaseId(ModelContext &context)
{
    for (T *record : context.fetch<T>()) {
        if (record->supabaseId() == recordId)
            return record;
    }
    return nullptr;
}

template <typename T, typename Row>
void edit(ModelContext &context, T &record, const TaxonomyFieldList<T, Row> &fields, const QDateTime &at)
{
    record.setUpdatedAt(at);
    record.setNeedsSync(true);
    dateFieldChanges(record, fields);
    context.save(u"editor"_s);
}

Kind kind(const QString &name)
{
    static const ProjectLookup noProject = [](const QUuid &) { return nullptr; };
    if (name == u"client") {
        return {
            [](ModelContext &context, const QString &value, const QDateTime &fieldAt, const QDateTime &at) {
                RemoteClient row {recordId, workspace, value, std::nullopt, std::nullopt, false,
                    agreedAt.addDays(-1), at, at, {{u"name"_s, fieldAt}}};
                TaxonomyMerge::mergePulledTaxonomy(context, {{row}, {}, {}}, at);
            },
            [](ModelContext &context) { return bySupabaseId<Client>(context)->name(); },
            [](ModelContext &context, const QString &value, const QDateTime &at) {
                Client *client = bySupabaseId<Client>(context);
                client->setName(value);
                edit(context, *client, TaxonomyFields::clients(), at);
            },
            [](ModelContext &context) { return bySupabaseId<Client>(context)->needsSync(); }};
    }
    if (name == u"task") {
        return {
            [](ModelContext &context, const QString &value, const QDateTime &fieldAt, const QDateTime &at) {
                RemoteProject project {parentId, workspace, u"Site"_s, u"#34C759"_s, std::nullopt,
                    std::nullopt, QUuid(), false, agreedAt.addDays(-1), agreedAt.addDays(-1)};
                RemoteTask row;
                row.id = recordId;
                row.workspaceId = workspace;
                row.projectId = parentId;
                row.name = u"Layout"_s;
                row.note = value;
                row.createdAt = agreedAt.addDays(-1);
                row.updatedAt = at;
                row.changedAt = at;
                row.fieldChangedAt.insert(u"note"_s, fieldAt);
                TaxonomyMerge::mergePulledTaxonomy(context, {{}, {project}, {row}}, at);
            },
            [](ModelContext &context) { return bySupabaseId<TaskItem>(context)->note().value_or(QString()); },
            [](ModelContext &context, const QString &value, const QDateTime &at) {
                TaskItem *task = bySupabaseId<TaskItem>(context);
                task->setNote(value);
                edit(context, *task, TaxonomyFields::tasks(noProject), at);
            },
            [](ModelContext &context) { return bySupabaseId<TaskItem>(context)->needsSync(); }};
    }
    // An invoice's notes, or the description of its line.
    const bool line = name == u"invoice line";
    Q_ASSERT(line || name == u"invoice");
    return {
        [line](ModelContext &context, const QString &value, const QDateTime &fieldAt, const QDateTime &at) {
            RemoteInvoice invoice;
            invoice.id = line ? parentId : recordId;
            invoice.workspaceId = workspace;
            invoice.clientId = QUuid(u"7d1c0c1e-0000-4000-8000-000000000001"_s);
            invoice.status = u"draft"_s;
            invoice.issuedAt = agreedAt.addDays(-1);
            invoice.dueAt = agreedAt.addDays(29);
            invoice.notes = line ? u"Thanks"_s : value;
            invoice.currency = u"USD"_s;
            invoice.invoicePrefix = u"INV-"_s;
            invoice.createdAt = agreedAt.addDays(-1);
            invoice.updatedAt = line ? agreedAt.addDays(-1) : at;
            invoice.changedAt = invoice.updatedAt;
            PulledInvoices rows {{invoice}, {}, {}};
            if (line) {
                RemoteInvoiceLineItem item;
                item.id = recordId;
                item.invoiceId = parentId;
                item.description = value;
                item.quantity = Decimal(2);
                item.rate = Decimal(90);
                item.amount = Decimal(180);
                item.createdAt = agreedAt.addDays(-1);
                item.updatedAt = at;
                item.changedAt = at;
                item.fieldChangedAt.insert(u"description"_s, fieldAt);
                rows.lines.append(item);
            } else {
                rows.invoices.first().fieldChangedAt.insert(u"notes"_s, fieldAt);
            }
            InvoiceMerge::mergePulled(
                context, rows, workspace, InvoiceMerge::agreedIds(context, workspace), at);
            context.save(u"invoice pull"_s);
        },
        [line](ModelContext &context) {
            return line ? bySupabaseId<InvoiceLineItem>(context)->lineItemDescription()
                        : bySupabaseId<Invoice>(context)->notes().value_or(QString());
        },
        [line](ModelContext &context, const QString &value, const QDateTime &at) {
            if (line) {
                InvoiceLineItem *item = bySupabaseId<InvoiceLineItem>(context);
                item->setLineItemDescription(value);
                edit(context, *item, InvoiceFields::lineItems(), at);
            } else {
                Invoice *invoice = bySupabaseId<Invoice>(context);
                invoice->setNotes(value);
                edit(context, *invoice, InvoiceFields::invoices(), at);
            }
        },
        [line](ModelContext &context) {
            return line ? bySupabaseId<InvoiceLineItem>(context)->needsSync()
                        : bySupabaseId<Invoice>(context)->needsSync();
        }};
}

} // namespace changedback

class FieldChangedBackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theLaterChangeStands_data()
    {
        QTest::addColumn<QString>("kind");
        // Seconds after the agreement: the change here, and the second save here when there is one
        // (back to the agreed value, or the same value again); the row's value and its time for the
        // field. Then the value that stands and whether it still waits to go up.
        QTest::addColumn<int>("hereAt");
        QTest::addColumn<std::optional<int>>("backHereAt");
        QTest::addColumn<QString>("backTo");
        QTest::addColumn<QString>("there");
        QTest::addColumn<int>("thereAt");
        QTest::addColumn<QString>("stands");
        QTest::addColumn<bool>("pending");
        const std::optional<int> none;
        for (const char *k : {"client", "task", "invoice", "invoice line"}) {
            const QString name = QString::fromLatin1(k);
            QTest::addRow("%s: written back there, later", k)
                << name << 200 << none << QString() << u"Agreed"_s << 300 << u"Agreed"_s << false;
            QTest::addRow("%s: written back there, earlier", k)
                << name << 200 << none << QString() << u"Agreed"_s << 100 << u"Here"_s << true;
            QTest::addRow("%s: changed back here, later", k)
                << name << 50 << std::optional(300) << u"Agreed"_s << u"There"_s << 200 << u"Agreed"_s
                << true;
            QTest::addRow("%s: changed back here, earlier", k)
                << name << 50 << std::optional(100) << u"Agreed"_s << u"There"_s << 200 << u"There"_s
                << false;
            // The change there came after the only change here: saving the same value again later
            // does not make it a later change.
            QTest::addRow("%s: saved unchanged here, later", k)
                << name << 50 << std::optional(300) << u"Here"_s << u"There"_s << 200 << u"There"_s << false;
            // The row is later, but its time for the field is the agreed one: nobody wrote it since.
            QTest::addRow("%s: not written there since", k)
                << name << 200 << none << QString() << u"Agreed"_s << -600 << u"Here"_s << true;
        }
    }

    void theLaterChangeStands()
    {
        QFETCH(QString, kind);
        QFETCH(int, hereAt);
        QFETCH(std::optional<int>, backHereAt);
        QFETCH(QString, backTo);
        QFETCH(QString, there);
        QFETCH(int, thereAt);
        QFETCH(QString, stands);
        QFETCH(bool, pending);
        auto store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                InvoicePayment>());
        ModelContext &context = store->mainContext();
        const changedback::Kind k = changedback::kind(kind);
        k.pull(context, u"Agreed"_s, changedback::agreedAt.addSecs(-600), changedback::agreedAt);
        QCOMPARE(k.value(context), u"Agreed"_s);
        QVERIFY(!k.pending(context));

        k.set(context, u"Here"_s, changedback::agreedAt.addSecs(hereAt));
        if (backHereAt)
            k.set(context, backTo, changedback::agreedAt.addSecs(*backHereAt));
        k.pull(context, there, changedback::agreedAt.addSecs(thereAt), changedback::agreedAt.addSecs(400));

        QCOMPARE(k.value(context), stands);
        QCOMPARE(k.pending(context), pending);
    }
};

QTEST_MAIN(FieldChangedBackTest)
#include "tst_fieldchangedback.moc"
