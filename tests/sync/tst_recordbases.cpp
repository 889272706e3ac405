// Tasks, invoices, their lines and payments that agree with the server hold only the date of the
// agreement (and what their own values do not make), their base made again from their own values
// when a merge or a write reads it. Through each kind's merge of pulled rows into a store file and the
// answer to its write: the base every step reads is the text the rows made, the file keeps that text
// (as older versions wrote and read it), and the agreed values are held apart exactly while the
// record differs from them, after a relaunch too.
#include "StoreFileSql.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/LoadedTaskBases.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/ServerBase.h"
#include "sync/TaxonomyMerge.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/invoices/InvoiceFields.h"
#include "sync/invoices/InvoiceMerge.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace recordbases {

const QUuid workspace(u"5a1c0c1e-0000-4000-8000-000000000001"_s);
const QUuid invoiceRowId(u"5a1c0c1e-0000-4000-8000-000000000002"_s);
const QUuid childRowId(u"5a1c0c1e-0000-4000-8000-000000000003"_s);
const QDateTime agreedAt(QDate(2026, 3, 5), QTime(9, 0, 0, 123), Qt::UTC);

/// What differs between two rows of the record: a text changed here and an amount changed elsewhere.
struct Values {
    QString text;
    Decimal amount;
    QDateTime updatedAt;
};

RemoteInvoice invoiceRow(const Values &values, bool withValues)
{
    RemoteInvoice row;
    row.id = invoiceRowId;
    row.workspaceId = workspace;
    row.clientId = QUuid(u"5a1c0c1e-0000-4000-8000-000000000004"_s);
    row.invoiceNumber = u"0042"_s;
    row.status = u"sent"_s;
    row.issuedAt = agreedAt.addDays(-2);
    row.dueAt = agreedAt.addDays(28);
    row.notes = withValues ? values.text : u"Thanks"_s;
    row.subtotal = Decimal::fromString(u"180.50"_s).value();
    row.taxRate = Decimal::fromString(u"0.085"_s).value();
    row.taxAmount = Decimal::fromString(u"15.34"_s).value();
    row.total = withValues ? values.amount : Decimal::fromString(u"195.84"_s).value();
    row.currency = u"EUR"_s;
    row.invoicePrefix = u"AC-"_s;
    row.createdAt = agreedAt.addDays(-2);
    row.updatedAt = withValues ? values.updatedAt : agreedAt.addDays(-1);
    row.changedAt = row.updatedAt;
    // The server dates the fields a device dated: the base keeps those times.
    row.fieldChangedAt.insert(u"notes"_s, agreedAt.addDays(-2));
    return row;
}

RemoteInvoiceLineItem lineRow(const Values &values)
{
    RemoteInvoiceLineItem row;
    row.id = childRowId;
    row.invoiceId = invoiceRowId;
    row.description = values.text;
    row.quantity = Decimal::fromString(u"1.5"_s).value();
    row.rate = Decimal(90);
    row.amount = values.amount;
    row.timeEntryId = QUuid(u"5a1c0c1e-0000-4000-8000-000000000005"_s);
    row.projectName = u"Relaunch — Zürich"_s;
    row.createdAt = agreedAt.addDays(-2);
    row.updatedAt = values.updatedAt;
    row.changedAt = values.updatedAt;
    row.fieldChangedAt.insert(u"amount"_s, agreedAt.addDays(-2));
    row.fieldChangedAt.insert(u"description"_s, agreedAt.addDays(-2));
    return row;
}

RemoteInvoicePayment paymentRow(const Values &values)
{
    RemoteInvoicePayment row;
    row.id = childRowId;
    row.invoiceId = invoiceRowId;
    row.amount = values.amount;
    row.paidAt = agreedAt.addDays(-1);
    row.paymentMethod = u"bank_transfer"_s;
    row.notes = values.text;
    row.createdAt = agreedAt.addDays(-1);
    row.updatedAt = values.updatedAt;
    row.changedAt = values.updatedAt;
    return row;
}

const QUuid otherId(u"5a1c0c1e-0000-4000-8000-0000000000ff"_s);
const QUuid taskRowId(u"5a1c0c1e-0000-4000-8000-000000000006"_s);
const QUuid projectRowId(u"5a1c0c1e-0000-4000-8000-000000000007"_s);

RemoteProject projectRow(const QUuid &id)
{
    return {id, workspace, u"Site"_s, u"#34C759"_s, std::nullopt, std::nullopt, QUuid(), false,
        agreedAt.addDays(-3), agreedAt.addDays(-3)};
}

