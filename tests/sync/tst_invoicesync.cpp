// InvoiceSyncService and WorkspaceInvoiceSettingsSyncService against the local backend: exact money,
// uploads that finish once, pulls that read every row, deletes that wait for the server, and the
// field-by-field merge.
#include "AwaitBlocking.h"
#include "LocalBackendFixture.h"
#include "LoopbackTcpProxy.h"
#include "localbackend/ServerClock.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/RealtimeChannel.h"
#include "platform/supabase/RealtimeClient.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/invoices/InvoiceReminderLogService.h"
#include "sync/invoices/InvoiceSettingsFollower.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// One program signed in as someone, with its own store and its own path to the backend.
struct InvoiceDevice {
    explicit InvoiceDevice(quint16 backendPort)
        : proxy(backendPort)
    {
    }
    LoopbackTcpProxy proxy;
    std::unique_ptr<ModelContainer> store;
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<InvoiceSyncService> sync;
    std::unique_ptr<WorkspaceInvoiceSettingsSyncService> settings;
    QUuid userId;

    ModelContext &context() { return store->mainContext(); }
    Invoice *bySupabaseId(const QUuid &id)
    {
        for (Invoice *invoice : context().fetch<Invoice>()) {
            if (invoice->supabaseId() == id)
                return invoice;
        }
        return nullptr;
    }
};

Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

class InvoiceSyncTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalBackendFixture> m_backend;
    QJsonObject m_ann;
    QJsonObject m_bob;
    QUuid m_workspace;
    const QUuid m_client = QUuid::createUuid();

    std::unique_ptr<InvoiceDevice> device(const QJsonObject &person, std::optional<QUuid> workspace = {})
    {
        auto made = std::make_unique<InvoiceDevice>(m_backend->backend().port());
        made->store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                InvoicePayment, WorkspaceInvoiceSettings>());
        launch(*made, person, workspace);
        return made;
    }

    /// Starts the device's program again over its store: a new client, signed in, that has sent
    /// nothing else yet.
    void launch(InvoiceDevice &d, const QJsonObject &person, std::optional<QUuid> workspace = {})
    {
        d.sync.reset();
        d.settings.reset();
        // Realtime that gives up and comes back within a test's patience.
        SupabaseClientOptions options;
        options.realtime.reconnectDelay = std::chrono::milliseconds(50);
        options.realtime.timeout = std::chrono::milliseconds(500);
        options.realtime.maxRetryAttempts = 2;
        d.client = std::make_unique<SupabaseClient>(
            d.proxy.url(), QString::fromLatin1(LocalBackendFixture::anonKey), std::move(options));
        const QString email = person.value(u"user"_s).toObject().value(u"email"_s).toString();
        d.userId = awaitBlocking(d.client->auth().signInWithPassword(email, u"password1"_s)).user.id;
        d.sync = std::make_unique<InvoiceSyncService>(*d.client, d.context());
        d.sync->setSessionScope(SessionScope(d.userId, workspace.value_or(m_workspace)));
        d.settings = std::make_unique<WorkspaceInvoiceSettingsSyncService>(*d.client, d.context());
        d.settings->setSessionScope(SessionScope(d.userId, workspace.value_or(m_workspace)));
    }

    /// A draft as the new-invoice sheet leaves it: its lines attached, nothing on the server; made now
    /// unless `madeAt` says when.
    Invoice *draft(InvoiceDevice &d, const QList<std::pair<QString, Decimal>> &lines, Decimal taxRate = {},
        std::optional<QDateTime> madeAt = std::nullopt)
    {
        Decimal subtotal;
        for (const auto &line : lines)
            subtotal += line.second;
        Invoice *invoice = d.context().insert(Invoice::make({.workspaceId = m_workspace,
            .issuedAt = QDateTime::currentDateTimeUtc(),
            .dueAt = QDateTime::currentDateTimeUtc().addDays(30),
            .subtotal = subtotal,
            .taxRate = taxRate,
            .taxAmount = subtotal * taxRate,
            .total = subtotal + subtotal * taxRate,
            .clientSupabaseId = m_client,
            .updatedAt = madeAt}));
        for (const auto &line : lines) {
            d.context().insert(InvoiceLineItem::make({.invoiceId = invoice->id(),
                .lineItemDescription = line.first,
                .quantity = Decimal(1),
                .rate = line.second,
                .amount = line.second,
                .invoice = invoice,
                .updatedAt = madeAt}));
        }
        d.context().save(u"test draft"_s);
        return invoice;
    }

    /// The invoice and its lines as a store put back from a backup taken before their first upload
    /// holds them.
    static void restoreFromBeforeItsUpload(InvoiceDevice &d, Invoice &invoice)
    {
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-600);
        invoice.setSupabaseId(std::nullopt);
        invoice.setServerBase({});
        invoice.setUpdatedAt(before);
        for (InvoiceLineItem *line : invoice.lineItems()) {
            line->setSupabaseId(std::nullopt);
            line->setServerBase({});
            line->setUpdatedAt(before);
        }
        d.context().save(u"restored"_s);
    }

    /// A draft that went up, after which the store was put back from a backup taken before the
    /// upload; the other device has read it.
    Invoice *draftRestoredFromBeforeItsUpload(InvoiceDevice &ann, InvoiceDevice &bob)
    {
        Invoice *invoice = draft(ann, {{u"Work"_s, Decimal(100)}});
        awaitBlocking(ann.sync->pushLocalInvoice(*invoice));
        restoreFromBeforeItsUpload(ann, *invoice);
        awaitBlocking(bob.sync->fetchInvoices(m_workspace));
        return invoice;
    }

    qsizetype serverCount(const QString &table, const QString &where, const QVariantList &params)
    {
        return m_backend->backend()
            .database()
            .query(u"SELECT count(*) FROM "_s + table + u" WHERE "_s + where, params)
            .rows.first()
            .first()
            .toLongLong();
    }

private Q_SLOTS:
    void init()
    {
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.extraSchemaFiles.clear();
        m_backend = std::make_unique<LocalBackendFixture>(settings);
        m_ann = m_backend->signUp(u"ann@example.com"_s);
        m_bob = m_backend->signUp(u"bob@example.com"_s);
        m_workspace = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Studio"_s));
        m_backend->join(m_ann, UuidText::lower(m_workspace), m_bob, u"admin"_s);
    }
    void cleanup()
    {
        m_backend.reset();
        localbackend::ServerClock::setOffsetMs(0);
    }

private Q_SLOTS:
    void aPullDuringALaunchsReadWaitsForEveryInvoice_data()
    {
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("same scope") << false;
        QTest::newRow("handed over meanwhile") << true;
    }

    // A launch reads the invoices after its first screen. A pull started before they are in waits for
    // them rather than taking them in on its caller's turn, merges over every one, and is dropped
    // when the scope was handed over meanwhile.
    void aPullDuringALaunchsReadWaitsForEveryInvoice()
    {
        QFETCH(bool, handedOver);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bob.store"_s);
        auto ann = device(m_ann);
        for (int i = 0; i < 3; ++i)
            draft(*ann, {{u"Line %1"_s.arg(i), dec("10")}});
        awaitBlocking(ann->sync->pushPending());
        auto bob = device(m_bob);
        const auto reopen = [&](const StoreConfiguration &configuration) {
            bob->sync.reset();
            bob->settings.reset();
            bob->store.reset();
            bob->store = ModelContainer::open(configuration,
                modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                    InvoicePayment, WorkspaceInvoiceSettings>());
            bob->sync = std::make_unique<InvoiceSyncService>(*bob->client, bob->context());
        };
        reopen(StoreConfiguration::file(path));
        SessionScope scope(bob->userId, m_workspace);
        bob->sync->setSessionScope(scope);
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        QCOMPARE(bob->context().fetchCount<Invoice>(), 3);
        // Made elsewhere while Bob's program was closed.
        draft(*ann, {{u"Late"_s, dec("5")}});
        awaitBlocking(ann->sync->pushPending());

        StoreConfiguration phased = StoreConfiguration::file(path);
        phased.phases = StoreLoadPhases {.recent = &TimeEntry::entity(),
            .recentWhere = TimeEntry::readFirstWhere(),
            .since = QDateTime::currentDateTimeUtc().addDays(-77).toMSecsSinceEpoch(),
            .later = {&Invoice::entity()},
            .minimumRows = 0};
        reopen(phased);
        scope = SessionScope(bob->userId, m_workspace);
        bob->sync->setSessionScope(scope);
        QVERIFY(!bob->context().holdsAll(Invoice::entity()));
        QCoro::Task<> pull = bob->sync->fetchInvoices(m_workspace);
        QVERIFY2(!bob->context().isWhole(), "the pull took the rest of the rows in on its caller's turn");
        QVERIFY(!bob->sync->isSyncing());
        if (handedOver) {
            scope.retire();
            bob->sync->setSessionScope(SessionScope(bob->userId, m_workspace));
        }
        awaitBlocking(std::move(pull));
        QVERIFY(bob->context().isWhole());
        const qsizetype expected = handedOver ? 3 : 4;
        QCOMPARE(bob->context().fetchCount<Invoice>(), expected);
        QCOMPARE(bob->context().fetchCount<InvoiceLineItem>(), expected);
        for (const Invoice *invoice : bob->context().fetch<Invoice>())
            QCOMPARE(invoice->lineItems().size(), qsizetype(1));
    }

    void moneyReadsBackEqualOnAnotherDevice()
    {
        // Twenty minutes at 90 from a double quotient, with 8.5 % tax: digits a double cannot hold.
        const Decimal amount = *Decimal::fromJson(QJsonValue(1200 / 3600.0)) * Decimal(90);
        auto ann = device(m_ann);
        Invoice *invoice = draft(*ann, {{u"Design"_s, amount}}, dec("0.085"));
        const Decimal total = invoice->total();
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        QVERIFY(invoice->supabaseId());
        QVERIFY(!invoice->needsSync());

        auto bob = device(m_bob);
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        Invoice *copy = bob->bySupabaseId(*invoice->supabaseId());
        QVERIFY(copy);
        QCOMPARE(copy->subtotal(), amount);
        QCOMPARE(copy->total(), total);
        QCOMPARE(copy->lineItems().at(0)->amount(), amount);
        QCOMPARE(copy->taxRate(), dec("0.085"));
    }

    void childrenMadeOnAPulledInvoiceStayOnIt()
    {
        auto ann = device(m_ann);
        Invoice *invoice = draft(*ann, {{u"Design"_s, Decimal(100)}});
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        auto bob = device(m_bob);
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        Invoice *copy = bob->bySupabaseId(*invoice->supabaseId());
        QVERIFY(copy && copy->id() != *copy->supabaseId());

        // Made here as the detail screen makes them: naming the invoice by its local id.
        InvoicePayment *payment = bob->context().insert(InvoicePayment::make({.invoiceId = copy->id(),
            .amount = dec("33.33"),
            .paidAt = QDateTime::currentDateTimeUtc(),
            .invoice = copy}));
        awaitBlocking(bob->sync->recordPayment(*payment, *copy));
        bob->context().insert(InvoiceLineItem::make({.invoiceId = copy->id(),
            .lineItemDescription = u"Hosting"_s,
            .quantity = Decimal(1),
            .rate = Decimal(20),
            .amount = Decimal(20),
            .invoice = copy}));
        bob->context().save(u"test line"_s);
        awaitBlocking(bob->sync->updateInvoice(*copy));

        // Pulled again, both stay on the invoice they were made for.
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        QCOMPARE(copy->payments().size(), 1);
        QCOMPARE(copy->amountPaid(), dec("33.33"));
        QCOMPARE(copy->lineItems().size(), 2);
    }

    void interruptedUploadFinishesOnce()
    {
        auto ann = device(m_ann);
        Invoice *invoice
            = draft(*ann, {{u"One"_s, Decimal(10)}, {u"Two"_s, Decimal(20)}, {u"Three"_s, Decimal(30)}});
        const QUuid second = invoice->lineItems().at(1)->id();
        // A row of someone else's holds the second line's id: its insert fails, as an outage would.
        const QString elsewhere = m_backend->createWorkspace(m_bob, u"Elsewhere"_s);
        const QString blocker = UuidText::lower(QUuid::createUuid());
        auto &db = m_backend->backend().database();
        db.query(u"INSERT INTO invoices (id, workspace_id, client_id, created_at, updated_at)"
                 u" VALUES (?, ?, ?, '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')"_s,
            {blocker, elsewhere, UuidText::lower(m_client)});
        db.query(
            u"INSERT INTO invoice_line_items (id, invoice_id, description, quantity, rate, amount, "
            u"created_at,"
            u" updated_at) VALUES (?, ?, 'x', 1, 1, 1, '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')"_s,
            {UuidText::lower(second), blocker});

        QVERIFY_THROWS_EXCEPTION(InvoiceSyncError, awaitBlocking(ann->sync->pushLocalInvoice(*invoice)));
        QCOMPARE(ann->sync->lastError()->kind(), InvoiceSyncError::Kind::WriteFailed);
        QVERIFY(invoice->supabaseId());
        QVERIFY(invoice->lineItems().at(0)->supabaseId());
        QVERIFY(!invoice->lineItems().at(1)->supabaseId());
        const QString invoiceRow = UuidText::lower(*invoice->supabaseId());
        QCOMPARE(serverCount(u"invoice_line_items"_s, u"invoice_id = ?"_s, {invoiceRow}), 1);

        db.query(u"DELETE FROM invoices WHERE id = ?"_s, {blocker});
        awaitBlocking(ann->sync->pushPending());
        QCOMPARE(serverCount(u"invoices"_s, u"id = ?"_s, {invoiceRow}), 1);
        QCOMPARE(serverCount(u"invoice_line_items"_s, u"invoice_id = ?"_s, {invoiceRow}), 3);
        for (const InvoiceLineItem *line : invoice->lineItems())
            QVERIFY(line->supabaseId() && !line->needsSync());
        // Once more changes nothing.
        awaitBlocking(ann->sync->pushPending());
        QCOMPARE(serverCount(u"invoice_line_items"_s, u"invoice_id = ?"_s, {invoiceRow}), 3);
    }

    void aStoreThatNeverSavedAFirstUploadTakesTheRowAsItsOwn()
    {
        // Ann's draft went up with its line under their own ids; then her store was put back from a
        // backup taken before that upload, and Bob sent the invoice meanwhile.
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        Invoice *invoice = draft(*ann, {{u"Work"_s, Decimal(100)}});
        InvoiceLineItem *line = invoice->lineItems().at(0);
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        const QUuid row = *invoice->supabaseId();
        QCOMPARE(row, invoice->id());
        restoreFromBeforeItsUpload(*ann, *invoice);
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        Invoice *theirs = bob->bySupabaseId(row);
        theirs->setInvoiceNumber(u"7"_s);
        theirs->setStatus(u"sent"_s);
        awaitBlocking(bob->sync->updateInvoice(*theirs));

        // Pulled, the row is this draft's: one invoice with one line, the server's number and status.
        awaitBlocking(ann->sync->fetchInvoices(m_workspace));
        QCOMPARE(ann->context().fetchCount<Invoice>(), 1);
        QCOMPARE(ann->context().fetchCount<InvoiceLineItem>(), 1);
        QCOMPARE(invoice->supabaseId(), row);
        QCOMPARE(invoice->invoiceNumber(), u"7"_s);
        QCOMPARE(invoice->status(), u"sent"_s);
        QVERIFY(!invoice->needsSync() && !line->needsSync());
        awaitBlocking(ann->sync->pushPending());
        QCOMPARE(serverCount(u"invoices"_s, u"id = ? AND invoice_number = '7'"_s, {UuidText::lower(row)}), 1);
        QCOMPARE(serverCount(u"invoice_line_items"_s, u"invoice_id = ?"_s, {UuidText::lower(row)}), 1);
    }

    void aDraftHeldFromBeforeItsUploadFollowsADeleteMadeSince()
    {
        // Ann's draft went up, her store was put back from a backup taken before that, and Bob
        // deleted the invoice meanwhile.
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        Invoice *invoice = draftRestoredFromBeforeItsUpload(*ann, *bob);
        const QUuid id = invoice->id();
        awaitBlocking(bob->sync->deleteInvoice(*bob->bySupabaseId(id)));

        // Numbered and uploaded, it is not written back: the delete holds here too.
        invoice->setInvoiceNumber(u"3"_s);
        ann->context().save(u"number"_s);
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        QCOMPARE(serverCount(u"invoices"_s, u"id = ?"_s, {UuidText::lower(id)}), 0);
        QVERIFY(!ann->context().find<Invoice>(id));
        QCOMPARE(ann->context().fetchCount<InvoiceLineItem>(), 0);
        // A new draft goes up as before.
        Invoice *next = draft(*ann, {{u"Next"_s, Decimal(5)}});
        awaitBlocking(ann->sync->pushLocalInvoice(*next));
        QCOMPARE(next->supabaseId(), next->id());
    }

    // Bob records a payment offline on an invoice Ann deletes meanwhile. The delete stands: back
    // online, the pass that would send the payment follows it instead, and nothing is left waiting
    // for a row that can take no payment.
    void aPaymentRecordedOfflineOnAnInvoiceDeletedElsewhereFollowsTheDelete()
    {
        auto ann = device(m_ann);
        Invoice *invoice = draft(*ann, {{u"Design"_s, Decimal(100)}});
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        const QUuid row = *invoice->supabaseId();
        auto bob = device(m_bob);
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        Invoice *copy = bob->bySupabaseId(row);
        QVERIFY(copy);

        bob->proxy.setOnline(false);
        InvoicePayment *payment = bob->context().insert(InvoicePayment::make({.invoiceId = copy->id(),
            .amount = dec("40"),
            .paidAt = QDateTime::currentDateTimeUtc(),
            .invoice = copy}));
        QVERIFY_THROWS_EXCEPTION(InvoiceSyncError, awaitBlocking(bob->sync->recordPayment(*payment, *copy)));
        QCOMPARE(bob->sync->pendingCount(), 1);
        awaitBlocking(ann->sync->deleteInvoice(*invoice));

        bob->proxy.setOnline(true);
        awaitBlocking(bob->sync->pushPending());
        QCOMPARE(bob->sync->pendingCount(), 0);
        QVERIFY(!bob->bySupabaseId(row));
        QCOMPARE(bob->context().fetchCount<InvoicePayment>(), 0);
        QCOMPARE(serverCount(u"invoices"_s, u"id = ?"_s, {UuidText::lower(row)}), 0);
    }

    // Ann's upload stopped after her invoice's row went up, before its last line; Bob deleted the
    // invoice meanwhile. The delete stands: her next pass follows it, the line it could never write
    // waits no more, and the time it billed is free again.
    void anUploadCutShortOnAnInvoiceDeletedElsewhereFollowsTheDelete()
    {
        auto ann = device(m_ann);
        TimeEntry *entry
            = ann->context().insert(TimeEntry::make({.startedAt = QDateTime::currentDateTimeUtc(),
                .billingStatusRaw = rawValue(BillingStatus::Invoiced),
                .userId = ann->userId,
                .workspaceId = m_workspace}));
        Invoice *invoice = draft(*ann, {{u"One"_s, Decimal(10)}, {u"Two"_s, Decimal(20)}});
        const QUuid id = invoice->id();
        InvoiceLineItem *second = invoice->lineItems().at(1);
        second->setTimeEntrySupabaseId(entry->id());
        ann->context().save(u"bill"_s);
        const QString elsewhere = m_backend->createWorkspace(m_bob, u"Elsewhere"_s);
        const QString blocker = UuidText::lower(QUuid::createUuid());
        auto &db = m_backend->backend().database();
        db.query(u"INSERT INTO invoices (id, workspace_id, client_id, created_at, updated_at)"
                 u" VALUES (?, ?, ?, '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')"_s,
            {blocker, elsewhere, UuidText::lower(m_client)});
        db.query(u"INSERT INTO invoice_line_items (id, invoice_id, description, quantity, rate, amount,"
                 u" created_at, updated_at)"
                 u" VALUES (?, ?, 'x', 1, 1, 1, '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')"_s,
            {UuidText::lower(second->id()), blocker});
        QVERIFY_THROWS_EXCEPTION(InvoiceSyncError, awaitBlocking(ann->sync->pushLocalInvoice(*invoice)));
        QVERIFY(invoice->supabaseId() && !second->supabaseId());
        QCOMPARE(ann->sync->pendingCount(), 1);

        auto bob = device(m_bob);
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        awaitBlocking(bob->sync->deleteInvoice(*bob->bySupabaseId(id)));
        db.query(u"DELETE FROM invoices WHERE id = ?"_s, {blocker});

        awaitBlocking(ann->sync->pushPending());
        QCOMPARE(ann->sync->pendingCount(), 0);
        QVERIFY(!ann->context().find<Invoice>(id));
        QCOMPARE(ann->context().fetchCount<InvoiceLineItem>(), 0);
        QCOMPARE(entry->billingStatus(), BillingStatus::Unbilled);
        QCOMPARE(serverCount(u"invoices"_s, u"id = ?"_s, {UuidText::lower(id)}), 0);
    }

    void aDraftHeldFromBeforeItsUploadAndNumberedHereTakesWhatTheServerHolds()
    {
        // Ann's draft went up, her store was put back from a backup taken before that, and Bob
        // numbered and sent the invoice meanwhile. Ann then numbers her stale copy: the row already
        // holds what Bob did, which her upload never saw, so Bob's number and status stand.
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        Invoice *invoice = draftRestoredFromBeforeItsUpload(*ann, *bob);
        const QUuid id = invoice->id();
        Invoice *theirs = bob->bySupabaseId(id);
        theirs->setInvoiceNumber(u"7"_s);
        theirs->setStatus(u"sent"_s);
        awaitBlocking(bob->sync->updateInvoice(*theirs));

        invoice->setInvoiceNumber(u"3"_s);
        invoice->setUpdatedAt(QDateTime::currentDateTimeUtc().addSecs(60));
        ann->context().save(u"number"_s);
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));

        QCOMPARE(invoice->invoiceNumber(), u"7"_s);
        QCOMPARE(invoice->status(), u"sent"_s);
        QVERIFY(!invoice->needsSync());
        QCOMPARE(serverCount(u"invoices"_s, u"id = ? AND invoice_number = '7' AND status = 'sent'"_s,
                     {UuidText::lower(id)}),
            1);
    }

    void aNumberedInvoiceWhoseFirstUploadWasNotSavedKeepsItsNumber()
    {
        // The row went up with its number; the store was put back from before the answer was saved.
        auto ann = device(m_ann);
        Invoice *invoice = draft(*ann, {{u"Work"_s, Decimal(100)}});
        invoice->setInvoiceNumber(u"4"_s);
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        restoreFromBeforeItsUpload(*ann, *invoice);

        awaitBlocking(ann->sync->pushPending());

        QCOMPARE(invoice->supabaseId(), invoice->id());
        QCOMPARE(invoice->invoiceNumber(), u"4"_s);
        QCOMPARE(serverCount(u"invoices"_s, u"workspace_id = ?"_s, {UuidText::lower(m_workspace)}), 1);
        QCOMPARE(serverCount(
                     u"invoices"_s, u"id = ? AND invoice_number = '4'"_s, {UuidText::lower(invoice->id())}),
            1);
    }

    void aLineDeletedSinceABackupIsNotWrittenBack_data()
    {
        QTest::addColumn<bool>("pulledFirst");
        QTest::newRow("pulled, then the pending pass") << true;
        QTest::newRow("uploaded straight") << false;
    }
    void aLineDeletedSinceABackupIsNotWrittenBack()
    {
        // Ann's invoice went up with two lines, her store was put back from a backup taken before
        // that, and Bob removed one line meanwhile, as the detail screen does.
        QFETCH(bool, pulledFirst);
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        Invoice *invoice = draft(*ann, {{u"Work"_s, Decimal(100)}, {u"Extra"_s, Decimal(20)}}, dec("0.1"));
        const QUuid id = invoice->id();
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        restoreFromBeforeItsUpload(*ann, *invoice);
        // The backup holds the lines as the sheet left them: waiting for their upload.
        for (InvoiceLineItem *line : invoice->lineItems())
            line->setNeedsSync(true);
        ann->context().save(u"pending lines"_s);
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        Invoice *theirs = bob->bySupabaseId(id);
        InvoiceLineItem *extra = theirs->lineItems().at(0)->lineItemDescription() == u"Extra"_s
            ? theirs->lineItems().at(0)
            : theirs->lineItems().at(1);
        awaitBlocking(bob->sync->removeLineItem(*extra));
        theirs->setSubtotal(Decimal(100));
        theirs->setTaxAmount(Decimal(10));
        theirs->setTotal(Decimal(110));
        awaitBlocking(bob->sync->updateInvoice(*theirs));

        if (pulledFirst) {
            awaitBlocking(ann->sync->fetchInvoices(m_workspace));
            awaitBlocking(ann->sync->pushPending());
        } else {
            awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        }

        // The delete holds on the server and here; the totals count the line that is left.
        const QString row = UuidText::lower(id);
        QCOMPARE(serverCount(u"invoice_line_items"_s, u"invoice_id = ?"_s, {row}), 1);
        QCOMPARE(
            serverCount(u"invoice_line_items"_s, u"invoice_id = ? AND description = 'Work'"_s, {row}), 1);
        QCOMPARE(serverCount(u"invoices"_s, u"id = ? AND total = 110"_s, {row}), 1);
        QCOMPARE(invoice->lineItems().size(), 1);
        QCOMPARE(invoice->lineItems().at(0)->lineItemDescription(), u"Work"_s);
        QCOMPARE(invoice->subtotal(), Decimal(100));
        QCOMPARE(invoice->total(), Decimal(110));
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        QCOMPARE(theirs->lineItems().size(), 1);
    }

    void aNumberGivenHereThatAnotherDeviceGaveFirstTakesTheNextFreeOne_data()
    {
        QTest::addColumn<int>("givenElsewhere");
        QTest::newRow("one number given elsewhere") << 1;
        // More than the pass tries: the numbers this store never heard of are skipped at once.
        QTest::newRow("four numbers given elsewhere") << 4;
    }
    void aNumberGivenHereThatAnotherDeviceGaveFirstTakesTheNextFreeOne()
    {
        // Ann numbered and sent her invoice while offline; Bob gave that number and more meanwhile.
        QFETCH(int, givenElsewhere);
        auto bob = device(m_bob);
        for (int number = 1; number <= givenElsewhere; ++number) {
            Invoice *bobs = draft(*bob, {{u"Design"_s, Decimal(100)}});
            bobs->setInvoiceNumber(QString::number(number));
            awaitBlocking(bob->sync->pushLocalInvoice(*bobs));
            QVERIFY(bobs->supabaseId());
        }
        auto ann = device(m_ann);
        Invoice *anns = draft(*ann, {{u"Hosting"_s, Decimal(20)}});
        anns->setInvoiceNumber(u"1"_s);
        anns->setStatus(rawValue(InvoiceStatus::Sent));
        ann->context().save(u"test numbered offline"_s);

        // The background pass, with no screen open: the invoice goes up under the next free number.
        awaitBlocking(ann->sync->pushPending());

        const QString next = QString::number(givenElsewhere + 1);
        QVERIFY(anns->supabaseId());
        QCOMPARE(anns->invoicePrefix() + anns->invoiceNumber(), u"INV-"_s + next);
        QCOMPARE(serverCount(u"invoices"_s, u"workspace_id = ? AND invoice_number = ?"_s,
                     {UuidText::lower(m_workspace), next}),
            1);
        QCOMPARE(
            serverCount(u"invoice_line_items"_s, u"invoice_id = ?"_s, {UuidText::lower(*anns->supabaseId())}),
            1);
    }

    void fetchReadsEveryLine()
    {
        auto ann = device(m_ann);
        Invoice *invoice = draft(*ann, {{u"Seed"_s, Decimal(1)}});
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        QJsonArray rows;
        for (int i = 0; i < 2500; ++i) {
            rows.append(QJsonObject {{u"invoice_id"_s, UuidText::lower(*invoice->supabaseId())},
                {u"description"_s, u"Line %1"_s.arg(i)}, {u"quantity"_s, 1}, {u"rate"_s, 2},
                {u"amount"_s, 2}});
        }
        QCOMPARE(
            m_backend->post(u"/rest/v1/invoice_line_items"_s, rows, LocalBackendFixture::accessToken(m_ann))
                .status,
            201);
        auto bob = device(m_bob);
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        QCOMPARE(bob->bySupabaseId(*invoice->supabaseId())->lineItems().size(), 2501);
        QCOMPARE(bob->context().fetchCount<InvoiceLineItem>(), 2501);
    }

    void fetchMergesFieldByField()
    {
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        Invoice *mine = draft(*ann, {{u"Work"_s, Decimal(100)}});
        awaitBlocking(ann->sync->pushLocalInvoice(*mine));
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        Invoice *theirs = bob->bySupabaseId(*mine->supabaseId());

        // Ann's notes stay local (not pushed); Bob sends the invoice meanwhile.
        mine->setNotes(u"Thanks!"_s);
        mine->setNeedsSync(true);
        mine->setUpdatedAt(QDateTime::currentDateTimeUtc());
        ann->context().save(u"edit"_s);
        theirs->setStatus(u"sent"_s);
        awaitBlocking(bob->sync->updateInvoice(*theirs));

        awaitBlocking(ann->sync->fetchInvoices(m_workspace));
        QCOMPARE(mine->status(), u"sent"_s);
        QCOMPARE(mine->notes(), u"Thanks!"_s);
        QVERIFY(mine->needsSync());
        awaitBlocking(ann->sync->pushPending());
        QVERIFY(!mine->needsSync());
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        QCOMPARE(theirs->notes(), u"Thanks!"_s);
        QCOMPARE(theirs->status(), u"sent"_s);
    }

    void theLaterOfTwoOfflineEditsWins_data()
    {
        QTest::addColumn<qint64>("serverAheadMs");
        QTest::addColumn<bool>("laterFirst");
        QTest::addColumn<bool>("readsFirst");
        QTest::newRow("clocks in step, the earlier edit back first") << qint64(0) << false << true;
        QTest::newRow("clocks in step, the later edit back first") << qint64(0) << true << true;
        QTest::newRow("devices 10 min ahead, the later edit back first") << qint64(-600000) << true << true;
        QTest::newRow("devices 10 min ahead, the earlier edit back first")
            << qint64(-600000) << false << true;
        QTest::newRow("devices 10 min behind, the earlier edit back first")
            << qint64(600000) << false << true;
        QTest::newRow("devices 10 min behind, the later edit back first") << qint64(600000) << true << true;
        // The second writes before it reads: its write is refused over the moved row and merges it.
        QTest::newRow("the later edit written straight over the earlier") << qint64(0) << false << false;
        QTest::newRow("the earlier edit written straight over the later") << qint64(0) << true << false;
        QTest::newRow("devices behind, the earlier edit written straight") << qint64(600000) << true << false;
    }
    void theLaterOfTwoOfflineEditsWins()
    {
        // The draft was made a minute ago; both devices change its notes offline, Bob two seconds after
        // Ann; the second back reads what came back before it writes, or writes straight. Bob's later note
        // ends everywhere, whoever reconnects first and whichever way the clocks are apart.
        QFETCH(qint64, serverAheadMs);
        QFETCH(bool, laterFirst);
        QFETCH(bool, readsFirst);
        localbackend::ServerClock::setOffsetMs(serverAheadMs);
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        Invoice *mine = draft(*ann, {{u"Work"_s, Decimal(100)}}, {}, now.addSecs(-60));
        awaitBlocking(ann->sync->pushLocalInvoice(*mine));
        const QUuid row = *mine->supabaseId();
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        Invoice *theirs = bob->bySupabaseId(row);
        ann->proxy.setOnline(false);
        bob->proxy.setOnline(false);
        const auto edit = [](InvoiceDevice &d, Invoice &invoice, const QString &notes, const QDateTime &at) {
            invoice.setNotes(notes);
            invoice.setNeedsSync(true);
            invoice.setUpdatedAt(at);
            d.context().save(u"offline edit"_s);
        };
        edit(*ann, *mine, u"Earlier"_s, now.addSecs(-5));
        edit(*bob, *theirs, u"Later"_s, now.addSecs(-3));

        InvoiceDevice &first = laterFirst ? *bob : *ann;
        InvoiceDevice &second = laterFirst ? *ann : *bob;
        first.proxy.setOnline(true);
        awaitBlocking(first.sync->pushPending());
        second.proxy.setOnline(true);
        if (readsFirst)
            awaitBlocking(second.sync->fetchInvoices(m_workspace));
        awaitBlocking(second.sync->pushPending());
        awaitBlocking(first.sync->fetchInvoices(m_workspace));

        QCOMPARE(serverCount(u"invoices"_s, u"id = ? AND notes = 'Later'"_s, {UuidText::lower(row)}), 1);
        QCOMPARE(mine->notes(), std::optional(u"Later"_s));
        QCOMPARE(theirs->notes(), std::optional(u"Later"_s));
        QVERIFY(!mine->needsSync() && !theirs->needsSync());
    }

    void eachFieldKeepsItsOwnLaterChange_data()
    {
        QTest::addColumn<bool>("onALine");
        QTest::addColumn<bool>("annBackFirst");
        QTest::addRow("invoice, Ann back first") << false << true;
        QTest::addRow("invoice, Bob back first") << false << false;
        QTest::addRow("line, Ann back first") << true << true;
        QTest::addRow("line, Bob back first") << true << false;
    }
    void eachFieldKeepsItsOwnLaterChange()
    {
        // Offline on both devices: Ann moves the due date (or the line's rate) three minutes ago, Bob
        // two minutes ago, and Ann changes the notes (the line's text) a minute ago. Bob's later date
        // and Ann's later text both stand, whoever is back first: Ann's latest edit does not date her
        // older change of the other field.
        QFETCH(bool, onALine);
        QFETCH(bool, annBackFirst);
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        Invoice *mine = draft(*ann, {{u"Work"_s, Decimal(100)}}, {}, now.addSecs(-600));
        awaitBlocking(ann->sync->pushLocalInvoice(*mine));
        const QUuid row = *mine->supabaseId();
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        Invoice *theirs = bob->bySupabaseId(row);
        QVERIFY(theirs && theirs->lineItems().size() == 1);
        ann->proxy.setOnline(false);
        bob->proxy.setOnline(false);

        const QDateTime annDue = now.addDays(14);
        const QDateTime bobDue = now.addDays(21);
        const auto edit = [&](InvoiceDevice &d, Invoice &invoice, qint64 agoSeconds, int which) {
            InvoiceLineItem &line = *invoice.lineItems().at(0);
            if (!onALine && which == 0)
                invoice.setDueAt(annDue);
            else if (!onALine && which == 1)
                invoice.setDueAt(bobDue);
            else if (!onALine)
                invoice.setNotes(u"Thanks, Ann"_s);
            else if (which == 0)
                line.setRate(Decimal(120));
            else if (which == 1)
                line.setRate(Decimal(110));
            else
                line.setLineItemDescription(u"Work, second round"_s);
            const auto dated = [&](auto &record) {
                record.setNeedsSync(true);
                record.setUpdatedAt(now.addSecs(-agoSeconds));
            };
            if (onALine)
                dated(line);
            else
                dated(invoice);
            d.context().save(u"offline edit"_s);
        };
        edit(*ann, *mine, 180, 0);
        edit(*bob, *theirs, 120, 1);
        edit(*ann, *mine, 60, 2);

        InvoiceDevice &first = annBackFirst ? *ann : *bob;
        InvoiceDevice &second = annBackFirst ? *bob : *ann;
        first.proxy.setOnline(true);
        awaitBlocking(first.sync->pushPending());
        second.proxy.setOnline(true);
        awaitBlocking(second.sync->pushPending());
        awaitBlocking(first.sync->fetchInvoices(m_workspace));
        awaitBlocking(second.sync->fetchInvoices(m_workspace));

        for (Invoice *invoice : {mine, theirs}) {
            if (onALine) {
                const InvoiceLineItem *line = invoice->lineItems().at(0);
                QCOMPARE(line->rate(), Decimal(110));
                QCOMPARE(line->lineItemDescription(), u"Work, second round"_s);
                QVERIFY(!line->needsSync());
            } else {
                QCOMPARE(invoice->dueAt().toMSecsSinceEpoch(), bobDue.toMSecsSinceEpoch());
                QCOMPARE(invoice->notes(), std::optional(u"Thanks, Ann"_s));
            }
            QVERIFY(!invoice->needsSync());
        }
        const QString where = onALine
            ? u"invoice_id = ? AND rate = 110 AND description = 'Work, second round'"_s
            : u"id = ? AND notes = 'Thanks, Ann'"_s;
        QCOMPARE(
            serverCount(onALine ? u"invoice_line_items"_s : u"invoices"_s, where, {UuidText::lower(row)}), 1);
    }

    void lineChangesOfAnUploadedInvoiceReachTheBackend()
    {
        auto ann = device(m_ann);
        Invoice *invoice = draft(*ann, {{u"Work"_s, Decimal(100)}});
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        ann->context().insert(InvoiceLineItem::make({.invoiceId = invoice->id(),
            .lineItemDescription = u"Extra"_s,
            .quantity = Decimal(2),
            .rate = Decimal(25),
            .amount = Decimal(50),
            .invoice = invoice}));
        InvoiceLineItem *first = invoice->lineItems().at(0);
        first->setLineItemDescription(u"Work, revised"_s);
        first->setNeedsSync(true);
        invoice->setTotal(Decimal(150));
        ann->context().save(u"edit"_s);
        awaitBlocking(ann->sync->updateInvoice(*invoice));

        auto bob = device(m_bob);
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        Invoice *copy = bob->bySupabaseId(*invoice->supabaseId());
        QCOMPARE(copy->lineItems().size(), 2);
        QStringList descriptions;
        for (const InvoiceLineItem *line : copy->lineItems())
            descriptions.append(line->lineItemDescription());
        descriptions.sort();
        QCOMPARE(descriptions, (QStringList {u"Extra"_s, u"Work, revised"_s}));
        QCOMPARE(copy->total(), Decimal(150));
    }

    void deleteWaitsForTheServerAndStays()
    {
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        Invoice *invoice = draft(*ann, {{u"Work"_s, Decimal(100)}});
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        const QUuid row = *invoice->supabaseId();
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        QVERIFY(bob->bySupabaseId(row));

        // Offline: gone here at once, remembered until the server confirms.
        ann->proxy.setOnline(false);
        QVERIFY_THROWS_EXCEPTION(InvoiceSyncError, awaitBlocking(ann->sync->deleteInvoice(*invoice)));
        QCOMPARE(ann->context().fetchCount<Invoice>(), 0);
        QCOMPARE(ann->context().fetchCount<InvoiceLineItem>(), 0);
        QVERIFY(ann->context().find<SyncTombstone>(row));
        QCOMPARE(serverCount(u"invoices"_s, u"id = ?"_s, {UuidText::lower(row)}), 1);

        // A pull meanwhile does not bring it back.
        ann->proxy.setOnline(true);
        awaitBlocking(ann->sync->fetchInvoices(m_workspace));
        QCOMPARE(ann->context().fetchCount<Invoice>(), 0);

        awaitBlocking(ann->sync->pushPending());
        QVERIFY(!ann->context().find<SyncTombstone>(row));
        QCOMPARE(serverCount(u"invoices"_s, u"id = ?"_s, {UuidText::lower(row)}), 0);
        QCOMPARE(serverCount(u"invoice_line_items"_s, u"invoice_id = ?"_s, {UuidText::lower(row)}), 0);

        // The other device drops it on its next complete pull; one with its own changes keeps it.
        auto carol = device(m_bob);
        Invoice *kept = draft(*carol, {{u"Local"_s, Decimal(5)}});
        awaitBlocking(bob->sync->fetchInvoices(m_workspace));
        QVERIFY(!bob->bySupabaseId(row));
        awaitBlocking(carol->sync->fetchInvoices(m_workspace));
        QVERIFY(carol->context().find<Invoice>(kept->id()));
    }

    void aPullKeepsWhatCameToAgreeWithTheServerWhileItRead()
    {
        auto bob = device(m_bob);
        Invoice *before = draft(*bob, {{u"Known"_s, Decimal(10)}});
        awaitBlocking(bob->sync->pushLocalInvoice(*before));
        const QUuid gone = *before->supabaseId();
        m_backend->backend().database().query(
            u"DELETE FROM invoices WHERE id = ?"_s, {UuidText::lower(gone)});

        // The pull starts; an upload is acknowledged before its rows arrive, which were read first
        // and cannot name it.
        QCoro::Task<> pull = bob->sync->fetchInvoices(m_workspace);
        Invoice *during = draft(*bob, {{u"Work"_s, Decimal(100)}});
        const QUuid row = QUuid::createUuid();
        during->setSupabaseId(row);
        during->setNeedsSync(false);
        for (InvoiceLineItem *line : during->lineItems()) {
            line->setSupabaseId(QUuid::createUuid());
            line->setNeedsSync(false);
        }
        bob->context().save(u"acknowledged"_s);
        awaitBlocking(std::move(pull));

        QVERIFY(bob->bySupabaseId(row));
        QCOMPARE(bob->bySupabaseId(row)->lineItems().size(), 1);
        // What agreed with the server before the read and is gone from it goes here too.
        QVERIFY(!bob->bySupabaseId(gone));
    }

    void invoiceKeepsItsWorkspace()
    {
        auto ann = device(m_ann);
        Invoice *invoice = draft(*ann, {{u"Work"_s, Decimal(100)}});
        const QUuid other = QUuid::fromString(m_backend->createWorkspace(m_ann, u"Other"_s));
        ann->sync->setSessionScope(SessionScope(ann->userId, other));
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice, other));
        QCOMPARE(serverCount(u"invoices"_s, u"id = ? AND workspace_id = ?"_s,
                     {UuidText::lower(*invoice->supabaseId()), UuidText::lower(m_workspace)}),
            1);
    }

    void membersSeeNoInvoices()
    {
        auto ann = device(m_ann);
        awaitBlocking(ann->sync->pushLocalInvoice(*draft(*ann, {{u"Work"_s, Decimal(100)}})));
        const QJsonObject carol = m_backend->signUp(u"carol@example.com"_s);
        m_backend->join(m_ann, UuidText::lower(m_workspace), carol);
        auto member = device(carol);
        awaitBlocking(member->sync->fetchInvoices(m_workspace));
        QCOMPARE(member->context().fetchCount<Invoice>(), 0);
    }

    void settingsSyncFieldByField()
    {
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        // Neither side has a row: local defaults, nothing written.
        WorkspaceInvoiceSettings *mine = awaitBlocking(ann->settings->fetchSettings(m_workspace));
        QVERIFY(mine);
        QCOMPARE(mine->defaultCurrency(), u"USD"_s);
        QCOMPARE(serverCount(u"workspace_invoice_settings"_s, u"1"_s, {}), 0);

        mine->setCompanyName(u"Studio Ltd"_s);
        mine->setDefaultCurrency(u"EUR"_s);
        awaitBlocking(ann->settings->updateSettings(*mine));
        QVERIFY(!mine->needsSync());

        WorkspaceInvoiceSettings *theirs = awaitBlocking(bob->settings->fetchSettings(m_workspace));
        QCOMPARE(theirs->companyName(), u"Studio Ltd"_s);
        // Bob empties the name; Ann changes the prefix. Both stand.
        theirs->setCompanyName(QString());
        awaitBlocking(bob->settings->updateSettings(*theirs));
        mine->setInvoicePrefix(u"F-"_s);
        awaitBlocking(ann->settings->updateSettings(*mine));
        QCOMPARE(mine->companyName(), QString());
        awaitBlocking(bob->settings->fetchSettings(m_workspace));
        QCOMPARE(theirs->invoicePrefix(), u"F-"_s);
        QCOMPARE(theirs->companyName(), QString());
        QCOMPARE(theirs->defaultCurrency(), u"EUR"_s);

        // The onboarding connects the payments account; a device that read the settings before it
        // writes its own change over that row and keeps the account.
        m_backend->backend().database().query(
            u"UPDATE workspace_invoice_settings SET stripe_connected_account_id = 'acct_local_1', updated_at = now()"_s);
        mine->setTaxRate(dec("0.2"));
        awaitBlocking(ann->settings->updateSettings(*mine));
        QCOMPARE(mine->stripeConnectedAccountId(), std::optional(u"acct_local_1"_s));
        QCOMPARE(serverCount(u"workspace_invoice_settings"_s,
                     u"stripe_connected_account_id = 'acct_local_1' AND tax_rate = 0.2"_s, {}),
            1);

        // Offline: the change stays pending and goes with the next write.
        mine->setBankDetails(u"IBAN 1"_s);
        ann->proxy.setOnline(false);
        QVERIFY_THROWS_EXCEPTION(InvoiceSyncError, awaitBlocking(ann->settings->updateSettings(*mine)));
        QVERIFY(mine->needsSync());
        ann->proxy.setOnline(true);
        awaitBlocking(ann->settings->fetchSettings(m_workspace));
        QVERIFY(!mine->needsSync());
        awaitBlocking(bob->settings->fetchSettings(m_workspace));
        QCOMPARE(theirs->bankDetails(), u"IBAN 1"_s);
    }

    // A device relaunched with its clock 501 s behind the server's, which has not heard from the
    // server since: the settings' first row is dated on the server's clock, or an earlier change
    // made elsewhere would beat the one made here.
    void settingsFirstWrittenBeforeAnyAnswerAreDatedOnTheServersClock()
    {
        auto ann = device(m_ann);
        const QDateTime serverNow = QDateTime::currentDateTimeUtc();
        ManualClock clock(serverNow.addSecs(-501));
        ann->settings->setClock(&clock);
        WorkspaceInvoiceSettings *mine
            = ann->context().insert(WorkspaceInvoiceSettings::make({.workspaceId = m_workspace,
                .companyName = u"Studio Ltd"_s,
                .updatedAt = clock.now().addSecs(-60),
                .needsSync = true}));
        ann->context().save(u"settings editor"_s);
        awaitBlocking(ann->settings->updateSettings(*mine));

        const QJsonArray rows = m_backend
                                    ->get(u"/rest/v1/workspace_invoice_settings?select=*&workspace_id=eq."_s
                                            + UuidText::lower(m_workspace),
                                        LocalBackendFixture::accessToken(m_ann))
                                    .array();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()[u"company_name"_s].toString(), u"Studio Ltd"_s);
        const std::optional<QDateTime> changedAt = Iso8601::parse(rows.first()[u"changed_at"_s].toString());
        QVERIFY(changedAt);
        QVERIFY2(qAbs(changedAt->secsTo(serverNow.addSecs(-60))) <= 2,
            qPrintable(Iso8601::withMilliseconds(*changedAt)));
    }

    // The same for a payment recorded right after a relaunch, as the device's first request.
    void aPaymentFirstSentAfterALaunchIsDatedOnTheServersClock()
    {
        auto ann = device(m_ann);
        Invoice *invoice = draft(*ann, {{u"Design"_s, Decimal(100)}});
        awaitBlocking(ann->sync->pushLocalInvoice(*invoice));
        launch(*ann, m_ann);
        const QDateTime serverNow = QDateTime::currentDateTimeUtc();
        ManualClock clock(serverNow.addSecs(-501));
        ann->sync->setClock(&clock);
        InvoicePayment *payment = ann->context().insert(InvoicePayment::make({.invoiceId = invoice->id(),
            .amount = dec("40"),
            .paidAt = serverNow,
            .invoice = invoice,
            .updatedAt = clock.now().addSecs(-60)}));
        awaitBlocking(ann->sync->recordPayment(*payment, *invoice));

        const QJsonArray rows
            = m_backend
                  ->get(u"/rest/v1/invoice_payments?select=*&id=eq."_s + UuidText::lower(payment->id()),
                      LocalBackendFixture::accessToken(m_ann))
                  .array();
        QCOMPARE(rows.size(), 1);
        const std::optional<QDateTime> changedAt = Iso8601::parse(rows.first()[u"changed_at"_s].toString());
        QVERIFY(changedAt);
        QVERIFY2(qAbs(changedAt->secsTo(serverNow.addSecs(-60))) <= 2,
            qPrintable(Iso8601::withMilliseconds(*changedAt)));
        QVERIFY(!payment->needsSync());
    }

    void settingsHeldBeforeAnyRowTakeTheRowWrittenElsewhere_data()
    {
        QTest::addColumn<bool>("taxChangedHere");
        QTest::newRow("the defaults untouched") << false;
        QTest::newRow("the tax rate changed here offline") << true;
    }
    void settingsHeldBeforeAnyRowTakeTheRowWrittenElsewhere()
    {
        // Ann holds the defaults of a workspace without a row; Bob writes the first row. Ann's
        // defaults are no change of hers: they must not go over Bob's values.
        QFETCH(bool, taxChangedHere);
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        WorkspaceInvoiceSettings *mine = awaitBlocking(ann->settings->fetchSettings(m_workspace));
        if (taxChangedHere) {
            mine->setTaxRate(dec("0.2"));
            mine->setNeedsSync(true);
            mine->setUpdatedAt(QDateTime::currentDateTimeUtc().addSecs(-60));
            ann->context().save(u"offline"_s);
        }
        WorkspaceInvoiceSettings *theirs = awaitBlocking(bob->settings->fetchSettings(m_workspace));
        theirs->setCompanyName(u"Studio Ltd"_s);
        theirs->setBankDetails(u"IBAN 1"_s);
        awaitBlocking(bob->settings->updateSettings(*theirs));

        if (taxChangedHere)
            awaitBlocking(ann->settings->pushPending());
        awaitBlocking(ann->settings->fetchSettings(m_workspace));
        const QString taxRate = taxChangedHere ? u"0.2"_s : u"0"_s;
        QCOMPARE(
            serverCount(u"workspace_invoice_settings"_s,
                u"company_name = 'Studio Ltd' AND bank_details = 'IBAN 1' AND tax_rate = "_s + taxRate, {}),
            1);
        QCOMPARE(mine->companyName(), u"Studio Ltd"_s);
        QCOMPARE(mine->bankDetails(), u"IBAN 1"_s);
        QCOMPARE(mine->taxRate(), dec(taxChangedHere ? "0.2" : "0"));
        QVERIFY(!mine->needsSync());
    }

    void settingsKeepTheLaterOfTwoOfflineEdits_data()
    {
        QTest::addColumn<bool>("laterFirst");
        QTest::newRow("the later edit back first") << true;
        QTest::newRow("the earlier edit back first") << false;
    }
    void settingsKeepTheLaterOfTwoOfflineEdits()
    {
        // Both devices change the prefix offline, Bob two seconds after Ann, and write when back.
        QFETCH(bool, laterFirst);
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        WorkspaceInvoiceSettings *mine = awaitBlocking(ann->settings->fetchSettings(m_workspace));
        // Set up a minute ago.
        mine->setCompanyName(u"Studio Ltd"_s);
        mine->setNeedsSync(true);
        mine->setUpdatedAt(QDateTime::currentDateTimeUtc().addSecs(-60));
        awaitBlocking(ann->settings->updateSettings(*mine));
        WorkspaceInvoiceSettings *theirs = awaitBlocking(bob->settings->fetchSettings(m_workspace));
        ann->proxy.setOnline(false);
        bob->proxy.setOnline(false);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        mine->setInvoicePrefix(u"ANN-"_s);
        mine->setNeedsSync(true);
        mine->setUpdatedAt(now.addSecs(-5));
        theirs->setInvoicePrefix(u"BOB-"_s);
        theirs->setNeedsSync(true);
        theirs->setUpdatedAt(now.addSecs(-3));
        ann->context().save(u"offline"_s);
        bob->context().save(u"offline"_s);

        InvoiceDevice &first = laterFirst ? *bob : *ann;
        InvoiceDevice &second = laterFirst ? *ann : *bob;
        for (InvoiceDevice *d : {&first, &second}) {
            d->proxy.setOnline(true);
            WorkspaceInvoiceSettings *held
                = WorkspaceInvoiceSettings::forWorkspace(d->context(), m_workspace);
            awaitBlocking(d->settings->updateSettings(*held));
        }
        awaitBlocking(first.settings->fetchSettings(m_workspace));
        QCOMPARE(serverCount(u"workspace_invoice_settings"_s, u"invoice_prefix = 'BOB-'"_s, {}), 1);
        QCOMPARE(mine->invoicePrefix(), u"BOB-"_s);
        QCOMPARE(theirs->invoicePrefix(), u"BOB-"_s);
        QCOMPARE(theirs->companyName(), u"Studio Ltd"_s);
        QVERIFY(!mine->needsSync() && !theirs->needsSync());
    }

    void settingsKeepEachFieldsOwnLaterChange_data()
    {
        QTest::addColumn<bool>("annBackFirst");
        QTest::newRow("Ann back first") << true;
        QTest::newRow("Bob back first") << false;
    }
    void settingsKeepEachFieldsOwnLaterChange()
    {
        // Offline: Ann changes the prefix three minutes ago, Bob two minutes ago, and Ann the company
        // name a minute ago. Bob's prefix and Ann's name both stand, whoever writes first.
        QFETCH(bool, annBackFirst);
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        WorkspaceInvoiceSettings *mine = awaitBlocking(ann->settings->fetchSettings(m_workspace));
        mine->setCompanyName(u"Studio"_s);
        mine->setNeedsSync(true);
        mine->setUpdatedAt(now.addSecs(-600));
        awaitBlocking(ann->settings->updateSettings(*mine));
        WorkspaceInvoiceSettings *theirs = awaitBlocking(bob->settings->fetchSettings(m_workspace));
        ann->proxy.setOnline(false);
        bob->proxy.setOnline(false);
        const auto edit = [&](InvoiceDevice &d, WorkspaceInvoiceSettings &settings, qint64 agoSeconds,
                              const std::function<void(WorkspaceInvoiceSettings &)> &change) {
            change(settings);
            settings.setNeedsSync(true);
            settings.setUpdatedAt(now.addSecs(-agoSeconds));
            d.context().save(u"offline"_s);
        };
        edit(*ann, *mine, 180, [](WorkspaceInvoiceSettings &s) { s.setInvoicePrefix(u"ANN-"_s); });
        edit(*bob, *theirs, 120, [](WorkspaceInvoiceSettings &s) { s.setInvoicePrefix(u"BOB-"_s); });
        edit(*ann, *mine, 60, [](WorkspaceInvoiceSettings &s) { s.setCompanyName(u"Studio Ltd"_s); });

        InvoiceDevice &first = annBackFirst ? *ann : *bob;
        InvoiceDevice &second = annBackFirst ? *bob : *ann;
        for (InvoiceDevice *d : {&first, &second}) {
            d->proxy.setOnline(true);
            awaitBlocking(d->settings->pushPending());
        }
        awaitBlocking(first.settings->fetchSettings(m_workspace));
        QCOMPARE(serverCount(u"workspace_invoice_settings"_s,
                     u"invoice_prefix = 'BOB-' AND company_name = 'Studio Ltd'"_s, {}),
            1);
        for (const WorkspaceInvoiceSettings *settings : {mine, theirs}) {
            QCOMPARE(settings->invoicePrefix(), u"BOB-"_s);
            QCOMPARE(settings->companyName(), u"Studio Ltd"_s);
            QVERIFY(!settings->needsSync());
        }
    }

    // A read asked for while a write is out (a realtime notice of another device's change) is made
    // once the write ends: the write's own answer predates that change.
    void aReadAskedForDuringAWriteIsMadeWhenItEnds()
    {
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        WorkspaceInvoiceSettings *mine = awaitBlocking(ann->settings->fetchSettings(m_workspace));
        mine->setCompanyName(u"Studio"_s);
        awaitBlocking(ann->settings->updateSettings(*mine));
        WorkspaceInvoiceSettings *theirs = awaitBlocking(bob->settings->fetchSettings(m_workspace));

        ann->proxy.holdNextAnswerTo("workspace_invoice_settings");
        mine->setInvoicePrefix(u"F-"_s);
        auto writing = ann->settings->updateSettings(*mine);
        QTRY_VERIFY(ann->proxy.holdsAnAnswer());
        theirs->setBankDetails(u"IBAN 2"_s);
        awaitBlocking(bob->settings->updateSettings(*theirs));
        QCOMPARE(serverCount(u"workspace_invoice_settings"_s,
                     u"invoice_prefix = 'F-' AND bank_details = 'IBAN 2'"_s, {}),
            1);
        awaitBlocking(ann->settings->fetchSettings(m_workspace));
        ann->proxy.releaseHeldAnswers();
        awaitBlocking(std::move(writing));

        QCOMPARE(mine->bankDetails(), u"IBAN 2"_s);
        QCOMPARE(mine->invoicePrefix(), u"F-"_s);
        QVERIFY(!mine->needsSync());
    }

    // The follower reads the settings once its realtime join holds, however the first join failed.
    void aFollowerWhoseJoinFailedReadsTheSettingsOnceItJoins_data()
    {
        QTest::addColumn<bool>("socketStaysUp");
        QTest::addRow("offline at its hand-over") << false;
        // The socket is up when the follower gives up (it came up during the last attempt, or the
        // server was slow): no new connection comes to wait for.
        QTest::addRow("join unanswered on an open socket") << true;
    }
    void aFollowerWhoseJoinFailedReadsTheSettingsOnceItJoins()
    {
        QFETCH(bool, socketStaysUp);
        auto ann = device(m_ann);
        auto bob = device(m_bob);
        WorkspaceInvoiceSettings *theirs = awaitBlocking(bob->settings->fetchSettings(m_workspace));
        RealtimeClient &realtime = ann->client->realtime();
        if (socketStaysUp) {
            realtime.ensureConnected();
            QTRY_VERIFY(realtime.isConnected());
            ann->proxy.holdWebSocketAnswers();
        } else {
            ann->proxy.setOnline(false);
        }
        InvoiceSettingsFollower follower(*ann->client, *ann->settings);
        follower.follow(SessionScope(ann->userId, m_workspace));
        if (socketStaysUp) {
            QTRY_VERIFY(realtime.channels().size() == 1
                && realtime.channels().first()->state() == RealtimeChannel::State::Errored);
            ann->proxy.releaseHeldAnswers();
            QVERIFY(realtime.isConnected());
        }
        theirs->setCompanyName(u"Studio Ltd"_s);
        awaitBlocking(bob->settings->updateSettings(*theirs));
        ann->proxy.setOnline(true);
        const auto company = [&] {
            const WorkspaceInvoiceSettings *mine
                = WorkspaceInvoiceSettings::forWorkspace(ann->context(), m_workspace);
            return mine ? mine->companyName() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(company(), u"Studio Ltd"_s, 20000);
    }

    void reminderLogReadsNewestFirst()
    {
        auto ann = device(m_ann);
        Invoice *first = draft(*ann, {{u"A"_s, Decimal(1)}});
        Invoice *second = draft(*ann, {{u"B"_s, Decimal(2)}});
        awaitBlocking(ann->sync->pushLocalInvoice(*first));
        awaitBlocking(ann->sync->pushLocalInvoice(*second));
        const auto remind = [&](const Invoice *invoice, int day, const QVariant &message) {
            m_backend->backend().database().query(
                u"INSERT INTO invoice_reminders (id, invoice_id, workspace_id, client_id, sent_at, "
                u"recipient_email,"
                u" message_id, days_past_due, created_at) VALUES (?, ?, ?, ?, ?, 'pay@client.test', ?, ?, ?)"_s,
                {UuidText::lower(QUuid::createUuid()), UuidText::lower(*invoice->supabaseId()),
                    UuidText::lower(m_workspace), UuidText::lower(m_client),
                    u"2026-12-%1T09:00:00+00:00"_s.arg(day, 2, 10, QChar(u'0')), message, day,
                    u"2026-12-01T09:00:00+00:00"_s});
        };
        remind(first, 1, u"m1"_s);
        remind(first, 3, QVariant());
        remind(first, 2, u"m2"_s);
        remind(second, 4, u"m4"_s);

        InvoiceReminderLogService log(*ann->client);
        const auto both
            = awaitBlocking(log.fetchRemindersForInvoices({*first->supabaseId(), *second->supabaseId()}, 2));
        QCOMPARE(both.size(), 2);
        QCOMPARE(both.at(0).daysPastDue, 4);
        QCOMPARE(both.at(1).daysPastDue, 3);
        QVERIFY(!both.at(1).messageId);
        const auto ofFirst = awaitBlocking(log.fetchRemindersForInvoice(*first->supabaseId(), 25));
        QCOMPARE(ofFirst.size(), 3);
        QCOMPARE(ofFirst.at(2).sentAt, QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
        QCOMPARE(awaitBlocking(log.fetchRemindersForClient(m_client, 50)).size(), 4);
        // No ids, no request: it answers offline too.
        ann->proxy.setOnline(false);
        QVERIFY(awaitBlocking(log.fetchRemindersForInvoices({}, 50)).isEmpty());
    }

    void logoIsReadOnlyFromTheLogoFolder()
    {
        QTemporaryDir folder;
        QFile logo(folder.filePath(u"logo.png"_s));
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.write("png");
        logo.close();
        const QString inside = logo.fileName();
        QCOMPARE(WorkspaceInvoiceSettings::logoPathWithin(inside, folder.path()),
            std::optional(QFileInfo(inside).canonicalFilePath()));
        for (const QString &path : {u"/etc/passwd"_s, folder.path() + u"/../../etc/passwd"_s,
                 folder.filePath(u"missing.png"_s), QString()})
            QVERIFY2(!WorkspaceInvoiceSettings::logoPathWithin(path, folder.path()), qPrintable(path));
    }
};

QTEST_GUILESS_MAIN(InvoiceSyncTest)
#include "tst_invoicesync.moc"