RemoteTask taskRow(const Values &values)
{
    RemoteTask row;
    row.id = taskRowId;
    row.workspaceId = workspace;
    row.projectId = projectRowId;
    row.userId = QUuid(u"5a1c0c1e-0000-4000-8000-000000000008"_s);
    row.name = u"Layout — Zürich"_s;
    row.note = values.text;
    row.colorHex = u"#FF2D55"_s;
    row.hourlyRate = values.amount;
    row.estimatedHours = 12.75;
    row.createdAt = agreedAt.addDays(-2);
    row.updatedAt = values.updatedAt;
    row.changedAt = values.updatedAt;
    row.fieldChangedAt.insert(u"note"_s, agreedAt.addDays(-2));
    return row;
}

RemoteTask otherTaskRow()
{
    RemoteTask row = taskRow({u"Other"_s, Decimal(7), agreedAt});
    row.projectId = otherId;
    row.userId = otherId;
    row.name = u"Other"_s;
    row.colorHex = std::nullopt;
    row.isBillable = false;
    row.isArchived = true;
    row.estimatedHours = std::nullopt;
    return row;
}

RemoteInvoice otherInvoiceRow()
{
    RemoteInvoice row = invoiceRow({u"Other"_s, Decimal(7), agreedAt}, true);
    row.workspaceId = otherId;
    row.clientId = otherId;
    row.invoiceNumber = u"0043"_s;
    row.status = u"paid"_s;
    row.issuedAt = agreedAt.addDays(-5);
    row.dueAt = agreedAt.addDays(5);
    row.subtotal = Decimal(1);
    row.taxRate = Decimal(2);
    row.taxAmount = Decimal(3);
    row.currency = u"CHF"_s;
    row.invoicePrefix = u"X-"_s;
    return row;
}

RemoteInvoiceLineItem otherLineRow()
{
    RemoteInvoiceLineItem row = lineRow({u"Other"_s, Decimal(7), agreedAt});
    row.invoiceId = otherId;
    row.quantity = Decimal(3);
    row.rate = Decimal(4);
    row.timeEntryId = std::nullopt;
    row.projectName = std::nullopt;
    return row;
}

RemoteInvoicePayment otherPaymentRow()
{
    RemoteInvoicePayment row = paymentRow({u"Other"_s, Decimal(7), agreedAt});
    row.invoiceId = otherId;
    row.paidAt = agreedAt.addDays(-9);
    row.paymentMethod = u"card"_s;
    return row;
}

template <typename T> T *bySupabaseId(ModelContext &context, const QUuid &id)
{
    for (T *record : context.fetch<T>()) {
        if (record->supabaseId() == id)
            return record;
    }
    return nullptr;
}

/// One kind through the steps: its rows, its merges and its record's state.
struct Kind {
    QString table;
    /// Merges a complete pull holding the record's row with `values`; returns the base that row made.
    std::function<QString(ModelContext &, const Values &)> pull;
    /// The answer to a write of the record's values: the base sent, then the row acknowledged.
    std::function<QString(ModelContext &, const QDateTime &)> acknowledge;
    /// Changed here as an editor does, not saved.
    std::function<void(ModelContext &, const QString &, const QDateTime &)> edit;
    std::function<Values(ModelContext &)> values;
    std::function<QString(ModelContext &)> serverBase;
    std::function<bool(ModelContext &)> holdsServerValues;
    std::function<bool(ModelContext &)> pending;
    /// The synced columns; each taken, as a merge takes it, from a row in which every value differs.
    QStringList columns;
    std::function<void(ModelContext &, int)> takeOther;
};

/// How a kind merges: a complete pull of its rows, and the answer to its own write.
template <typename T, typename Row> struct Merges {
    std::function<void(ModelContext &, const Values &)> pull;
    std::function<void(ModelContext &, T &, const Row &)> acknowledged;
    /// The kind's synced fields, their links looked up in the store (none without one).
    std::function<TaxonomyFieldList<T, Row>(ModelContext *)> fields;
};

template <typename T, typename Row>
Kind kindOf(QString table, const QUuid &rowId, Merges<T, Row> merges, std::function<Row(const Values &)> row,
    std::function<void(T &, const QString &)> setText, std::function<Values(const T &)> values, Row other)
{
    QStringList columns;
    for (const auto &field : merges.fields(nullptr))
        columns << field.column;
    const auto record = [rowId](ModelContext &context) {
        T *found = bySupabaseId<T>(context, rowId);
        Q_ASSERT(found);
        return found;
    };
    return {
        std::move(table),
        [merges, row](ModelContext &context, const Values &v) {
            merges.pull(context, v);
            return baseOfRow(row(v), merges.fields(&context));
        },
        [record, row, values, merges](ModelContext &context, const QDateTime &at) {
            T *current = record(context);
            Values sent = values(*current);
            sent.updatedAt = at;
            const auto fields = merges.fields(&context);
            current->setServerBase(ServerBase(TaxonomyFields::localValues(*current, fields)).toText());
            merges.acknowledged(context, *current, row(sent));
            return baseOfRow(row(sent), fields);
        },
        [record, setText, merges](ModelContext &context, const QString &text, const QDateTime &at) {
            T *current = record(context);
            setText(*current, text);
            current->setUpdatedAt(at);
            current->setNeedsSync(true);
            if constexpr (DatesFields<T>)
                dateFieldChanges(*current, merges.fields(&context));
        },
        [record, values](ModelContext &context) { return values(*record(context)); },
        [record](ModelContext &context) { return record(context)->serverBase(); },
        [record](ModelContext &context) { return record(context)->holdsServerValues(); },
        [record](ModelContext &context) { return record(context)->needsSync(); },
        columns,
        [record, merges, other](ModelContext &context, int i) {
            merges.fields(&context)[size_t(i)].take(*record(context), other);
        },
    };
}

template <typename T, typename Row>
Merges<T, Row> invoiceMerges(
    const TaxonomyFieldList<T, Row> &fields, std::function<PulledInvoices(const Values &)> rows)
{
    return {[rows](ModelContext &context, const Values &v) {
                InvoiceMerge::mergePulled(
                    context, rows(v), workspace, InvoiceMerge::agreedIds(context, workspace), v.updatedAt);
            },
        [](ModelContext &, T &record, const Row &row) { InvoiceMerge::mergeAcknowledged(record, row); },
        [&fields](ModelContext *) { return fields; }};
}

Kind kind(const QString &name)
{
    if (name == u"task") {
        const auto fields = [](ModelContext *context) {
            return TaxonomyFields::tasks([context](const QUuid &id) {
                return context ? bySupabaseId<Project>(*context, id) : nullptr;
            });
        };
        return kindOf<TaskItem, RemoteTask>(
            u"TaskItem"_s, taskRowId,
            {[](ModelContext &context, const Values &v) {
                 TaxonomyMerge::mergePulledTaxonomy(context,
                     {{}, {projectRow(projectRowId), projectRow(otherId)}, {taskRow(v)}}, v.updatedAt);
             },
                [](ModelContext &context, TaskItem &task, const RemoteTask &row) {
                    TaxonomyMerge::mergeAcknowledged(context, task, row);
                },
                fields},
            taskRow, [](TaskItem &task, const QString &text) { task.setNote(text); },
            [](const TaskItem &task) {
                return Values {
                    task.note().value_or(QString()), task.hourlyRate().value_or(Decimal()), task.updatedAt()};
            },
            otherTaskRow());
    }
    if (name == u"invoice") {
        return kindOf<Invoice, RemoteInvoice>(
            u"Invoice"_s, invoiceRowId,
            invoiceMerges<Invoice, RemoteInvoice>(InvoiceFields::invoices(),
                [](const Values &v) {
                    return PulledInvoices {{invoiceRow(v, true)}, {}, {}};
                }),
            [](const Values &v) { return invoiceRow(v, true); },
            [](Invoice &invoice, const QString &text) { invoice.setNotes(text); },
            [](const Invoice &invoice) {
                return Values {invoice.notes().value_or(QString()), invoice.total(), invoice.updatedAt()};
            },
            otherInvoiceRow());
    }
    if (name == u"line") {
        return kindOf<InvoiceLineItem, RemoteInvoiceLineItem>(
            u"InvoiceLineItem"_s, childRowId,
            invoiceMerges<InvoiceLineItem, RemoteInvoiceLineItem>(InvoiceFields::lineItems(),
                [](const Values &v) {
                    return PulledInvoices {{invoiceRow(v, false)}, {lineRow(v)}, {}};
                }),
            lineRow, [](InvoiceLineItem &line, const QString &text) { line.setLineItemDescription(text); },
            [](const InvoiceLineItem &line) {
                return Values {line.lineItemDescription(), line.amount(), line.updatedAt()};
            },
            otherLineRow());
    }
    Q_ASSERT(name == u"payment");
    return kindOf<InvoicePayment, RemoteInvoicePayment>(
        u"InvoicePayment"_s, childRowId,
        invoiceMerges<InvoicePayment, RemoteInvoicePayment>(InvoiceFields::payments(),
            [](const Values &v) {
                return PulledInvoices {{invoiceRow(v, false)}, {}, {paymentRow(v)}};
            }),
        paymentRow, [](InvoicePayment &payment, const QString &text) { payment.setNotes(text); },
        [](const InvoicePayment &payment) {
            return Values {payment.notes().value_or(QString()), payment.amount(), payment.updatedAt()};
        },
        otherPaymentRow());
}

/// The base column as the file holds it.
QString storedBase(const QString &path, const QString &table)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = "SELECT serverBase FROM " + table.toUtf8();
    QString text;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return text;
}

/// As a launch does once quiet: the tasks loaded let the texts they agree with go.
bool settleLoaded(ModelContext &context)
{
    auto *bases = new LoadedTaskBases(context, std::chrono::milliseconds(0));
    QSignalSpy settled(bases, &LoadedTaskBases::settled);
    return settled.wait();
}

Decimal amount(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

} // namespace recordbases

class RecordBasesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aChangeOfAnySyncedFieldLeavesTheAgreedBase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("field");
        for (const char *k : {"task", "invoice", "line", "payment"}) {
            const QStringList columns = recordbases::kind(QString::fromLatin1(k)).columns;
            for (int i = 0; i < columns.size(); ++i)
                QTest::addRow("%s %s", k, qPrintable(columns[i])) << QString::fromLatin1(k) << i;
        }
    }

    void aChangeOfAnySyncedFieldLeavesTheAgreedBase()
    {
        QFETCH(QString, kind);
        QFETCH(int, field);
        const recordbases::Kind k = recordbases::kind(kind);
        auto store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                InvoicePayment>());
        ModelContext &context = store->mainContext();
        const QString base
            = k.pull(context, {u"Agreed"_s, recordbases::amount("12.5"), recordbases::agreedAt});
        QVERIFY(!k.holdsServerValues(context));
        k.takeOther(context, field);
        QCOMPARE(k.serverBase(context), base);
    }

    void theAgreedValuesAreHeldOnlyWhileTheRecordDiffers_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *k : {"task", "invoice", "line", "payment"})
            QTest::addRow("%s", k) << QString::fromLatin1(k);
    }

    void theAgreedValuesAreHeldOnlyWhileTheRecordDiffers()
    {
        QFETCH(QString, kind);
        const recordbases::Kind k = recordbases::kind(kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bases.store"_s);
        const auto open = [&path] {
            return ModelContainer::open(StoreConfiguration::file(path),
                modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                    InvoicePayment>());
        };
        const recordbases::Values agreed {
            u"Design \"review\" 🍵"_s, recordbases::amount("195.84"), recordbases::agreedAt};
        QString base;
        {
            auto store = open();
            ModelContext &context = store->mainContext();
            base = k.pull(context, agreed);
            QVERIFY(!k.holdsServerValues(context));
            QCOMPARE(k.serverBase(context), base);
            context.save(u"pull"_s);
            // An edit dropped goes with its written-down base.
            k.edit(context, u"Dropped"_s, recordbases::agreedAt.addSecs(30));
            QVERIFY(k.holdsServerValues(context));
            context.rollback();
            QVERIFY(!k.holdsServerValues(context));
            QCOMPARE(k.serverBase(context), base);
            QCOMPARE(k.values(context).text, agreed.text);
        }
        QCOMPARE(recordbases::storedBase(path, k.table), base);
        {
            auto store = open();
            ModelContext &context = store->mainContext();
            QVERIFY(recordbases::settleLoaded(context));
            QVERIFY(!k.holdsServerValues(context));
            QCOMPARE(k.serverBase(context), base);
            k.edit(context, u"Here"_s, recordbases::agreedAt.addSecs(60));
            context.save(u"editor"_s);
            QVERIFY(k.holdsServerValues(context));
            QCOMPARE(k.serverBase(context), base);
        }
        QCOMPARE(recordbases::storedBase(path, k.table), base);

        auto store = open();
        ModelContext &context = store->mainContext();
        QVERIFY(recordbases::settleLoaded(context));
        QVERIFY(k.holdsServerValues(context));
        QCOMPARE(k.serverBase(context), base);
        QVERIFY(k.pending(context));
        // Changed elsewhere meanwhile: the amount is taken, the text changed here stays and waits.
        const QString pulled = k.pull(
            context, {agreed.text, recordbases::amount("250.00"), recordbases::agreedAt.addSecs(120)});
        QCOMPARE(k.values(context).text, u"Here"_s);
        QCOMPARE(k.values(context).amount.toString(), u"250"_s);
        QVERIFY(k.pending(context));
        QVERIFY(k.holdsServerValues(context));
        QCOMPARE(k.serverBase(context), pulled);
        context.save(u"pull"_s);
        QCOMPARE(recordbases::storedBase(path, k.table), pulled);

        const QString written = k.acknowledge(context, recordbases::agreedAt.addSecs(180));
        QVERIFY(!k.pending(context));
        QVERIFY(!k.holdsServerValues(context));
        QCOMPARE(k.serverBase(context), written);
        context.save(u"written"_s);
        QCOMPARE(recordbases::storedBase(path, k.table), written);
    }
};

QTEST_MAIN(RecordBasesTest)
#include "tst_recordbases.moc"
