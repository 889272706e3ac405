// The billing of time through the time-entry sync: a draft marks its entries invoiced here, the marks
// go up with the entries' own uploads (a pull meanwhile keeps them), the invoice's upload sets their
// invoice id, paid and unbilled follow; an upload another device read before the billing is refused
// and merges first, so nobody's device takes the mark back.
#include "ProxiedDevice.h"

#include "invoices/NewInvoiceSave.h"
#include "localbackend/ServerClock.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/UuidText.h"
#include "sync/invoices/InvoiceBilling.h"
#include "sync/invoices/InvoiceMerge.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/timeentries/RemoteTimeEntryChange.h"
#include "timer/TimeEntryWriter.h"

using namespace Qt::StringLiterals;

namespace {

/// What happens elsewhere just before the invoice sync sends the time's marks.
using BeforeEntryUpload = std::function<QCoro::Task<>()>;

/// The program's wiring: the invoice sync over the device's engine.
std::unique_ptr<InvoiceSyncService> invoiceSyncOf(ProxiedDevice &device, const QUuid &user,
    const QUuid &workspace, BeforeEntryUpload before = {}, SupabaseClient *client = nullptr)
{
    auto sync = std::make_unique<InvoiceSyncService>(client ? *client : *device.client, device.f.context());
    sync->setSessionScope(SessionScope(user, workspace));
    sync->setClock(&device.f.clock);
    TimerEngine *engine = &device.engine();
    InvoiceTimeEntryLink link;
    link.uploadPendingEntries = [engine, before]() -> QCoro::Task<> {
        if (before)
            co_await before();
        co_await engine->pushUnsyncedEntries(100);
    };
    link.mergeEntryRow = [engine](QJsonObject row) -> QCoro::Task<> {
        co_await engine->applyRemoteChange(RemoteTimeEntryChange::upsert(RemoteTimeEntryRow::fromJson(row)));
    };
    sync->setTimeEntryLink(std::move(link));
    return sync;
}

/// A billing state chosen by hand on the device at `at` (not billable goes with its own status), saved.
void chooseBilling(ProxiedDevice &device, TimeEntry &entry, BillingStatus status, const QDateTime &at)
{
    entry.setBillingStatus(status);
    if (status == BillingStatus::NonBillable)
        entry.setBillable(false);
    entry.setUpdatedAt(at);
    entry.setNeedsSync(true);
    device.f.context().save(u"edit"_s);
}

/// When another device marks the time of a deleted invoice paid with a payment of it.
enum class PaidWhen { BeforeTheMark, AfterTheMark, AfterTheMarkWentUp };

/// The desk's invoice sync, and a second device of the same person with its own. In this order so
/// that each sync is destroyed before the device it works on.
struct TwoDevices {
    std::unique_ptr<InvoiceSyncService> invoices;
    std::unique_ptr<ProxiedDevice> laptop;
    std::unique_ptr<InvoiceSyncService> laptopInvoices;
};

/// Whether the laptop stays online once it has caught up.
enum class Laptop { Online, Offline };

/// An invoice the desk wrote, and a second device of the same person that pulled it.
struct WrittenInvoice : TwoDevices {
    Invoice *invoice = nullptr;
    QUuid row;
    /// The laptop's copy of the invoice.
    Invoice *copy = nullptr;
};

} // namespace

class InvoiceBillingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_laptop;
    std::unique_ptr<ProxiedDevice> m_desk;
    QUuid m_user;
    QUuid m_workspace;

    TimerEngine &engine() { return m_desk->engine(); }

    QJsonObject serverRow(const QUuid &id)
    {
        const QJsonArray rows = awaitBlocking(m_laptop.client->from(u"time_entries"_s)
                                                  .select(u"id,billing_status,is_billable,invoice_id,note"_s)
                                                  .eq(u"id"_s, id)
                                                  .executeArray());
        return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
    }

    /// Made at `madeAt` (now when left out).
    TimeEntry *uploadedEntry(int hour, const std::optional<QDateTime> &madeAt = std::nullopt)
    {
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1).addSecs(hour * 3600);
        TimeEntry *entry = m_desk->f.context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = start.addSecs(1800),
            .hourlyRate = Decimal(90),
            .updatedAt = madeAt,
            .userId = m_user,
            .workspaceId = m_workspace}));
        entry->setNeedsSync(true);
        m_desk->f.context().save(u"test entry"_s);
        awaitBlocking(engine().pushUnsyncedEntries(10));
        return entry;
    }

    /// An invoice of the given entries saved on the desk (not yet uploaded).
    Invoice *deskInvoiceOf(const QList<QUuid> &entryIds, const QString &prefix = {})
    {
        return invoiceOn(*m_desk, entryIds, prefix, false);
    }

    /// An invoice of the given entries saved on the desk, uploaded, and its time marked paid.
    Invoice *paidOnDesk(InvoiceSyncService &invoices, const QList<QUuid> &entryIds, bool combine = false)
    {
        Invoice *paid = invoiceOn(*m_desk, entryIds, {}, combine);
        awaitBlocking(invoices.pushLocalInvoice(*paid));
        awaitBlocking(invoices.markTimeEntriesPaid(*paid));
        return paid;
    }

    Invoice *invoiceOn(ProxiedDevice &device, const QList<QUuid> &entryIds, const QString &prefix,
        bool combine, const QDateTime &savedAt = QDateTime::currentDateTimeUtc())
    {
        NewInvoiceDraft draft;
        draft.combine = combine;
        draft.workspaceId = m_workspace;
        draft.clientSupabaseId = QUuid::createUuid();
        if (!prefix.isEmpty())
            draft.invoicePrefix = prefix;
        draft.issuedAt = draft.dueAt = QDateTime::currentDateTimeUtc();
        draft.currency = u"USD"_s;
        draft.timeEntryIds = entryIds;
        return NewInvoiceSave::save(device.f.context(), device.f.settings, draft, savedAt);
    }

    /// A second device of the same person, caught up with the server.
    std::unique_ptr<ProxiedDevice> caughtUpLaptop()
    {
        auto laptop = std::make_unique<ProxiedDevice>(*m_backend);
        laptop->signIn(u"ann@example.com"_s);
        laptop->engine().setCurrentUserId(m_user);
        laptop->engine().setCurrentWorkspaceId(m_workspace);
        awaitBlocking(laptop->engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        return laptop;
    }

    /// The desk's invoice sync, then a second device caught up with the server, and its invoice sync.
    TwoDevices twoDevices(Laptop afterwards)
    {
        TwoDevices made;
        made.invoices = invoiceSyncOf(*m_desk, m_user, m_workspace);
        made.laptop = caughtUpLaptop();
        made.laptopInvoices = invoiceSyncOf(*made.laptop, m_user, m_workspace);
        if (afterwards == Laptop::Offline)
            made.laptop->proxy.pause();
        return made;
    }

    /// The desk's invoice as `saveOnDesk` saves it, uploaded; then a second device, caught up, pulls it.
    WrittenInvoice writtenInvoice(const std::function<Invoice *()> &saveOnDesk)
    {
        WrittenInvoice written;
        written.invoices = invoiceSyncOf(*m_desk, m_user, m_workspace);
        written.invoice = saveOnDesk();
        awaitBlocking(written.invoices->pushLocalInvoice(*written.invoice));
        written.row = written.invoice->supabaseId().value_or(QUuid());
        written.laptop = caughtUpLaptop();
        written.laptopInvoices = invoiceSyncOf(*written.laptop, m_user, m_workspace);
        awaitBlocking(written.laptopInvoices->fetchInvoices(m_workspace));
        written.copy = copyOf(*written.laptop, written.row);
        return written;
    }

    /// Of the given entries, on a line each or on one combined line.
    WrittenInvoice writtenInvoice(const QList<QUuid> &entryIds, bool combine = false)
    {
        return writtenInvoice([&] { return invoiceOn(*m_desk, entryIds, {}, combine); });
    }

    /// The laptop pays the written invoice (a payment, or a paid mark on the invoice), and its time is
    /// marked paid with it or by hand a minute later; the server then holds the time paid.
    void payOnTheLaptop(const WrittenInvoice &written, const QUuid &id, bool markedPaid, bool markedByHand)
    {
        ProxiedDevice &laptop = *written.laptop;
        pass(60, {m_desk.get(), &laptop});
        if (markedPaid) {
            written.copy->setStatus(rawValue(InvoiceStatus::Paid));
            laptop.f.context().save(u"mark paid"_s);
            awaitBlocking(written.laptopInvoices->updateInvoice(*written.copy));
        } else {
            InvoicePayment *payment
                = laptop.f.context().insert(InvoicePayment::make({.invoiceId = written.copy->id(),
                    .amount = written.copy->total(),
                    .paidAt = laptop.f.clock.now(),
                    .invoice = written.copy}));
            awaitBlocking(written.laptopInvoices->recordPayment(*payment, *written.copy));
        }
        if (markedByHand) {
            pass(60, {m_desk.get(), &laptop});
            chooseBilling(laptop, *laptop.stored(id), BillingStatus::Paid, laptop.f.clock.now());
            awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        } else {
            awaitBlocking(written.laptopInvoices->markTimeEntriesPaid(*written.copy));
        }
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"paid"_s);
    }

    /// The device's copy of the invoice stored on the server as `row`, after a pull.
    static Invoice *copyOf(ProxiedDevice &device, const std::optional<QUuid> &row)
    {
        for (Invoice *held : device.f.context().fetch<Invoice>()) {
            if (held->supabaseId() == row)
                return held;
        }
        return nullptr;
    }

    /// The invoice's total on the server.
    Decimal serverTotal(const QUuid &invoiceRow)
    {
        const QJsonObject row = awaitBlocking(m_laptop.client->from(u"invoices"_s)
                                                  .select(u"total"_s)
                                                  .eq(u"id"_s, invoiceRow)
                                                  .single()
                                                  .executeObject());
        return Decimal::fromJson(row.value(u"total"_s)).value_or(Decimal(-1));
    }

    /// On the server: one line bills the entry, on `winner`, which the entry names too; the invoice
    /// `loser` totals `loserTotal`.
    void verifyBilledOnlyOn(
        const QUuid &entry, const QUuid &winner, const QUuid &loser, const Decimal &loserTotal)
    {
        const QJsonArray lines = awaitBlocking(m_laptop.client->from(u"invoice_line_items"_s)
                                                   .select(u"invoice_id"_s)
                                                   .eq(u"time_entry_id"_s, entry)
                                                   .executeArray());
        QCOMPARE(lines.size(), 1);
        QCOMPARE(QUuid(lines.first().toObject().value(u"invoice_id"_s).toString()), winner);
        QCOMPARE(QUuid(serverRow(entry).value(u"invoice_id"_s).toString()), winner);
        QCOMPARE(serverTotal(loser), loserTotal);
    }

    /// Both devices upload at once: the laptop has checked `late` against the server and waits to
    /// write its invoice row while the desk uploads `first`.
    static void uploadWhileTheLaptopWaits(const TwoDevices &devices, Invoice &late, Invoice &first)
    {
        devices.laptop->proxy.hold("/rest/v1/invoices?");
        QCoro::Task<> laptopUpload = devices.laptopInvoices->pushLocalInvoice(late);
        QTRY_COMPARE(devices.laptop->proxy.heldCount(), 1);
        awaitBlocking(devices.invoices->pushLocalInvoice(first));
        devices.laptop->proxy.release();
        awaitBlocking(std::move(laptopUpload));
    }

    /// Time passes alike on the server's clock and on the devices'.
    static void pass(int seconds, std::initializer_list<ProxiedDevice *> devices)
    {
        localbackend::ServerClock::setOffsetMs(localbackend::ServerClock::offsetMs() + seconds * 1000);
        for (ProxiedDevice *device : devices)
            device->f.clock.setNow(device->f.clock.now().addSecs(seconds));
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_laptop = m_backend->signIn(u"ann@example.com"_s);
        m_user = m_laptop.userId;
        m_workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_laptop.client, m_workspace);
        m_desk = std::make_unique<ProxiedDevice>(*m_backend);
        m_desk->signIn(u"ann@example.com"_s);
        engine().setCurrentUserId(m_user);
        engine().setCurrentWorkspaceId(m_workspace);
    }
    void cleanup()
    {
        localbackend::ServerClock::setOffsetMs(0);
        m_desk.reset();
        m_laptop = {};
        m_backend.reset();
    }

    void billingFollowsTheInvoice()
    {
        TimeEntry *first = uploadedEntry(1);
        TimeEntry *second = uploadedEntry(3);
        QVERIFY(!first->needsSync() && !second->needsSync());
        auto invoices = invoiceSyncOf(*m_desk, m_user, m_workspace);

        // Saved offline: marked here, pending.
        m_desk->proxy.pause();
        Invoice *invoice = deskInvoiceOf({first->id(), second->id()}, u"INV-"_s);
        QCOMPARE(first->billingStatusRaw(), u"invoiced"_s);
        QVERIFY(first->needsSync());

        // Online again, a pull first: the rows still say unbilled, the marks stay.
        m_desk->proxy.resume();
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(first->billingStatusRaw(), u"invoiced"_s);
        QCOMPARE(second->billingStatusRaw(), u"invoiced"_s);

        // The entries' upload carries the marks; the invoice's upload names the invoice.
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(serverRow(first->id()).value(u"billing_status"_s).toString(), u"invoiced"_s);
        awaitBlocking(invoices->pushLocalInvoice(*invoice));
        QVERIFY(invoice->supabaseId());
        const QString invoiceRow = UuidText::lower(*invoice->supabaseId());
        for (const TimeEntry *entry : {first, second})
            QCOMPARE(serverRow(entry->id()).value(u"invoice_id"_s).toString().toLower(), invoiceRow);

        // Paid, here and there.
        awaitBlocking(invoices->markTimeEntriesPaid(*invoice));
        QCOMPARE(first->billingStatusRaw(), u"paid"_s);
        QCOMPARE(serverRow(second->id()).value(u"billing_status"_s).toString(), u"paid"_s);

        // A line removed: its time is unbilled once the line is gone on both sides.
        InvoiceLineItem *line = nullptr;
        for (InvoiceLineItem *candidate : invoice->lineItems()) {
            if (candidate->timeEntrySupabaseId() == first->id())
                line = candidate;
        }
        QVERIFY(line);
        awaitBlocking(invoices->removeLineItem(*line));
        QCOMPARE(first->billingStatusRaw(), u"unbilled"_s);
        QCOMPARE(serverRow(first->id()).value(u"billing_status"_s).toString(), u"unbilled"_s);
        QCOMPARE(serverRow(second->id()).value(u"billing_status"_s).toString(), u"paid"_s);
    }

    void anUploadReadBeforeTheBillingIsRefusedAndMerges()
    {
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        // The laptop holds the row as it was before the billing.
        const std::unique_ptr<ProxiedDevice> laptopDevice = caughtUpLaptop();
        ProxiedDevice &laptop = *laptopDevice;
        TimeEntry *stale = laptop.stored(id);
        QVERIFY(stale);

        auto invoices = invoiceSyncOf(*m_desk, m_user, m_workspace);
        Invoice *invoice = deskInvoiceOf({id});
        awaitBlocking(invoices->pushLocalInvoice(*invoice));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"invoiced"_s);

        // The laptop edits its stale copy and uploads: refused, merged, written again with the mark.
        stale->setNote(u"Layout, revised"_s);
        stale->setUpdatedAt(QDateTime::currentDateTimeUtc());
        stale->setNeedsSync(true);
        laptop.f.context().save(u"edit"_s);
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"note"_s).toString(), u"Layout, revised"_s);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"invoiced"_s);
        QCOMPARE(row.value(u"invoice_id"_s).toString().toLower(), UuidText::lower(*invoice->supabaseId()));
        QCOMPARE(stale->billingStatusRaw(), u"invoiced"_s);
    }

    void timeBilledElsewhereFirstLeavesADraftMadeOffline_data()
    {
        QTest::addColumn<bool>("combine");
        QTest::addColumn<bool>("firstCombined");
        QTest::newRow("a line per entry") << false << false;
        QTest::newRow("one combined line") << true << false;
        QTest::newRow("a line per entry, first on a combined line") << false << true;
        QTest::newRow("one combined line, first on a combined line") << true << true;
    }

    // Both devices bill the same half hour: the laptop on a draft made offline, the desk on an
    // invoice that reaches the server first (on a combined line, whose row names no entry, the time's
    // own row names the invoice). The laptop's invoice goes up without that time and keeps the rest;
    // the time stays billed on the desk's invoice only.
    void timeBilledElsewhereFirstLeavesADraftMadeOffline()
    {
        QFETCH(bool, combine);
        QFETCH(bool, firstCombined);
        const QUuid shared = uploadedEntry(1)->id();
        const QUuid own = uploadedEntry(3)->id();
        const TwoDevices devices = twoDevices(Laptop::Offline);
        ProxiedDevice &laptop = *devices.laptop;
        Invoice *late = invoiceOn(laptop, {shared, own}, u"L-"_s, combine);
        QCOMPARE(late->total(), Decimal(90));

        Invoice *first = firstCombined ? invoiceOn(*m_desk, {shared, uploadedEntry(5)->id()}, {}, true)
                                       : deskInvoiceOf({shared});
        awaitBlocking(devices.invoices->pushLocalInvoice(*first));
        QVERIFY(first->supabaseId());

        laptop.proxy.resume();
        awaitBlocking(devices.laptopInvoices->pushLocalInvoice(*late));
        QVERIFY(late->supabaseId());
        QCOMPARE(late->lineItems().size(), 1);
        QCOMPARE(late->lineItems().at(0)->billedTimeEntryIds(), QList<QUuid> {own});
        QCOMPARE(late->lineItems().at(0)->amount(), Decimal(45));
        QCOMPARE(late->total(), Decimal(45));
        QCOMPARE(laptop.stored(shared)->billingStatus(), BillingStatus::Invoiced);

        if (!firstCombined)
            verifyBilledOnlyOn(shared, *first->supabaseId(), *late->supabaseId(), Decimal(45));
        QCOMPARE(QUuid(serverRow(shared).value(u"invoice_id"_s).toString()), *first->supabaseId());
        QCOMPARE(QUuid(serverRow(own).value(u"invoice_id"_s).toString()), *late->supabaseId());
        QCOMPARE(serverTotal(*late->supabaseId()), Decimal(45));
    }

    // Both devices upload at once and both find the time unbilled before either writes: the line the
    // server took first stands, the other leaves its invoice (here and on the server), whose row
    // gets its totals again.
    void aLineWrittenAfterAnotherInvoicesLineForTheSameTimeGivesWay()
    {
        const QUuid shared = uploadedEntry(1)->id();
        const TwoDevices devices = twoDevices(Laptop::Online);
        ProxiedDevice &laptop = *devices.laptop;
        Invoice *late = invoiceOn(laptop, {shared}, u"L-"_s, false);
        Invoice *first = deskInvoiceOf({shared});

        uploadWhileTheLaptopWaits(devices, *late, *first);

        QVERIFY(late->supabaseId());
        QCOMPARE(late->lineItems().size(), 0);
        QCOMPARE(late->total(), Decimal(0));
        QVERIFY(!late->needsSync());
        QCOMPARE(laptop.stored(shared)->billingStatus(), BillingStatus::Invoiced);
        verifyBilledOnlyOn(shared, *first->supabaseId(), *late->supabaseId(), Decimal(0));
        QVERIFY(InvoiceMerge::pendingDeletes(laptop.f.context()).isEmpty());
    }

    // Both devices upload at once and both find the time unbilled before either writes, one or both
    // on a combined line, whose row names no entry: the invoice that took the time first keeps it,
    // and the other's line gives way as a line per entry does (a combined line keeps its other time),
    // here and on the server, with nothing left waiting.
    void aCombinedLineBilledAfterAnotherInvoiceTookTheTimeGivesWay_data()
    {
        QTest::addColumn<bool>("deskCombined");
        QTest::addColumn<bool>("laptopCombined");
        QTest::addRow("both combined") << true << true;
        QTest::addRow("combined, after a line per entry") << false << true;
        QTest::addRow("a line per entry, after a combined line") << true << false;
    }
    void aCombinedLineBilledAfterAnotherInvoiceTookTheTimeGivesWay()
    {
        QFETCH(bool, deskCombined);
        QFETCH(bool, laptopCombined);
        const QUuid shared = uploadedEntry(1)->id();
        const QUuid laptopOwn = uploadedEntry(3)->id();
        const QUuid deskOwn = uploadedEntry(5)->id();
        const TwoDevices devices = twoDevices(Laptop::Online);
        ProxiedDevice &laptop = *devices.laptop;
        Invoice *late = invoiceOn(laptop, {shared, laptopOwn}, u"L-"_s, laptopCombined);
        Invoice *first = invoiceOn(*m_desk, {shared, deskOwn}, {}, deskCombined);

        uploadWhileTheLaptopWaits(devices, *late, *first);

        QVERIFY(late->supabaseId());
        QList<QUuid> billedLate;
        for (const InvoiceLineItem *line : late->lineItems())
            billedLate.append(line->billedTimeEntryIds());
        QCOMPARE(billedLate, QList<QUuid> {laptopOwn});
        QCOMPARE(late->total(), Decimal(45));
        QCOMPARE(devices.laptopInvoices->pendingCount(), 0);
        QCOMPARE(QUuid(serverRow(shared).value(u"invoice_id"_s).toString()), *first->supabaseId());
        QCOMPARE(QUuid(serverRow(laptopOwn).value(u"invoice_id"_s).toString()), *late->supabaseId());
        QCOMPARE(laptop.stored(shared)->billingStatus(), BillingStatus::Invoiced);
        if (!deskCombined)
            verifyBilledOnlyOn(shared, *first->supabaseId(), *late->supabaseId(), Decimal(45));
        QCOMPARE(serverTotal(*late->supabaseId()), Decimal(45));
    }

    // A line of an invoice that stands is removed, which frees its time; drafted again on another
    // invoice, the time is billed there, though the first invoice still stands.
    void timeFreedFromAStandingInvoiceIsBilledOnTheNext()
    {
        const QUuid freed = uploadedEntry(1)->id();
        const QUuid kept = uploadedEntry(3)->id();
        auto invoices = invoiceSyncOf(*m_desk, m_user, m_workspace);
        Invoice *first = deskInvoiceOf({freed, kept});
        awaitBlocking(invoices->pushLocalInvoice(*first));
        InvoiceLineItem *line = nullptr;
        for (InvoiceLineItem *candidate : first->lineItems()) {
            if (candidate->timeEntrySupabaseId() == freed)
                line = candidate;
        }
        QVERIFY(line);
        awaitBlocking(invoices->removeLineItem(*line));
        QCOMPARE(serverRow(freed).value(u"billing_status"_s).toString(), u"unbilled"_s);

        Invoice *next = deskInvoiceOf({freed}, u"N-"_s);
        awaitBlocking(invoices->pushLocalInvoice(*next));
        QCOMPARE(next->lineItems().size(), 1);
        QCOMPARE(next->total(), Decimal(45));
        const QJsonObject row = serverRow(freed);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"invoiced"_s);
        QCOMPARE(QUuid(row.value(u"invoice_id"_s).toString()), *next->supabaseId());
        QCOMPARE(QUuid(serverRow(kept).value(u"invoice_id"_s).toString()), *first->supabaseId());
        QCOMPARE(invoices->pendingCount(), 0);
    }

    void aDraftDeletedOfflineLeavesTimeAnotherInvoiceBills_data()
    {
        QTest::addColumn<bool>("combine");
        QTest::newRow("billed on a line of its own") << false;
        QTest::newRow("billed on a combined line") << true;
    }

    // The desk bills the time on an invoice that goes up; a minute later the laptop, offline and
    // unaware, drafts the same time and deletes that draft before it was ever written. Back online,
    // the time is still billed by the desk's invoice, whose line stands: deleting a draft frees only
    // what that draft billed, never time another invoice bills.
    void aDraftDeletedOfflineLeavesTimeAnotherInvoiceBills()
    {
        QFETCH(bool, combine);
        const QUuid id = uploadedEntry(1)->id();
        const QUuid other = uploadedEntry(3)->id();
        const TwoDevices devices = twoDevices(Laptop::Offline);
        ProxiedDevice &laptop = *devices.laptop;

        Invoice *billing = invoiceOn(*m_desk, {id, other}, {}, combine);
        awaitBlocking(devices.invoices->pushLocalInvoice(*billing));
        QVERIFY(billing->supabaseId());
        const QUuid row = *billing->supabaseId();
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"invoiced"_s);

        pass(60, {m_desk.get(), &laptop});
        Invoice *draft = invoiceOn(laptop, {id}, u"L-"_s, false, laptop.f.clock.now());
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Invoiced);
        pass(60, {m_desk.get(), &laptop});
        awaitBlocking(devices.laptopInvoices->deleteInvoice(*draft));
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Unbilled);

        pass(60, {m_desk.get(), &laptop});
        laptop.proxy.resume();
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        const QJsonObject held = serverRow(id);
        QCOMPARE(held.value(u"billing_status"_s).toString(), u"invoiced"_s);
        QCOMPARE(QUuid(held.value(u"invoice_id"_s).toString()), row);
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Invoiced);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(m_desk->stored(id)->billingStatus(), BillingStatus::Invoiced);
    }

    // The desk's invoice went up billing the time; its store was then put back from a backup taken
    // before that upload, and meanwhile the laptop unbilled the time on the server. The restored
    // invoice goes up again with its line: the time is billed on it again, never left unbilled under it.
    void aRestoredInvoiceBillsItsTimeAgain()
    {
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        auto invoices = invoiceSyncOf(*m_desk, m_user, m_workspace);
        Invoice *invoice = deskInvoiceOf({id});
        awaitBlocking(invoices->pushLocalInvoice(*invoice));
        const QUuid row = *invoice->supabaseId();

        const std::unique_ptr<ProxiedDevice> laptopDevice = caughtUpLaptop();
        TimeEntry *theirs = laptopDevice->stored(id);
        chooseBilling(*laptopDevice, *theirs, BillingStatus::Unbilled, laptopDevice->f.clock.now());
        awaitBlocking(laptopDevice->engine().pushUnsyncedEntries(10));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"unbilled"_s);

        // The backup: the invoice and its line as they were before their upload; the entry follows
        // the server.
        invoice->setSupabaseId(std::nullopt);
        invoice->setServerBase({});
        for (InvoiceLineItem *line : invoice->lineItems()) {
            line->setSupabaseId(std::nullopt);
            line->setServerBase({});
            line->setNeedsSync(true);
        }
        m_desk->f.context().save(u"restored"_s);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(entry->billingStatusRaw(), u"unbilled"_s);

        awaitBlocking(invoices->pushPending());
        QCOMPARE(invoice->supabaseId(), row);
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"invoiced"_s);
        QCOMPARE(QUuid(serverRow(id).value(u"invoice_id"_s).toString()), row);
        QCOMPARE(entry->billingStatusRaw(), u"invoiced"_s);
        for (const InvoiceLineItem *line : invoice->lineItems())
            QVERIFY(!line->needsSync());
    }

    // The desk drafts an invoice of the time and its mark goes up; a minute later the laptop, not yet
    // told of it, makes the same time not billable, the later change of the two. The invoice goes up with
    // its line and the choice stands under it: not billed again, nothing left waiting, whenever the
    // laptop's row is heard here again.
    void timeMadeNonBillableAfterItsMarkWentUpStandsUnderItsLine_data()
    {
        QTest::addColumn<bool>("rowHeardAgain");
        QTest::addRow("heard once") << false;
        QTest::addRow("heard again as each mark goes up") << true;
    }
    void timeMadeNonBillableAfterItsMarkWentUpStandsUnderItsLine()
    {
        QFETCH(bool, rowHeardAgain);
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        const std::unique_ptr<ProxiedDevice> laptopDevice = caughtUpLaptop();
        ProxiedDevice &laptop = *laptopDevice;
        // The laptop's row as realtime brings it again, late, while the desk's marks go up.
        TimerEngine *desk = &engine();
        SupabaseClient *observer = m_laptop.client.get();
        BeforeEntryUpload echo;
        if (rowHeardAgain)
            echo = [desk, observer, id]() -> QCoro::Task<> {
                const QJsonArray rows = co_await observer->from(u"time_entries"_s)
                                            .select(u"*"_s)
                                            .eq(u"id"_s, id)
                                            .executeArray();
                for (const QJsonValue &row : rows)
                    co_await desk->applyRemoteChange(
                        RemoteTimeEntryChange::upsert(RemoteTimeEntryRow::fromJson(row.toObject())));
            };
        auto invoices = invoiceSyncOf(*m_desk, m_user, m_workspace, echo);
        Invoice *invoice = invoiceOn(*m_desk, {id}, {}, false, m_desk->f.clock.now());
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"invoiced"_s);

        pass(60, {m_desk.get(), &laptop});
        TimeEntry *copy = laptop.stored(id);
        chooseBilling(laptop, *copy, BillingStatus::NonBillable, laptop.f.clock.now());
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"unbilled"_s);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(entry->billingStatus(), BillingStatus::NonBillable);

        awaitBlocking(invoices->pushPending());
        QVERIFY(invoice->supabaseId());
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"unbilled"_s);
        QCOMPARE(row.value(u"is_billable"_s).toBool(), false);
        QCOMPARE(invoice->lineItems().size(), 1);
        QVERIFY(!invoice->lineItems().at(0)->needsSync());
        QCOMPARE(invoices->pendingCount(), 0);
        QCOMPARE(entry->billingStatus(), BillingStatus::NonBillable);
        QVERIFY(!entry->needsSync());
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(copy->billingStatus(), BillingStatus::NonBillable);
        QVERIFY(!copy->isBillable());
    }

    // The desk records the invoice's payment; as its paid mark goes up, the laptop, never told of
    // the invoice, makes the time not billable, dated after the mark. The line stands, so the time
    // stays billed: paid on all three, whatever the two dates say.
    void timeMadeNonBillableAsItsPaymentGoesUpStaysPaid()
    {
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        const std::unique_ptr<ProxiedDevice> laptopDevice = caughtUpLaptop();
        ProxiedDevice &laptop = *laptopDevice;
        bool armed = false;
        ProxiedDevice *other = &laptop;
        const QUuid user = m_user;
        const QUuid workspace = m_workspace;
        auto invoices = invoiceSyncOf(*m_desk, m_user, m_workspace, [&, other, id]() -> QCoro::Task<> {
            if (!armed)
                co_return;
            armed = false;
            co_await other->engine().fetchAndUpsertRecentEntries(user, workspace, 100);
            TimeEntry *copy = other->stored(id);
            chooseBilling(*other, *copy, BillingStatus::NonBillable, other->f.clock.now().addSecs(60));
            co_await other->engine().pushUnsyncedEntries(10);
        });
        Invoice *invoice = deskInvoiceOf({id});
        awaitBlocking(invoices->pushLocalInvoice(*invoice));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"invoiced"_s);

        armed = true;
        awaitBlocking(invoices->markTimeEntriesPaid(*invoice));
        QVERIFY(!armed);
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"paid"_s);
        QCOMPARE(row.value(u"is_billable"_s).toBool(), true);
        QCOMPARE(entry->billingStatus(), BillingStatus::Paid);
        QVERIFY(!entry->needsSync());
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Paid);
        QVERIFY(laptop.stored(id)->isBillable());
    }

    // The desk drafts an invoice of the time; before the draft goes up the person makes that time not
    // billable, on the desk itself or on the laptop (after it saw the time billed, or heard on the desk
    // before the desk's mark went up): the line stands and the choice with it, so deleting the invoice,
    // here or on the laptop, leaves the time not billable on all three and no later invoice bills it.
    // Made on the laptop before the draft, unheard of on the desk or heard only after it, "not billable"
    // is the earlier change: the draft bills the time, and it is billable once freed.
    void aNotBillableChoiceAndADraftOfTheTimeKeepTheLaterOne_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("deletedHere");
        QTest::addColumn<bool>("billable");
        QTest::addRow("after the draft, here; deleted here") << u"here"_s << true << false;
        QTest::addRow("after the draft, here; deleted on the laptop") << u"here"_s << false << false;
        QTest::addRow("after the draft, on the laptop; deleted here") << u"laptop"_s << true << false;
        QTest::addRow("after the draft, on the laptop, pulled here before its mark went up; deleted here")
            << u"pulled"_s << true << false;
        QTest::addRow("before the draft, on the laptop; deleted here") << u"before"_s << true << true;
        QTest::addRow("before the draft, on the laptop; deleted on the laptop")
            << u"before"_s << false << true;
        QTest::addRow("before the draft, on the laptop, pulled here before its mark went up; deleted here")
            << u"before, pulled"_s << true << true;
    }
    void aNotBillableChoiceAndADraftOfTheTimeKeepTheLaterOne()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, deletedHere);
        QFETCH(bool, billable);
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        const TwoDevices devices = twoDevices(Laptop::Online);
        ProxiedDevice &laptop = *devices.laptop;
        const auto makeNotBillable = [id](ProxiedDevice &device) {
            QVERIFY(TimeEntryWriter(device.engine())
                        .save({{.entry = device.stored(id),
                            .edit = {.billingStatus = BillingStatus::NonBillable}}}));
        };
        if (chosen == u"before"_s) {
            // Sent once the draft's mark is on the server.
            laptop.proxy.pause();
            makeNotBillable(laptop);
            pass(60, {m_desk.get(), &laptop});
        } else if (chosen == u"before, pulled"_s) {
            makeNotBillable(laptop);
            awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
            pass(60, {m_desk.get(), &laptop});
        }
        Invoice *invoice = invoiceOn(*m_desk, {id}, {}, false, m_desk->f.clock.now());
        pass(60, {m_desk.get(), &laptop});
        if (chosen == u"here"_s) {
            makeNotBillable(*m_desk);
            awaitBlocking(engine().pushUnsyncedEntries(10));
        } else if (chosen == u"laptop"_s) {
            awaitBlocking(engine().pushUnsyncedEntries(10));
            awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Invoiced);
            makeNotBillable(laptop);
            awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
            awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QCOMPARE(entry->billingStatus(), BillingStatus::NonBillable);
        } else if (chosen == u"pulled"_s) {
            makeNotBillable(laptop);
            awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
            awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QCOMPARE(entry->billingStatus(), BillingStatus::NonBillable);
            QVERIFY(!entry->isBillable());
        } else if (chosen == u"before, pulled"_s) {
            awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QCOMPARE(entry->billingStatus(), BillingStatus::Invoiced);
        }
        awaitBlocking(devices.invoices->pushPending());
        QVERIFY(invoice->supabaseId());
        QCOMPARE(serverRow(id).value(u"is_billable"_s).toBool(), billable);
        QCOMPARE(
            serverRow(id).value(u"billing_status"_s).toString(), billable ? u"invoiced"_s : u"unbilled"_s);
        if (chosen == u"before"_s) {
            laptop.proxy.resume();
            awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
            awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        }

        awaitBlocking(devices.laptopInvoices->fetchInvoices(m_workspace));
        if (deletedHere) {
            awaitBlocking(devices.invoices->deleteInvoice(*invoice));
        } else {
            Invoice *copy = copyOf(laptop, invoice->supabaseId());
            QVERIFY(copy);
            awaitBlocking(devices.laptopInvoices->deleteInvoice(*copy));
            awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
            awaitBlocking(devices.invoices->fetchInvoices(m_workspace));
        }
        awaitBlocking(engine().pushUnsyncedEntries(10));
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"unbilled"_s);
        QCOMPARE(row.value(u"is_billable"_s).toBool(), billable);
        const BillingStatus freed = billable ? BillingStatus::Unbilled : BillingStatus::NonBillable;
        QCOMPARE(entry->billingStatus(), freed);
        QCOMPARE(laptop.stored(id)->billingStatus(), freed);
        QCOMPARE(entry->isBillable(), billable);
        QCOMPARE(laptop.stored(id)->isBillable(), billable);
    }

    // The desk deletes an invoice offline; afterwards the time is marked paid by hand, here or on the
    // laptop. The delete frees the time as of when it was made: the later paid mark stands once the
    // server confirms the delete, on all three; also when the desk, its clock ten minutes ahead,
    // confirms it as the first request after it started again.
    void aBillingChosenAfterAnOfflineDeleteOutlastsItsConfirmation_data()
    {
        QTest::addColumn<bool>("paidHere");
        QTest::addColumn<bool>("relaunched");
        QTest::addRow("marked paid here") << true << false;
        QTest::addRow("marked paid on the other device") << false << false;
        QTest::addRow("marked paid on the other device, confirmed after a launch") << false << true;
    }
    void aBillingChosenAfterAnOfflineDeleteOutlastsItsConfirmation()
    {
        QFETCH(bool, paidHere);
        QFETCH(bool, relaunched);
        if (relaunched)
            m_desk->f.clock.setNow(m_desk->f.clock.now().addSecs(600));
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        std::unique_ptr<SupabaseClient> launched;
        auto invoices = invoiceSyncOf(*m_desk, m_user, m_workspace);
        Invoice *invoice = deskInvoiceOf({id});
        awaitBlocking(invoices->pushLocalInvoice(*invoice));
        const std::unique_ptr<ProxiedDevice> laptopDevice = caughtUpLaptop();
        ProxiedDevice &laptop = *laptopDevice;

        m_desk->proxy.pause();
        QVERIFY_THROWS_EXCEPTION(InvoiceSyncError, awaitBlocking(invoices->deleteInvoice(*invoice)));
        pass(60, {m_desk.get(), &laptop});
        ProxiedDevice &marker = paidHere ? *m_desk : laptop;
        TimeEntry *marked = marker.stored(id);
        chooseBilling(marker, *marked, BillingStatus::Paid, marker.f.clock.now());
        if (!paidHere)
            awaitBlocking(laptop.engine().pushUnsyncedEntries(10));

        m_desk->proxy.resume();
        if (!paidHere)
            awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        if (relaunched) {
            launched = std::make_unique<SupabaseClient>(
                m_desk->proxy.url(), QString::fromLatin1(SupabaseTestBackend::anonKey));
            awaitBlocking(launched->auth().signInWithPassword(
                u"ann@example.com"_s, QString::fromLatin1(SupabaseTestBackend::password)));
            invoices = invoiceSyncOf(*m_desk, m_user, m_workspace, {}, launched.get());
        }
        awaitBlocking(invoices->pushPending());
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(invoices->pendingCount(), 0);
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"paid"_s);
        QCOMPARE(entry->billingStatus(), BillingStatus::Paid);
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Paid);
    }

    // The laptop goes offline before the desk bills an entry on an invoice, which the desk then deletes
    // offline; the laptop, unaware of the invoice, marks the entry invoiced by hand, after the delete or
    // before it. Back online the laptop hears the desk's billing (the same state as its own) before its
    // entry goes up, and the desk confirms its delete after that. The laptop's mark, made after the
    // delete, stands on all three, though the server took the same state from the desk's earlier
    // draft; one made before the delete goes with the invoice.
    void aBillingChosenAsTheServerHoldsItAfterAnOfflineDeleteStands_data()
    {
        QTest::addColumn<bool>("markedAfter");
        QTest::addRow("marked after the delete") << true;
        QTest::addRow("marked before the delete") << false;
    }
    void aBillingChosenAsTheServerHoldsItAfterAnOfflineDeleteStands()
    {
        QFETCH(bool, markedAfter);
        const QUuid id = uploadedEntry(1)->id();
        const TwoDevices devices = twoDevices(Laptop::Offline);
        ProxiedDevice &laptop = *devices.laptop;
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Unbilled);
        Invoice *invoice = deskInvoiceOf({id});
        awaitBlocking(devices.invoices->pushLocalInvoice(*invoice));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"invoiced"_s);
        pass(600, {m_desk.get(), &laptop});

        const auto markInvoiced = [&] {
            chooseBilling(laptop, *laptop.stored(id), BillingStatus::Invoiced, laptop.f.clock.now());
        };
        if (!markedAfter)
            markInvoiced();
        pass(60, {m_desk.get(), &laptop});
        m_desk->proxy.pause();
        QVERIFY_THROWS_EXCEPTION(InvoiceSyncError, awaitBlocking(devices.invoices->deleteInvoice(*invoice)));
        pass(60, {m_desk.get(), &laptop});
        if (markedAfter)
            markInvoiced();
        pass(60, {m_desk.get(), &laptop});

        laptop.proxy.resume();
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        m_desk->proxy.resume();
        awaitBlocking(devices.invoices->pushPending());
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(devices.invoices->pendingCount(), 0);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));

        const BillingStatus expected = markedAfter ? BillingStatus::Invoiced : BillingStatus::Unbilled;
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), rawValue(expected));
        QCOMPARE(m_desk->stored(id)->billingStatus(), expected);
        QCOMPARE(laptop.stored(id)->billingStatus(), expected);
        QVERIFY(!m_desk->stored(id)->needsSync());
        QVERIFY(!laptop.stored(id)->needsSync());
    }

    // The entry is paid on the desk's invoice, agreed on both. The desk deletes the invoice offline and
    // then marks the entry invoiced by hand; the laptop, unaware of the delete, records a payment of the
    // invoice and marks its time paid, as it already was. Back online the desk's mark stands on all
    // three, whether its entry goes up before the delete is confirmed or after: the delete, made before
    // the mark, frees none of it, and the payment changed nothing of the time to take back.
    void aBillingChosenAfterAnOfflineDeleteOutlastsAPaymentOfTheDeletedInvoice_data()
    {
        QTest::addColumn<bool>("entryFirst");
        QTest::addRow("entry goes up first") << true;
        QTest::addRow("delete confirmed first") << false;
    }
    void aBillingChosenAfterAnOfflineDeleteOutlastsAPaymentOfTheDeletedInvoice()
    {
        QFETCH(bool, entryFirst);
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        const WrittenInvoice written = writtenInvoice({id});
        ProxiedDevice &laptop = *written.laptop;
        QVERIFY(written.copy);
        awaitBlocking(written.invoices->markTimeEntriesPaid(*written.invoice));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Paid);
        QVERIFY(!entry->needsSync());

        m_desk->proxy.pause();
        pass(60, {m_desk.get(), &laptop});
        QVERIFY_THROWS_EXCEPTION(
            InvoiceSyncError, awaitBlocking(written.invoices->deleteInvoice(*written.invoice)));
        pass(60, {m_desk.get(), &laptop});
        chooseBilling(*m_desk, *entry, BillingStatus::Invoiced, m_desk->f.clock.now());
        pass(60, {m_desk.get(), &laptop});
        InvoicePayment *payment
            = laptop.f.context().insert(InvoicePayment::make({.invoiceId = written.copy->id(),
                .amount = written.copy->total(),
                .paidAt = laptop.f.clock.now(),
                .invoice = written.copy}));
        awaitBlocking(written.laptopInvoices->recordPayment(*payment, *written.copy));
        awaitBlocking(written.laptopInvoices->markTimeEntriesPaid(*written.copy));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"paid"_s);
        pass(60, {m_desk.get(), &laptop});

        m_desk->proxy.resume();
        if (entryFirst)
            awaitBlocking(engine().pushUnsyncedEntries(10));
        awaitBlocking(written.invoices->pushPending());
        awaitBlocking(engine().pushUnsyncedEntries(10));
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(written.invoices->pendingCount(), 0);
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"invoiced"_s);
        QCOMPARE(entry->billingStatus(), BillingStatus::Invoiced);
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Invoiced);
        QVERIFY(!entry->needsSync());
        QVERIFY(!laptop.stored(id)->needsSync());
    }

    // The entry is invoiced on the desk's invoice, agreed on both. The desk deletes the invoice offline
    // and then marks the entry's billing by hand: paid, or invoiced again after setting it unbilled.
    // The laptop, unaware of the delete, records a payment of the invoice and marks its time paid: before
    // the desk's mark, after it, or once the desk, back online, has sent its entry but not yet its
    // delete. That mark goes with the deleted invoice; the desk's, made after the delete, stands on all
    // three, whether its entry goes up before the delete is confirmed or after.
    void aBillingChosenAfterAnOfflineDeleteOutlastsAPaidMarkOfTheDeletedInvoice_data()
    {
        QTest::addColumn<BillingStatus>("chosen");
        QTest::addColumn<PaidWhen>("paid");
        QTest::addColumn<bool>("entryFirst");
        for (const BillingStatus chosen : {BillingStatus::Paid, BillingStatus::Invoiced}) {
            const char *mark = chosen == BillingStatus::Paid ? "paid by hand" : "invoiced again by hand";
            QTest::addRow("%s, then the payment, entry goes up first", mark)
                << chosen << PaidWhen::AfterTheMark << true;
            QTest::addRow("%s, then the payment, delete confirmed first", mark)
                << chosen << PaidWhen::AfterTheMark << false;
            QTest::addRow("%s after the payment, entry goes up first", mark)
                << chosen << PaidWhen::BeforeTheMark << true;
            QTest::addRow("%s after the payment, delete confirmed first", mark)
                << chosen << PaidWhen::BeforeTheMark << false;
            QTest::addRow("%s, then the payment once the mark went up", mark)
                << chosen << PaidWhen::AfterTheMarkWentUp << true;
        }
    }
    void aBillingChosenAfterAnOfflineDeleteOutlastsAPaidMarkOfTheDeletedInvoice()
    {
        QFETCH(BillingStatus, chosen);
        QFETCH(PaidWhen, paid);
        QFETCH(bool, entryFirst);
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        const WrittenInvoice written = writtenInvoice({id});
        ProxiedDevice &laptop = *written.laptop;
        QVERIFY(written.copy);
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Invoiced);

        m_desk->proxy.pause();
        pass(60, {m_desk.get(), &laptop});
        QVERIFY_THROWS_EXCEPTION(
            InvoiceSyncError, awaitBlocking(written.invoices->deleteInvoice(*written.invoice)));
        pass(60, {m_desk.get(), &laptop});
        const auto markHere = [&] {
            if (chosen == BillingStatus::Invoiced) {
                chooseBilling(*m_desk, *entry, BillingStatus::Unbilled, m_desk->f.clock.now());
                pass(1, {m_desk.get(), &laptop});
            }
            chooseBilling(*m_desk, *entry, chosen, m_desk->f.clock.now());
            QVERIFY(InvoiceBilling::billingChosenHere(*entry));
            pass(60, {m_desk.get(), &laptop});
        };
        const auto payElsewhere = [&] {
            InvoicePayment *payment
                = laptop.f.context().insert(InvoicePayment::make({.invoiceId = written.copy->id(),
                    .amount = written.copy->total(),
                    .paidAt = laptop.f.clock.now(),
                    .invoice = written.copy}));
            awaitBlocking(written.laptopInvoices->recordPayment(*payment, *written.copy));
            awaitBlocking(written.laptopInvoices->markTimeEntriesPaid(*written.copy));
            QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"paid"_s);
            pass(60, {m_desk.get(), &laptop});
        };
        if (paid == PaidWhen::BeforeTheMark)
            payElsewhere();
        markHere();
        if (paid == PaidWhen::AfterTheMark)
            payElsewhere();

        m_desk->proxy.resume();
        if (entryFirst)
            awaitBlocking(engine().pushUnsyncedEntries(10));
        if (paid == PaidWhen::AfterTheMarkWentUp) {
            QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), rawValue(chosen));
            payElsewhere();
        }
        awaitBlocking(written.invoices->pushPending());
        awaitBlocking(engine().pushUnsyncedEntries(10));
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(written.laptopInvoices->fetchInvoices(m_workspace));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(written.invoices->pendingCount(), 0);
        QCOMPARE(written.laptopInvoices->pendingCount(), 0);
        QCOMPARE(laptop.f.context().fetchCount<Invoice>(), 0);
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), rawValue(chosen));
        QCOMPARE(entry->billingStatus(), chosen);
        QCOMPARE(laptop.stored(id)->billingStatus(), chosen);
        QVERIFY(!entry->needsSync());
        QVERIFY(!laptop.stored(id)->needsSync());
    }

    // The laptop goes offline before the desk bills an entry on an invoice, which the desk then deletes
    // offline; after that delete the laptop, unaware of the invoice, drafts an invoice of the same time.
    // Back online the laptop's entry goes up first, then its draft, which finds the time billed on the
    // desk's invoice and gives it up; the desk confirms its delete after that. The draft's billing was
    // void: the delete frees the time on all three, never leaving it invoiced on no invoice.
    void aDraftThatGaveWayLeavesTheTimeToADeleteConfirmedLater()
    {
        const QUuid id = uploadedEntry(1)->id();
        const TwoDevices devices = twoDevices(Laptop::Offline);
        ProxiedDevice &laptop = *devices.laptop;
        Invoice *invoice = deskInvoiceOf({id});
        awaitBlocking(devices.invoices->pushLocalInvoice(*invoice));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"invoiced"_s);
        pass(60, {m_desk.get(), &laptop});
        m_desk->proxy.pause();
        QVERIFY_THROWS_EXCEPTION(InvoiceSyncError, awaitBlocking(devices.invoices->deleteInvoice(*invoice)));
        pass(60, {m_desk.get(), &laptop});
        Invoice *draft = invoiceOn(laptop, {id}, u"L-"_s, false, laptop.f.clock.now());
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Invoiced);
        pass(60, {m_desk.get(), &laptop});

        laptop.proxy.resume();
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        awaitBlocking(devices.laptopInvoices->pushPending());
        QVERIFY(draft->supabaseId());
        QVERIFY(draft->lineItems().isEmpty());
        m_desk->proxy.resume();
        awaitBlocking(devices.invoices->pushPending());
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(devices.invoices->pendingCount(), 0);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));

        const QJsonObject held = serverRow(id);
        QCOMPARE(held.value(u"billing_status"_s).toString(), u"unbilled"_s);
        QVERIFY(held.value(u"invoice_id"_s).isNull());
        QCOMPARE(m_desk->stored(id)->billingStatus(), BillingStatus::Unbilled);
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Unbilled);
        QVERIFY(!m_desk->stored(id)->needsSync());
        QVERIFY(!laptop.stored(id)->needsSync());
    }

    // The desk deletes a written invoice offline; the laptop, offline too, edits the invoice (which
    // waits) and marks one of its entries paid by hand, after the delete or before it. Back online the
    // desk's delete goes up first; the laptop follows it when its invoice edit goes up, after its
    // entry's upload or before it. A paid mark made after the delete stands on all three, though the
    // delete reached the server later than the mark; one made before goes with the invoice.
    void aBillingChosenAfterADeleteMadeOfflineElsewhereOutlastsItsFollowing_data()
    {
        QTest::addColumn<bool>("markedAfter");
        QTest::addColumn<bool>("entryFirst");
        QTest::addRow("marked after, entry uploaded before the follow") << true << true;
        QTest::addRow("marked after, followed before the entry's upload") << true << false;
        QTest::addRow("marked before, followed before the entry's upload") << false << false;
    }
    void aBillingChosenAfterADeleteMadeOfflineElsewhereOutlastsItsFollowing()
    {
        QFETCH(bool, markedAfter);
        QFETCH(bool, entryFirst);
        const QUuid marked = uploadedEntry(1)->id();
        const QUuid other = uploadedEntry(3)->id();
        const WrittenInvoice written = writtenInvoice({marked, other});
        ProxiedDevice &laptop = *written.laptop;
        QVERIFY(written.copy);
        const QUuid copyId = written.copy->id();
        QCOMPARE(laptop.stored(marked)->billingStatus(), BillingStatus::Invoiced);

        m_desk->proxy.pause();
        laptop.proxy.pause();
        const auto markPaid = [&] {
            chooseBilling(laptop, *laptop.stored(marked), BillingStatus::Paid, laptop.f.clock.now());
        };
        if (!markedAfter)
            markPaid();
        pass(60, {m_desk.get(), &laptop});
        QVERIFY_THROWS_EXCEPTION(
            InvoiceSyncError, awaitBlocking(written.invoices->deleteInvoice(*written.invoice)));
        pass(60, {m_desk.get(), &laptop});
        written.copy->setNotes(u"Thank you"_s);
        written.copy->setNeedsSync(true);
        written.copy->setUpdatedAt(laptop.f.clock.now());
        laptop.f.context().save(u"edit"_s);
        QVERIFY_THROWS_EXCEPTION(
            InvoiceSyncError, awaitBlocking(written.laptopInvoices->updateInvoice(*written.copy)));
        if (markedAfter)
            markPaid();
        pass(60, {m_desk.get(), &laptop});

        laptop.proxy.resume();
        if (entryFirst) {
            awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
            QCOMPARE(serverRow(marked).value(u"billing_status"_s).toString(), u"paid"_s);
        }
        pass(60, {m_desk.get(), &laptop});
        m_desk->proxy.resume();
        awaitBlocking(written.invoices->pushPending());
        QCOMPARE(written.invoices->pendingCount(), 0);
        pass(60, {m_desk.get(), &laptop});
        awaitBlocking(written.laptopInvoices->pushPending());
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        QCOMPARE(written.laptopInvoices->pendingCount(), 0);
        QVERIFY(!laptop.f.context().find<Invoice>(copyId));

        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        const BillingStatus expected = markedAfter ? BillingStatus::Paid : BillingStatus::Unbilled;
        for (const auto &[entry, status] : {std::pair {marked, expected}, {other, BillingStatus::Unbilled}}) {
            QCOMPARE(serverRow(entry).value(u"billing_status"_s).toString(), rawValue(status));
            QCOMPARE(m_desk->stored(entry)->billingStatus(), status);
            QCOMPARE(laptop.stored(entry)->billingStatus(), status);
            QVERIFY(!laptop.stored(entry)->needsSync());
        }
    }

    // A device, offline, marks the time of an invoice paid by hand and then deletes the invoice, both
    // within its clock's tick: the desk, which drafted it, or the laptop, whose copy of the combined
    // line names no entry. Back online, the delete's confirmation or the entry's upload reaches the
    // server first; the device's clock may move on a little against the server's between the two
    // uploads, so the two changes, each put on the server's clock as it goes up, come out in the other
    // order there. The delete came last: the time is free on all three.
    void aBillingChosenBeforeAnOfflineDeleteGoesWithIt_data()
    {
        QTest::addColumn<bool>("onTheLaptop");
        QTest::addColumn<bool>("entryFirst");
        QTest::addColumn<int>("clockStepMs");
        QTest::addRow("delete confirmed first") << false << false << 0;
        QTest::addRow("entry uploaded first") << false << true << 0;
        QTest::addRow("entry uploaded first, the clock moved on since") << false << true << 800;
        QTest::addRow("a line made elsewhere, entry uploaded first, the clock moved on since")
            << true << true << 800;
    }
    void aBillingChosenBeforeAnOfflineDeleteGoesWithIt()
    {
        QFETCH(bool, onTheLaptop);
        QFETCH(bool, entryFirst);
        QFETCH(int, clockStepMs);
        const QUuid id = uploadedEntry(1)->id();
        const QUuid other = uploadedEntry(3)->id();
        const WrittenInvoice written = writtenInvoice({id, other}, true);
        ProxiedDevice &actor = onTheLaptop ? *written.laptop : *m_desk;
        ProxiedDevice &bystander = onTheLaptop ? *m_desk : *written.laptop;
        InvoiceSyncService &invoices = onTheLaptop ? *written.laptopInvoices : *written.invoices;
        Invoice *invoice = copyOf(actor, written.row);
        QVERIFY(invoice);

        actor.proxy.pause();
        pass(60, {m_desk.get(), written.laptop.get()});
        chooseBilling(actor, *actor.stored(id), BillingStatus::Paid, actor.f.clock.now());
        QVERIFY_THROWS_EXCEPTION(InvoiceSyncError, awaitBlocking(invoices.deleteInvoice(*invoice)));

        actor.proxy.resume();
        if (entryFirst) {
            awaitBlocking(actor.engine().pushUnsyncedEntries(10));
            QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"paid"_s);
        }
        if (clockStepMs > 0) {
            actor.f.clock.setNow(actor.f.clock.now().addMSecs(clockStepMs));
            // Enough answers to measure the clock anew.
            for (int i = 0; i < 8; ++i)
                awaitBlocking(actor.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        }
        awaitBlocking(invoices.pushPending());
        awaitBlocking(actor.engine().pushUnsyncedEntries(10));
        awaitBlocking(actor.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(invoices.pendingCount(), 0);
        awaitBlocking(bystander.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        for (const QUuid &entry : {id, other}) {
            QCOMPARE(serverRow(entry).value(u"billing_status"_s).toString(), u"unbilled"_s);
            QCOMPARE(actor.stored(entry)->billingStatus(), BillingStatus::Unbilled);
            QVERIFY(!actor.stored(entry)->needsSync());
            QCOMPARE(bystander.stored(entry)->billingStatus(), BillingStatus::Unbilled);
        }
    }

    // An invoice bills an entry: the desk deletes the invoice offline, or the laptop deletes it while
    // the desk is offline (before the entry or after it); the laptop deletes the entry; the desk, still
    // offline, edits it, which brings it back. Its upload may reach the server before the desk's delete or
    // after it: either way the time the deleted invoice billed is free on the desk, the laptop and the
    // server, and nothing waits. Left unedited, the entry stays deleted: freeing its time does not bring it
    // back.
    void timeOfADeletedInvoiceComingBackIsFree_data()
    {
        QTest::addColumn<bool>("deletedHere");
        QTest::addColumn<bool>("entryFirst");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("invoiceAfterEntry");
        QTest::addColumn<bool>("laptopOffline");
        QTest::addRow("entry back before the delete is confirmed") << true << true << true << false << false;
        QTest::addRow("delete confirmed before the entry is back") << true << false << true << false << false;
        QTest::addRow("invoice deleted elsewhere, entry back before the pull")
            << false << true << true << false << false;
        // The laptop deletes the entry, then its invoice: the entry's row is gone, so nothing on the
        // server is freed, and the desk brings the entry back still billed by the gone invoice.
        QTest::addRow("invoice deleted elsewhere after the entry") << false << true << true << true << false;
        // The laptop deletes the invoice offline, and the desk's edit, made after that, brings the entry
        // back before the laptop's delete goes up: the billing the entry comes back with is the one
        // chosen before both deletes, not a choice dated by that edit.
        QTest::addRow("invoice deleted offline elsewhere, confirmed after the entry is back")
            << false << true << true << true << true;
        QTest::addRow("entry left unedited") << true << false << false << false << false;
    }
    void timeOfADeletedInvoiceComingBackIsFree()
    {
        QFETCH(bool, deletedHere);
        QFETCH(bool, entryFirst);
        QFETCH(bool, edited);
        QFETCH(bool, invoiceAfterEntry);
        QFETCH(bool, laptopOffline);
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        const WrittenInvoice written = writtenInvoice({id});
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"invoiced"_s);
        ProxiedDevice &laptop = *written.laptop;
        QVERIFY(written.copy);

        m_desk->proxy.pause();
        if (deletedHere)
            QVERIFY_THROWS_EXCEPTION(
                InvoiceSyncError, awaitBlocking(written.invoices->deleteInvoice(*written.invoice)));
        else if (!invoiceAfterEntry)
            awaitBlocking(written.laptopInvoices->deleteInvoice(*written.copy));
        pass(60, {m_desk.get(), &laptop});
        const QPointer<BackgroundTask> deleted = TimeEntryWriter(laptop.engine()).remove(id).remote;
        QTRY_VERIFY_WITH_TIMEOUT(!deleted || deleted->isFinished(), 5000);
        QVERIFY(serverRow(id).isEmpty());
        pass(60, {m_desk.get(), &laptop});
        if (invoiceAfterEntry) {
            if (laptopOffline) {
                laptop.proxy.pause();
                QVERIFY_THROWS_EXCEPTION(
                    InvoiceSyncError, awaitBlocking(written.laptopInvoices->deleteInvoice(*written.copy)));
            } else {
                awaitBlocking(written.laptopInvoices->deleteInvoice(*written.copy));
            }
            pass(60, {m_desk.get(), &laptop});
        }
        if (edited)
            QVERIFY(TimeEntryWriter(engine()).save({{.entry = entry, .edit = {.note = u"later"_s}}}));

        m_desk->proxy.resume();
        if (entryFirst)
            awaitBlocking(engine().pushUnsyncedEntries(10));
        if (laptopOffline) {
            // Back on the invoice that still stands, as it was before its delete.
            QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"invoiced"_s);
            QCOMPARE(QUuid(serverRow(id).value(u"invoice_id"_s).toString()), written.row);
            laptop.proxy.resume();
            awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            awaitBlocking(written.laptopInvoices->pushPending());
            QCOMPARE(written.laptopInvoices->pendingCount(), 0);
        }
        awaitBlocking(written.invoices->pushPending());
        awaitBlocking(written.invoices->fetchInvoices(m_workspace));
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(written.invoices->pendingCount(), 0);
        QCOMPARE(m_desk->f.context().fetchCount<Invoice>(), 0);
        if (invoiceAfterEntry) {
            // Back from the desk still billed; the laptop, whose delete of the invoice came later,
            // frees it and sends that by itself.
            awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QVERIFY(laptop.stored(id));
            QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Unbilled);
            QTRY_COMPARE_WITH_TIMEOUT(
                serverRow(id).value(u"billing_status"_s).toString(), u"unbilled"_s, 5000);
            awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        }
        const QJsonObject row = serverRow(id);
        if (!edited) {
            QVERIFY(row.isEmpty());
            QVERIFY(!m_desk->stored(id) || !m_desk->stored(id)->needsSync());
            awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QVERIFY(!laptop.stored(id));
            return;
        }
        QCOMPARE(row.value(u"note"_s).toString(), u"later"_s);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"unbilled"_s);
        QVERIFY(row.value(u"invoice_id"_s).isNull());
        QCOMPARE(entry->billingStatus(), BillingStatus::Unbilled);
        QVERIFY(!entry->needsSync());
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QVERIFY(laptop.stored(id));
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Unbilled);
    }

    // The desk, offline, deletes an invoice or takes a line off it; the laptop, unaware, records the
    // invoice's payment and marks the time paid, before the delete or after it; the desk hears of the
    // paid time before the server confirms its delete, or not. On all three, a delete after the
    // payment frees the time; a payment after a line's removal keeps it paid (the invoice stands); a
    // payment after the invoice's delete goes with the invoice, and frees it too. Where the payment
    // comes after, the desk had marked the time paid by hand before its delete, so its state then is
    // the one it hears. Time the laptop marks paid by hand a minute after the payment (which marked
    // none) is a later choice of its own: it stays paid, though that payment went with the invoice.
    // The invoice marked paid instead of paid off is paid the same way. Time the desk had set unbilled
    // by hand under the line before the payment marked it paid is freed by the later delete all the
    // same: the server bills it on that invoice, though the desk's copy still reads its own unbilled.
    void theLaterOfADeleteAndAPaymentElsewhereStands_data()
    {
        QTest::addColumn<bool>("removesLine");
        QTest::addColumn<bool>("paidAfter");
        QTest::addColumn<bool>("hearsFirst");
        QTest::addColumn<bool>("markedByHand");
        QTest::addColumn<bool>("markedPaid");
        QTest::addColumn<bool>("unbilledHere");
        QTest::addRow("invoice deleted after the payment")
            << false << false << true << false << false << false;
        QTest::addRow("line removed after the payment") << true << false << true << false << false << false;
        QTest::addRow("line removed before the payment") << true << true << true << false << false << false;
        QTest::addRow("invoice deleted before the payment")
            << false << true << true << false << false << false;
        QTest::addRow("invoice deleted before the payment, confirmed first")
            << false << true << false << false << false << false;
        QTest::addRow("invoice deleted before the payment, time marked paid by hand later")
            << false << true << true << true << false << false;
        QTest::addRow("invoice deleted before it was marked paid")
            << false << true << true << false << true << false;
        QTest::addRow("invoice deleted before it was marked paid, confirmed first")
            << false << true << false << false << true << false;
        QTest::addRow("invoice deleted before it was marked paid, time marked paid by hand later")
            << false << true << true << true << true << false;
        QTest::addRow("invoice deleted after the payment over time set unbilled here")
            << false << false << true << false << false << true;
        QTest::addRow("invoice deleted after the payment over time set unbilled here, confirmed first")
            << false << false << false << false << false << true;
        QTest::addRow("line removed after the payment over time set unbilled here, confirmed first")
            << true << false << false << false << false << true;
    }
    void theLaterOfADeleteAndAPaymentElsewhereStands()
    {
        QFETCH(bool, removesLine);
        QFETCH(bool, paidAfter);
        QFETCH(bool, hearsFirst);
        QFETCH(bool, markedByHand);
        QFETCH(bool, markedPaid);
        QFETCH(bool, unbilledHere);
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        const WrittenInvoice written = writtenInvoice({id});
        ProxiedDevice &laptop = *written.laptop;
        QVERIFY(written.copy);
        if (unbilledHere) {
            pass(60, {m_desk.get(), &laptop});
            chooseBilling(*m_desk, *entry, BillingStatus::Unbilled, m_desk->f.clock.now());
            awaitBlocking(engine().pushUnsyncedEntries(10));
            awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Unbilled);
        }
        const auto payElsewhere = [&] { payOnTheLaptop(written, id, markedPaid, markedByHand); };

        m_desk->proxy.pause();
        if (!paidAfter)
            payElsewhere();
        pass(60, {m_desk.get(), &laptop});
        if (paidAfter)
            chooseBilling(*m_desk, *entry, BillingStatus::Paid, m_desk->f.clock.now().addSecs(-30));
        if (removesLine)
            QVERIFY_THROWS_EXCEPTION(InvoiceSyncError,
                awaitBlocking(written.invoices->removeLineItem(*written.invoice->lineItems().at(0))));
        else
            QVERIFY_THROWS_EXCEPTION(
                InvoiceSyncError, awaitBlocking(written.invoices->deleteInvoice(*written.invoice)));
        if (paidAfter)
            payElsewhere();

        m_desk->proxy.resume();
        if (hearsFirst) {
            awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            QCOMPARE(entry->billingStatus(), BillingStatus::Paid);
        }
        awaitBlocking(written.invoices->pushPending());
        awaitBlocking(engine().pushUnsyncedEntries(10));
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(written.invoices->pendingCount(), 0);
        const BillingStatus expected
            = paidAfter && (removesLine || markedByHand) ? BillingStatus::Paid : BillingStatus::Unbilled;
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), rawValue(expected));
        QCOMPARE(entry->billingStatus(), expected);
        QVERIFY(!entry->needsSync());
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(laptop.stored(id)->billingStatus(), expected);
    }

    // Offline, the desk makes billed time not billable and then deletes its invoice; the laptop pays
    // the invoice meanwhile and marks the time paid with it. The delete takes that payment and its
    // mark along, so the time goes back to what the person chose on the desk: not billable, not
    // merely unbilled. A paid mark the laptop makes by hand later is a choice of its own, and stands.
    void aNotBillableChoiceBeforeAnOfflineDeleteOutlastsThePaymentOfItsInvoice_data()
    {
        QTest::addColumn<bool>("markedPaid");
        QTest::addColumn<bool>("paidBeforeTheDelete");
        QTest::addColumn<bool>("hearsFirst");
        QTest::addColumn<bool>("markedByHand");
        QTest::addRow("marked paid after the delete") << true << false << true << false;
        QTest::addRow("marked paid after the delete, confirmed first") << true << false << false << false;
        QTest::addRow("payment after the delete") << false << false << true << false;
        QTest::addRow("payment before the delete") << false << true << true << false;
        QTest::addRow("time marked paid by hand later") << true << false << true << true;
    }
    void aNotBillableChoiceBeforeAnOfflineDeleteOutlastsThePaymentOfItsInvoice()
    {
        QFETCH(bool, markedPaid);
        QFETCH(bool, paidBeforeTheDelete);
        QFETCH(bool, hearsFirst);
        QFETCH(bool, markedByHand);
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        const WrittenInvoice written = writtenInvoice({id});
        ProxiedDevice &laptop = *written.laptop;
        QVERIFY(written.copy);
        const auto payElsewhere = [&] { payOnTheLaptop(written, id, markedPaid, markedByHand); };

        m_desk->proxy.pause();
        pass(60, {m_desk.get(), &laptop});
        chooseBilling(*m_desk, *entry, BillingStatus::NonBillable, m_desk->f.clock.now());
        if (paidBeforeTheDelete)
            payElsewhere();
        pass(60, {m_desk.get(), &laptop});
        QVERIFY_THROWS_EXCEPTION(
            InvoiceSyncError, awaitBlocking(written.invoices->deleteInvoice(*written.invoice)));
        if (!paidBeforeTheDelete)
            payElsewhere();

        m_desk->proxy.resume();
        if (hearsFirst)
            awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(written.invoices->pushPending());
        awaitBlocking(engine().pushUnsyncedEntries(10));
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(written.invoices->pendingCount(), 0);
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"billing_status"_s).toString(), markedByHand ? u"paid"_s : u"unbilled"_s);
        QCOMPARE(row.value(u"is_billable"_s).toBool(), markedByHand);
        const BillingStatus expected = markedByHand ? BillingStatus::Paid : BillingStatus::NonBillable;
        QCOMPARE(entry->billingStatus(), expected);
        QVERIFY(!entry->needsSync());
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(laptop.stored(id)->billingStatus(), expected);
    }

    // The desk bills two entries on one combined line, whose row names neither; the laptop pulls the
    // invoice and deletes it offline. Once the delete reaches the server the time is free there and
    // here, though the desk, which knows the line's entries, never acts again.
    void anInvoiceDeletedOfflineFreesTimeItsLinesDoNotName()
    {
        const QList<QUuid> ids {uploadedEntry(1)->id(), uploadedEntry(3)->id()};
        const WrittenInvoice written = writtenInvoice(ids, true);
        QCOMPARE(serverRow(ids[0]).value(u"billing_status"_s).toString(), u"invoiced"_s);
        ProxiedDevice &laptop = *written.laptop;
        QVERIFY(written.copy);
        pass(60, {m_desk.get(), &laptop});
        laptop.proxy.pause();
        QVERIFY_THROWS_EXCEPTION(
            InvoiceSyncError, awaitBlocking(written.laptopInvoices->deleteInvoice(*written.copy)));

        laptop.proxy.resume();
        awaitBlocking(written.laptopInvoices->pushPending());
        QCOMPARE(written.laptopInvoices->pendingCount(), 0);
        for (const QUuid &id : ids) {
            QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"unbilled"_s);
            QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Unbilled);
        }
    }

    // The desk bills two entries on one combined line beside a manual one; the laptop, to which the
    // combined line names no time, removes a line. The time of a removed combined line is free once
    // the desk, which knows it, pulls; the manual line's removal leaves the time billed.
    void aCombinedLineRemovedElsewhereFreesItsTime_data()
    {
        QTest::addColumn<bool>("removeCombined");
        QTest::newRow("the combined line") << true;
        QTest::newRow("the manual line") << false;
    }
    void aCombinedLineRemovedElsewhereFreesItsTime()
    {
        QFETCH(bool, removeCombined);
        const QList<QUuid> ids {uploadedEntry(1)->id(), uploadedEntry(3)->id()};
        const WrittenInvoice written = writtenInvoice([&] {
            NewInvoiceDraft draft;
            draft.combine = true;
            draft.workspaceId = m_workspace;
            draft.clientSupabaseId = QUuid::createUuid();
            draft.issuedAt = draft.dueAt = QDateTime::currentDateTimeUtc();
            draft.currency = u"USD"_s;
            draft.timeEntryIds = ids;
            draft.manualLines.append({QUuid::createUuid(), u"Hosting"_s, Decimal(1), Decimal(20)});
            return NewInvoiceSave::save(
                m_desk->f.context(), m_desk->f.settings, draft, m_desk->f.clock.now());
        });
        QCOMPARE(serverRow(ids[0]).value(u"billing_status"_s).toString(), u"invoiced"_s);
        ProxiedDevice &laptop = *written.laptop;
        QVERIFY(written.copy);
        QCOMPARE(written.copy->lineItems().size(), 2);
        InvoiceLineItem *removed = nullptr;
        for (InvoiceLineItem *line : written.copy->lineItems()) {
            if ((line->lineItemDescription() == u"Hosting"_s) != removeCombined)
                removed = line;
        }
        QVERIFY(removed);
        pass(60, {m_desk.get(), &laptop});
        awaitBlocking(written.laptopInvoices->removeLineItem(*removed));

        awaitBlocking(written.invoices->fetchInvoices(m_workspace));
        QCOMPARE(written.invoice->lineItems().size(), 1);
        const QString expected = removeCombined ? u"unbilled"_s : u"invoiced"_s;
        for (const QUuid &id : ids) {
            const QJsonObject server = serverRow(id);
            QCOMPARE(server.value(u"billing_status"_s).toString(), expected);
            QCOMPARE(m_desk->stored(id)->billingStatusRaw(), expected);
            // Free time names no invoice: the next one to bill it takes it.
            QCOMPARE(server.value(u"invoice_id"_s).isNull(), removeCombined);
        }
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(laptop.stored(ids[1])->billingStatusRaw(), expected);
    }

    // The desk drafts an invoice of the time offline; the laptop, unaware of it, marks the time paid
    // in an editor, the later change. The time is paid, and on the desk's invoice: its line is
    // written and nothing is left waiting for a mark of "invoiced" the server can no longer take.
    void timeMarkedPaidUnawareOfADraftIsPaidOnIt()
    {
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        const std::unique_ptr<ProxiedDevice> laptopDevice = caughtUpLaptop();
        ProxiedDevice &laptop = *laptopDevice;
        auto invoices = invoiceSyncOf(*m_desk, m_user, m_workspace);
        m_desk->proxy.pause();
        Invoice *invoice = invoiceOn(*m_desk, {id}, {}, false, QDateTime::currentDateTimeUtc().addSecs(-120));

        TimeEntry *copy = laptop.stored(id);
        chooseBilling(laptop, *copy, BillingStatus::Paid, laptop.f.clock.now());
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"paid"_s);

        m_desk->proxy.resume();
        awaitBlocking(invoices->pushPending());
        QVERIFY(invoice->supabaseId());
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"paid"_s);
        QCOMPARE(QUuid(row.value(u"invoice_id"_s).toString()), *invoice->supabaseId());
        QCOMPARE(entry->billingStatus(), BillingStatus::Paid);
        QVERIFY(!invoice->lineItems().at(0)->needsSync());
        QCOMPARE(invoices->pendingCount(), 0);
    }

    void aPaidMarkOnADraftWhoseTimeWasBilledElsewhere_data()
    {
        QTest::addColumn<bool>("markedFirst");
        QTest::addColumn<bool>("withAPayment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("marked paid by hand after the other invoice") << false << false << u"paid"_s;
        QTest::newRow("marked paid by hand before the other invoice") << true << false << u"invoiced"_s;
        QTest::newRow("marked paid with a payment of the draft") << false << true << u"invoiced"_s;
    }

    // The desk drafts an invoice of the time offline; the laptop bills it on an invoice of its own,
    // which reaches the server first, and then the desk, still offline, marks the time paid. A mark
    // chosen by hand is a change of the time itself and the later change stands; one made with a
    // payment of the draft belongs to the draft's line, which gives way, so it is void.
    void aPaidMarkOnADraftWhoseTimeWasBilledElsewhere()
    {
        QFETCH(bool, markedFirst);
        QFETCH(bool, withAPayment);
        QFETCH(QString, expected);
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        const TwoDevices devices = twoDevices(Laptop::Online);
        ProxiedDevice &laptop = *devices.laptop;
        m_desk->proxy.pause();
        Invoice *draft = invoiceOn(*m_desk, {id}, {}, false, m_desk->f.clock.now());
        const auto markPaid = [&] {
            pass(60, {m_desk.get(), &laptop});
            if (!withAPayment) {
                chooseBilling(*m_desk, *entry, BillingStatus::Paid, m_desk->f.clock.now());
                return;
            }
            InvoicePayment *payment
                = m_desk->f.context().insert(InvoicePayment::make({.invoiceId = draft->id(),
                    .amount = draft->total(),
                    .paidAt = m_desk->f.clock.now(),
                    .invoice = draft,
                    .updatedAt = m_desk->f.clock.now()}));
            awaitBlocking(devices.invoices->recordPayment(*payment, *draft));
            awaitBlocking(devices.invoices->markTimeEntriesPaid(*draft));
        };
        if (markedFirst)
            markPaid();

        pass(60, {m_desk.get(), &laptop});
        Invoice *taken = invoiceOn(laptop, {id}, u"L-"_s, false, laptop.f.clock.now());
        awaitBlocking(devices.laptopInvoices->pushLocalInvoice(*taken));
        QVERIFY(taken->supabaseId());
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"invoiced"_s);
        if (!markedFirst)
            markPaid();
        QCOMPARE(entry->billingStatus(), BillingStatus::Paid);

        pass(60, {m_desk.get(), &laptop});
        m_desk->proxy.resume();
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        // A payment of the draft waits for the invoice's row: the scheduler's next pass sends it.
        awaitBlocking(devices.invoices->pushPending());
        awaitBlocking(devices.invoices->pushPending());
        awaitBlocking(engine().pushUnsyncedEntries(10));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(devices.invoices->pendingCount(), 0);
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"billing_status"_s).toString(), expected);
        QCOMPARE(QUuid(row.value(u"invoice_id"_s).toString()), *taken->supabaseId());
        QCOMPARE(rawValue(m_desk->stored(id)->billingStatus()), expected);
        QCOMPARE(rawValue(laptop.stored(id)->billingStatus()), expected);
        QVERIFY(!m_desk->stored(id)->needsSync());
    }

    // The laptop drafts an invoice of the time offline; meanwhile the desk bills it on one combined
    // line, whose row names no entry, and is paid. Paid time is not billed again: the laptop's line
    // gives way, on the laptop and on the server, and nothing is left waiting.
    void timePaidOnAnotherInvoiceLeavesADraftMadeOffline()
    {
        const QUuid id = uploadedEntry(1)->id();
        const QUuid other = uploadedEntry(3)->id();
        const TwoDevices devices = twoDevices(Laptop::Offline);
        ProxiedDevice &laptop = *devices.laptop;
        Invoice *late
            = invoiceOn(laptop, {id}, u"L-"_s, false, QDateTime::currentDateTimeUtc().addSecs(-120));

        Invoice *paid = paidOnDesk(*devices.invoices, {id, other}, true);
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"paid"_s);

        laptop.proxy.resume();
        awaitBlocking(devices.laptopInvoices->pushPending());
        QCOMPARE(devices.laptopInvoices->pendingCount(), 0);
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"paid"_s);
        QCOMPARE(QUuid(row.value(u"invoice_id"_s).toString()), *paid->supabaseId());
        const QJsonArray lines = awaitBlocking(m_laptop.client->from(u"invoice_line_items"_s)
                                                   .select(u"id"_s)
                                                   .eq(u"time_entry_id"_s, id)
                                                   .executeArray());
        QVERIFY(lines.isEmpty());
        QVERIFY(late->lineItems().isEmpty());
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Paid);
    }

    void timePaidElsewhereBeforeAnOfflineDraftStaysPaid_data()
    {
        QTest::addColumn<int>("clockAheadSeconds");
        QTest::addColumn<int>("draftedLaterSeconds");
        QTest::addRow("drafted a moment later, the laptop's clock ahead") << 40 << 0;
        QTest::addRow("drafted an hour later") << 0 << 3600;
    }

    // The desk bills the time on an invoice of its own and marks it paid; the laptop, offline and
    // unaware, drafts a combined invoice of it after that. Its line gives way to the desk's invoice,
    // so the billing chosen for it is void: the time stays paid there on both devices and the server,
    // and the laptop's invoice bills only its other time.
    void timePaidElsewhereBeforeAnOfflineDraftStaysPaid()
    {
        QFETCH(int, clockAheadSeconds);
        QFETCH(int, draftedLaterSeconds);
        const QUuid id = uploadedEntry(1)->id();
        const QUuid kept = uploadedEntry(3)->id();
        const TwoDevices devices = twoDevices(Laptop::Offline);
        ProxiedDevice &laptop = *devices.laptop;

        Invoice *paid = paidOnDesk(*devices.invoices, {id});
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"paid"_s);

        pass(draftedLaterSeconds, {&laptop, m_desk.get()});
        laptop.f.clock.setNow(laptop.f.clock.now().addSecs(clockAheadSeconds));
        Invoice *late = invoiceOn(laptop, {id, kept}, u"L-"_s, true, laptop.f.clock.now());
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Invoiced);

        laptop.proxy.resume();
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(devices.laptopInvoices->pushPending());
        QCOMPARE(devices.laptopInvoices->pendingCount(), 0);
        QVERIFY(late->supabaseId());
        QCOMPARE(late->lineItems().size(), 1);
        QCOMPARE(late->lineItems().at(0)->billedTimeEntryIds(), QList {kept});
        QCOMPARE(serverTotal(*late->supabaseId()), Decimal(45));
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"paid"_s);
        QCOMPARE(QUuid(row.value(u"invoice_id"_s).toString()), *paid->supabaseId());
        QCOMPARE(QUuid(serverRow(kept).value(u"invoice_id"_s).toString()), *late->supabaseId());
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Paid);

        // Nothing left on the laptop re-asserts the void choice, and the desk hears the same.
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"paid"_s);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(m_desk->stored(id)->billingStatus(), BillingStatus::Paid);
    }

    // The desk bills the time on a paid invoice, then deletes the entry, which the server confirms;
    // the laptop, offline and unaware of both, drafts an invoice of it later. That draft's billing is
    // void (its line gives way to the paid invoice's), so it is no change made after the delete: the
    // entry stays deleted, whichever of the laptop's passes goes first.
    void aVoidDraftOfTimeDeletedElsewhereLeavesItDeleted_data()
    {
        QTest::addColumn<bool>("entriesFirst");
        QTest::addRow("entries' pass first") << true;
        QTest::addRow("invoices' pass first") << false;
    }
    void aVoidDraftOfTimeDeletedElsewhereLeavesItDeleted()
    {
        QFETCH(bool, entriesFirst);
        const QUuid id = uploadedEntry(1)->id();
        const QUuid kept = uploadedEntry(3)->id();
        const TwoDevices devices = twoDevices(Laptop::Offline);
        ProxiedDevice &laptop = *devices.laptop;

        paidOnDesk(*devices.invoices, {id});
        pass(60, {&laptop, m_desk.get()});
        const QPointer<BackgroundTask> deleted = TimeEntryWriter(engine()).remove(id).remote;
        QTRY_VERIFY_WITH_TIMEOUT(!deleted || deleted->isFinished(), 5000);
        QVERIFY(serverRow(id).isEmpty());

        pass(3600, {&laptop, m_desk.get()});
        Invoice *late = invoiceOn(laptop, {id, kept}, u"L-"_s, false, laptop.f.clock.now());
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Invoiced);

        laptop.proxy.resume();
        if (entriesFirst)
            awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        awaitBlocking(devices.laptopInvoices->pushPending());
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        QCOMPARE(devices.laptopInvoices->pendingCount(), 0);
        QVERIFY(serverRow(id).isEmpty());
        QVERIFY(!laptop.stored(id));
        QVERIFY(late->supabaseId());
        QCOMPARE(late->lineItems().size(), 1);
        QCOMPARE(late->lineItems().at(0)->billedTimeEntryIds(), QList {kept});
        QCOMPARE(serverTotal(*late->supabaseId()), Decimal(45));
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QVERIFY(!m_desk->stored(id));
    }

    // The laptop deletes an invoice; the desk hears the time freed but not yet the delete, and,
    // offline, drafts a new invoice of that time and records a payment on the deleted one. The
    // payment goes with the delete, and the time stays billed on the new invoice.
    void aPaymentFollowingADeleteLeavesTimeANewerInvoiceBills()
    {
        const QUuid id = uploadedEntry(1)->id();
        const WrittenInvoice written = writtenInvoice({id});
        const QUuid firstId = written.invoice->id();
        QVERIFY(written.copy);
        awaitBlocking(written.laptopInvoices->deleteInvoice(*written.copy));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"unbilled"_s);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(m_desk->stored(id)->billingStatus(), BillingStatus::Unbilled);

        m_desk->proxy.pause();
        Invoice *second = deskInvoiceOf({id}, u"N-"_s);
        QCOMPARE(m_desk->stored(id)->billingStatus(), BillingStatus::Invoiced);
        InvoicePayment *payment = m_desk->f.context().insert(InvoicePayment::make({.invoiceId = firstId,
            .amount = Decimal(10),
            .paidAt = QDateTime::currentDateTimeUtc(),
            .invoice = written.invoice}));
        QVERIFY_THROWS_EXCEPTION(
            InvoiceSyncError, awaitBlocking(written.invoices->recordPayment(*payment, *written.invoice)));

        m_desk->proxy.resume();
        awaitBlocking(written.invoices->pushPending());
        QCOMPARE(written.invoices->pendingCount(), 0);
        QVERIFY(!m_desk->f.context().find<Invoice>(firstId));
        QVERIFY(second->supabaseId());
        QCOMPARE(m_desk->stored(id)->billingStatus(), BillingStatus::Invoiced);
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"invoiced"_s);
        QCOMPARE(QUuid(row.value(u"invoice_id"_s).toString()), *second->supabaseId());
    }

    // One device takes a line off an invoice both hold and bills that time on an invoice of its own;
    // the other device pulls no invoice since (maybe it hears the time's rows), so its copy still
    // holds the line. The first invoice is deleted: by the first device, and the other one's edit
    // finds it gone and follows the delete; or by the other device on its copy. Either way the
    // delete frees only the time it billed: the moved time stays billed on the newer invoice, here
    // and on the server.
    void aDeleteOfAStaleCopyLeavesTimeAnotherInvoiceBills_data()
    {
        QTest::addColumn<bool>("staleDeletes");
        QTest::addColumn<bool>("heardTheTime");
        QTest::addRow("followed, the time's rows unheard") << false << false;
        QTest::addRow("followed, the time's rows heard") << false << true;
        QTest::addRow("deleted on the stale copy, the time's rows unheard") << true << false;
        QTest::addRow("deleted on the stale copy, the time's rows heard") << true << true;
    }
    void aDeleteOfAStaleCopyLeavesTimeAnotherInvoiceBills()
    {
        QFETCH(bool, staleDeletes);
        QFETCH(bool, heardTheTime);
        const QUuid moved = uploadedEntry(1)->id();
        const QUuid left = uploadedEntry(3)->id();
        const WrittenInvoice written = writtenInvoice({moved, left});
        QVERIFY(written.copy);
        struct Side {
            ProxiedDevice &device;
            InvoiceSyncService &invoices;
            Invoice *invoice;
        };
        Side desk {*m_desk, *written.invoices, written.invoice};
        Side laptop {*written.laptop, *written.laptopInvoices, written.copy};
        Side &mover = staleDeletes ? desk : laptop;
        Side &stale = staleDeletes ? laptop : desk;
        const QUuid staleId = stale.invoice->id();
        InvoiceLineItem *line = nullptr;
        for (InvoiceLineItem *candidate : mover.invoice->lineItems()) {
            if (candidate->timeEntrySupabaseId() == moved)
                line = candidate;
        }
        QVERIFY(line);
        pass(60, {m_desk.get(), written.laptop.get()});
        awaitBlocking(mover.invoices.removeLineItem(*line));
        QCOMPARE(serverRow(moved).value(u"billing_status"_s).toString(), u"unbilled"_s);
        pass(60, {m_desk.get(), written.laptop.get()});
        Invoice *again = invoiceOn(mover.device, {moved}, u"N-"_s, false, mover.device.f.clock.now());
        awaitBlocking(mover.invoices.pushLocalInvoice(*again));
        QVERIFY(again->supabaseId());
        const QUuid againRow = *again->supabaseId();
        QCOMPARE(QUuid(serverRow(moved).value(u"invoice_id"_s).toString()), againRow);
        if (heardTheTime)
            awaitBlocking(stale.device.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));

        pass(60, {m_desk.get(), written.laptop.get()});
        if (staleDeletes) {
            awaitBlocking(stale.invoices.deleteInvoice(*stale.invoice));
        } else {
            awaitBlocking(mover.invoices.deleteInvoice(*mover.invoice));
            QCOMPARE(serverRow(left).value(u"billing_status"_s).toString(), u"unbilled"_s);
            pass(60, {m_desk.get(), written.laptop.get()});
            stale.invoice->setNotes(u"Thank you"_s);
            stale.invoice->setNeedsSync(true);
            stale.invoice->setUpdatedAt(stale.device.f.clock.now());
            stale.device.f.context().save(u"edit"_s);
            awaitBlocking(stale.invoices.updateInvoice(*stale.invoice));
        }
        awaitBlocking(stale.device.engine().pushUnsyncedEntries(10));
        QVERIFY(!stale.device.f.context().find<Invoice>(staleId));
        QCOMPARE(stale.invoices.pendingCount(), 0);
        const QJsonObject movedRow = serverRow(moved);
        QCOMPARE(movedRow.value(u"billing_status"_s).toString(), u"invoiced"_s);
        QCOMPARE(QUuid(movedRow.value(u"invoice_id"_s).toString()), againRow);
        QCOMPARE(serverRow(left).value(u"billing_status"_s).toString(), u"unbilled"_s);
        awaitBlocking(stale.device.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(stale.device.stored(moved)->billingStatus(), BillingStatus::Invoiced);
        QCOMPARE(stale.device.stored(left)->billingStatus(), BillingStatus::Unbilled);
    }

    // The desk's upload of an invoice stopped after its row and first line, before the line of the
    // second entry; offline, the desk then edits the invoice. Meanwhile the laptop deletes it, which
    // frees the first entry only, and maybe bills that entry again on an invoice of its own; the
    // desk, unaware, records the invoice's payment, and maybe marks its time paid. The delete stands:
    // the desk's next pass follows it, nothing of the invoice waits any more, and its time is free
    // again, but for time the laptop billed since, and time the desk marked paid by hand a minute
    // after the payment: a later choice of its own, which stands. The desk's entry upload may run
    // before its invoice pass and put the paid mark on the server first: it goes all the same.
    void anInvoiceEditedHereAndDeletedElsewhereFollowsTheDelete_data()
    {
        QTest::addColumn<bool>("billedAgain");
        QTest::addColumn<bool>("paidHere");
        QTest::addColumn<bool>("markedLater");
        QTest::addColumn<bool>("entriesFirst");
        QTest::addRow("time left free") << false << false << false << false;
        QTest::addRow("time billed again elsewhere") << true << false << false << false;
        QTest::addRow("time marked paid here since") << false << true << false << false;
        QTest::addRow("time marked paid here since, its mark uploaded first")
            << false << true << false << true;
        QTest::addRow("time marked paid by hand here a minute after the payment")
            << false << true << true << false;
        QTest::addRow("time marked paid by hand here a minute after the payment, uploaded first")
            << false << true << true << true;
    }
    void anInvoiceEditedHereAndDeletedElsewhereFollowsTheDelete()
    {
        QFETCH(bool, billedAgain);
        QFETCH(bool, paidHere);
        QFETCH(bool, markedLater);
        QFETCH(bool, entriesFirst);
        const QUuid first = uploadedEntry(1)->id();
        const QUuid second = uploadedEntry(3)->id();
        auto invoices = invoiceSyncOf(*m_desk, m_user, m_workspace);
        Invoice *invoice = deskInvoiceOf({first, second});
        const QUuid invoiceId = invoice->id();
        InvoiceLineItem *unwritten = nullptr;
        for (InvoiceLineItem *line : invoice->lineItems()) {
            if (line->timeEntrySupabaseId() == second)
                unwritten = line;
        }
        QVERIFY(unwritten);
        // A row of someone else's holds the second line's id: its insert fails, as an outage would.
        const TimeEntrySyncTestBackend::Account bob = m_backend->signIn(u"bob@example.com"_s);
        const QUuid elsewhere = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*bob.client, elsewhere);
        const QString blocker = UuidText::lower(QUuid::createUuid());
        auto &db = m_backend->server().backend().database();
        db.query(u"INSERT INTO invoices (id, workspace_id, client_id, created_at, updated_at)"
                 u" VALUES (?, ?, ?, '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')"_s,
            {blocker, UuidText::lower(elsewhere), UuidText::lower(*invoice->clientSupabaseId())});
        db.query(u"INSERT INTO invoice_line_items (id, invoice_id, description, quantity, rate, amount,"
                 u" created_at, updated_at)"
                 u" VALUES (?, ?, 'x', 1, 1, 1, '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')"_s,
            {UuidText::lower(unwritten->id()), blocker});
        QVERIFY_THROWS_EXCEPTION(InvoiceSyncError, awaitBlocking(invoices->pushLocalInvoice(*invoice)));
        QVERIFY(invoice->supabaseId() && !unwritten->supabaseId());
        const QUuid row = *invoice->supabaseId();
        db.query(u"DELETE FROM invoices WHERE id = ?"_s, {blocker});

        m_desk->proxy.pause();
        invoice->setNotes(u"Thank you"_s);
        invoice->setNeedsSync(true);
        invoice->setUpdatedAt(m_desk->f.clock.now());
        m_desk->f.context().save(u"edit"_s);
        QVERIFY_THROWS_EXCEPTION(InvoiceSyncError, awaitBlocking(invoices->updateInvoice(*invoice)));

        const std::unique_ptr<ProxiedDevice> laptopDevice = caughtUpLaptop();
        ProxiedDevice &laptop = *laptopDevice;
        auto laptopInvoices = invoiceSyncOf(laptop, m_user, m_workspace);
        awaitBlocking(laptopInvoices->fetchInvoices(m_workspace));
        Invoice *copy = copyOf(laptop, row);
        QVERIFY(copy);
        pass(60, {m_desk.get(), &laptop});
        awaitBlocking(laptopInvoices->deleteInvoice(*copy));
        QCOMPARE(serverRow(first).value(u"billing_status"_s).toString(), u"unbilled"_s);
        std::optional<QUuid> againRow;
        if (billedAgain) {
            pass(60, {m_desk.get(), &laptop});
            awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
            Invoice *again = invoiceOn(laptop, {first}, u"L-"_s, false, laptop.f.clock.now());
            awaitBlocking(laptopInvoices->pushLocalInvoice(*again));
            againRow = again->supabaseId();
            QVERIFY(againRow);
        }
        pass(60, {m_desk.get(), &laptop});
        InvoicePayment *payment = m_desk->f.context().insert(InvoicePayment::make({.invoiceId = invoiceId,
            .amount = invoice->total(),
            .paidAt = m_desk->f.clock.now(),
            .invoice = invoice,
            .updatedAt = m_desk->f.clock.now()}));
        QVERIFY_THROWS_EXCEPTION(
            InvoiceSyncError, awaitBlocking(invoices->recordPayment(*payment, *invoice)));
        if (markedLater)
            pass(60, {m_desk.get(), &laptop});
        if (paidHere) {
            for (const QUuid &id : {first, second})
                chooseBilling(*m_desk, *m_desk->stored(id), BillingStatus::Paid, m_desk->f.clock.now());
        }

        pass(60, {m_desk.get(), &laptop});
        m_desk->proxy.resume();
        if (entriesFirst) {
            awaitBlocking(engine().pushUnsyncedEntries(10));
            QCOMPARE(serverRow(first).value(u"billing_status"_s).toString(), u"paid"_s);
        }
        awaitBlocking(invoices->pushPending());
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(invoices->pendingCount(), 0);
        QVERIFY(!m_desk->f.context().find<Invoice>(invoiceId));
        QCOMPARE(m_desk->f.context().fetchCount<InvoiceLineItem>(), 0);
        QCOMPARE(m_desk->f.context().fetchCount<InvoicePayment>(), 0);
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        const BillingStatus freed = markedLater ? BillingStatus::Paid : BillingStatus::Unbilled;
        QCOMPARE(serverRow(second).value(u"billing_status"_s).toString(), rawValue(freed));
        QCOMPARE(m_desk->stored(second)->billingStatus(), freed);
        const QJsonObject firstRow = serverRow(first);
        const BillingStatus expected = billedAgain ? BillingStatus::Invoiced : freed;
        QCOMPARE(firstRow.value(u"billing_status"_s).toString(), rawValue(expected));
        QCOMPARE(m_desk->stored(first)->billingStatus(), expected);
        if (againRow)
            QCOMPARE(QUuid(firstRow.value(u"invoice_id"_s).toString()), *againRow);
        const QJsonArray payments = awaitBlocking(m_laptop.client->from(u"invoice_payments"_s)
                                                      .select(u"id"_s)
                                                      .eq(u"invoice_id"_s, row)
                                                      .executeArray());
        QVERIFY(payments.isEmpty());
    }

    // The entry is invoiced on the desk's invoice, agreed on both; the laptop goes offline and the desk
    // deletes the invoice, which frees the time. The laptop, unaware, records a payment of the invoice
    // and marks its time paid with it (or by hand a minute later). Back online its entry upload runs
    // first and takes the mark to the server, then its invoice pass hears of the delete, while one of
    // the two clocks may have moved on as the other stood still, so the laptop's offset measured then
    // is not the one its mark went up with. The mark made with the payment goes with the invoice all the
    // same, leaving no time paid on no invoice; the later one made by hand stands.
    void aPaidMarkSentBeforeItsInvoicesDeleteWasHeardOfGoesWithIt_data()
    {
        QTest::addColumn<bool>("markedLater");
        QTest::addColumn<int>("driftMs");
        for (const bool later : {false, true}) {
            const char *mark = later ? "marked by hand a minute later" : "marked with the payment";
            QTest::addRow("%s", mark) << later << 0;
            QTest::addRow("%s, the server's clock moved on since", mark) << later << 5000;
            QTest::addRow("%s, the laptop's clock moved on since", mark) << later << -5000;
        }
    }
    void aPaidMarkSentBeforeItsInvoicesDeleteWasHeardOfGoesWithIt()
    {
        QFETCH(bool, markedLater);
        QFETCH(int, driftMs);
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        const WrittenInvoice written = writtenInvoice({id});
        ProxiedDevice &laptop = *written.laptop;
        QVERIFY(written.copy);
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Invoiced);

        laptop.proxy.pause();
        pass(60, {m_desk.get(), &laptop});
        awaitBlocking(written.invoices->deleteInvoice(*written.invoice));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"unbilled"_s);
        pass(60, {m_desk.get(), &laptop});
        InvoicePayment *payment
            = laptop.f.context().insert(InvoicePayment::make({.invoiceId = written.copy->id(),
                .amount = written.copy->total(),
                .paidAt = laptop.f.clock.now(),
                .invoice = written.copy,
                .updatedAt = laptop.f.clock.now()}));
        QVERIFY_THROWS_EXCEPTION(
            InvoiceSyncError, awaitBlocking(written.laptopInvoices->recordPayment(*payment, *written.copy)));
        if (markedLater) {
            pass(60, {m_desk.get(), &laptop});
            chooseBilling(laptop, *laptop.stored(id), BillingStatus::Paid, laptop.f.clock.now());
        } else {
            awaitBlocking(written.laptopInvoices->markTimeEntriesPaid(*written.copy));
        }
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Paid);
        pass(60, {m_desk.get(), &laptop});

        laptop.proxy.resume();
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"paid"_s);
        // One clock moves on while the other stands still; the laptop's next answers measure that.
        if (driftMs > 0)
            localbackend::ServerClock::setOffsetMs(localbackend::ServerClock::offsetMs() + driftMs);
        else
            laptop.f.clock.setNow(laptop.f.clock.now().addMSecs(-driftMs));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        awaitBlocking(written.laptopInvoices->pushPending());
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        awaitBlocking(written.laptopInvoices->fetchInvoices(m_workspace));
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(written.laptopInvoices->pendingCount(), 0);
        QCOMPARE(laptop.f.context().fetchCount<Invoice>(), 0);
        const BillingStatus expected = markedLater ? BillingStatus::Paid : BillingStatus::Unbilled;
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), rawValue(expected));
        QCOMPARE(laptop.stored(id)->billingStatus(), expected);
        QCOMPARE(entry->billingStatus(), expected);
        QVERIFY(!laptop.stored(id)->needsSync());
    }

    // The laptop drafts a combined line of two entries offline; meanwhile the desk bills one of them
    // on a combined line of its own and is paid. Neither row names an entry, so the laptop's line is
    // on the server before its billing finds the time paid. Paid time is not
    // billed again: the laptop's line keeps the other entry's hours, here and on the server, and
    // nothing is left waiting. When every entry of the line is paid elsewhere, the line goes.
    void timePaidOnAnotherInvoiceLeavesAWrittenCombinedLine_data()
    {
        QTest::addColumn<bool>("bothPaidElsewhere");
        QTest::addColumn<bool>("billingCutOnce");
        QTest::addRow("one of its entries") << false << false;
        QTest::addRow("all of its entries") << true << false;
        QTest::addRow("one of its entries, billed in a later pass") << false << true;
    }
    void timePaidOnAnotherInvoiceLeavesAWrittenCombinedLine()
    {
        QFETCH(bool, bothPaidElsewhere);
        QFETCH(bool, billingCutOnce);
        const QUuid id = uploadedEntry(1)->id();
        const QUuid kept = uploadedEntry(3)->id();
        const QUuid other = uploadedEntry(5)->id();
        const TwoDevices devices = twoDevices(Laptop::Offline);
        ProxiedDevice &laptop = *devices.laptop;
        Invoice *late
            = invoiceOn(laptop, {id, kept}, u"L-"_s, true, QDateTime::currentDateTimeUtc().addSecs(-120));

        Invoice *paid = paidOnDesk(
            *devices.invoices, bothPaidElsewhere ? QList {id, kept, other} : QList {id, other}, true);
        QCOMPARE(serverRow(id).value(u"billing_status"_s).toString(), u"paid"_s);

        laptop.proxy.resume();
        if (billingCutOnce) {
            // The line's row goes up, then every answer about the time is lost: its billing waits.
            laptop.proxy.cutAnswers("/rest/v1/time_entries");
            awaitBlocking(devices.laptopInvoices->pushPending());
            QVERIFY(late->lineItems().at(0)->needsSync());
            laptop.proxy.stopCutting();
        }
        awaitBlocking(devices.laptopInvoices->pushPending());
        QCOMPARE(devices.laptopInvoices->pendingCount(), 0);
        QVERIFY(late->supabaseId());
        const QJsonArray lines = awaitBlocking(m_laptop.client->from(u"invoice_line_items"_s)
                                                   .select(u"quantity,amount"_s)
                                                   .eq(u"invoice_id"_s, *late->supabaseId())
                                                   .executeArray());
        const QJsonObject invoiceRow = awaitBlocking(m_laptop.client->from(u"invoices"_s)
                                                         .select(u"total"_s)
                                                         .eq(u"id"_s, *late->supabaseId())
                                                         .single()
                                                         .executeObject());
        if (bothPaidElsewhere) {
            QVERIFY(lines.isEmpty());
            QVERIFY(late->lineItems().isEmpty());
            QCOMPARE(Decimal::fromJson(invoiceRow.value(u"total"_s)), Decimal());
        } else {
            // Half an hour at 90 stays on the line.
            QCOMPARE(lines.size(), 1);
            QCOMPARE(Decimal::fromJson(lines.first().toObject().value(u"amount"_s)), Decimal(45));
            QCOMPARE(late->lineItems().size(), 1);
            QCOMPARE(late->lineItems().at(0)->billedTimeEntryIds(), QList {kept});
            QCOMPARE(Decimal::fromJson(invoiceRow.value(u"total"_s)), Decimal(45));
            QCOMPARE(serverRow(kept).value(u"billing_status"_s).toString(), u"invoiced"_s);
            QCOMPARE(QUuid(serverRow(kept).value(u"invoice_id"_s).toString()), *late->supabaseId());
        }
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"paid"_s);
        QCOMPARE(QUuid(row.value(u"invoice_id"_s).toString()), *paid->supabaseId());
        QCOMPARE(laptop.stored(id)->billingStatus(), BillingStatus::Paid);
    }

    // One device marks the time invoiced by hand, the other makes it not billable, one of them
    // offline. The two fields are one choice of the billing state: the later choice stands for both
    // on all three, whichever device made it and whichever comes back first.
    void theLaterOfBilledAndNotBillableStands_data()
    {
        QTest::addColumn<bool>("deskBills");
        QTest::addColumn<bool>("deskIsLater");
        QTest::addRow("billed later elsewhere") << false << false;
        QTest::addRow("billed later here") << true << true;
        QTest::addRow("not billable later here") << false << true;
        QTest::addRow("not billable later elsewhere") << true << false;
    }
    void theLaterOfBilledAndNotBillableStands()
    {
        QFETCH(bool, deskBills);
        QFETCH(bool, deskIsLater);
        // Both choices come after the entry was made.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        TimeEntry *entry = uploadedEntry(1, now.addSecs(-600));
        const QUuid id = entry->id();
        const std::unique_ptr<ProxiedDevice> laptopDevice = caughtUpLaptop();
        ProxiedDevice &laptop = *laptopDevice;
        const auto choose = [](ProxiedDevice &device, TimeEntry &copy, bool bills, const QDateTime &at) {
            copy.setBillingStatus(bills ? BillingStatus::Invoiced : BillingStatus::NonBillable);
            copy.setBillable(bills);
            copy.setUpdatedAt(at);
            copy.setNeedsSync(true);
            device.f.context().save(u"edit"_s);
        };
        m_desk->proxy.pause();
        choose(*m_desk, *entry, deskBills, now.addSecs(deskIsLater ? -10 : -120));
        choose(laptop, *laptop.stored(id), !deskBills, now.addSecs(deskIsLater ? -120 : -10));
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));

        m_desk->proxy.resume();
        awaitBlocking(engine().pushUnsyncedEntries(10));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        const bool billed = deskBills == deskIsLater;
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"is_billable"_s).toBool(), billed);
        QCOMPARE(row.value(u"billing_status"_s).toString(), billed ? u"invoiced"_s : u"unbilled"_s);
        const BillingStatus expected = billed ? BillingStatus::Invoiced : BillingStatus::NonBillable;
        for (const TimeEntry *copy : {entry, laptop.stored(id)}) {
            QCOMPARE(copy->billingStatus(), expected);
            QCOMPARE(copy->isBillable(), billed);
            QVERIFY(!copy->needsSync());
        }
    }

    // The desk marks the time paid by hand and the laptop hears of it; later the laptop moves the
    // entry onto a task that is not billable, which writes the flag alone and leaves the paid state.
    // The later choice stands for both fields: not billable and unbilled on all three.
    void paidTimeMovedOntoANonBillableTaskElsewhereIsUnbilled()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        TimeEntry *entry = uploadedEntry(1, now.addSecs(-600));
        const QUuid id = entry->id();
        const std::unique_ptr<ProxiedDevice> laptopDevice = caughtUpLaptop();
        ProxiedDevice &laptop = *laptopDevice;
        chooseBilling(*m_desk, *entry, BillingStatus::Paid, now.addSecs(-120));
        awaitBlocking(engine().pushUnsyncedEntries(10));
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        TimeEntry *copy = laptop.stored(id);
        QCOMPARE(copy->billingStatus(), BillingStatus::Paid);

        copy->setBillable(false);
        copy->setUpdatedAt(now.addSecs(-10));
        copy->setNeedsSync(true);
        laptop.f.context().save(u"attach external task"_s);
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"is_billable"_s).toBool(), false);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"unbilled"_s);
        QCOMPARE(entry->billingStatus(), BillingStatus::NonBillable);
        for (const TimeEntry *held : {entry, copy}) {
            QVERIFY(!held->isBillable());
            QVERIFY(!held->needsSync());
        }
    }

    // Marks set by the invoice sync carry the program's clock, as the entries' other edits do.
    void billingMarksAreDatedOnTheProgramsClock()
    {
        TimeEntry *entry = uploadedEntry(1);
        auto invoices = invoiceSyncOf(*m_desk, m_user, m_workspace);
        Invoice *invoice = deskInvoiceOf({entry->id()});
        awaitBlocking(invoices->pushLocalInvoice(*invoice));
        m_desk->proxy.pause();
        awaitBlocking(invoices->markTimeEntriesPaid(*invoice));
        QCOMPARE(entry->billingStatusRaw(), u"paid"_s);
        QVERIFY(entry->needsSync());
        QCOMPARE(entry->updatedAt(), m_desk->f.clock.now());
    }

    // The laptop made billed time not billable; the desk heard of it, then recorded the invoice's
    // payment. The payment is the later change: the time ends billable and paid on all three.
    void aPaymentAfterTheTimeWasMadeNonBillableBillsIt()
    {
        TimeEntry *entry = uploadedEntry(1);
        const QUuid id = entry->id();
        auto invoices = invoiceSyncOf(*m_desk, m_user, m_workspace);
        Invoice *invoice = deskInvoiceOf({id});
        awaitBlocking(invoices->pushLocalInvoice(*invoice));

        const std::unique_ptr<ProxiedDevice> laptopDevice = caughtUpLaptop();
        ProxiedDevice &laptop = *laptopDevice;
        TimeEntry *copy = laptop.stored(id);
        QVERIFY(copy);
        chooseBilling(laptop, *copy, BillingStatus::NonBillable, QDateTime::currentDateTimeUtc());
        awaitBlocking(laptop.engine().pushUnsyncedEntries(10));
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QVERIFY(!entry->isBillable());

        awaitBlocking(invoices->markTimeEntriesPaid(*invoice));
        const QJsonObject row = serverRow(id);
        QCOMPARE(row.value(u"billing_status"_s).toString(), u"paid"_s);
        QCOMPARE(row.value(u"is_billable"_s).toBool(), true);
        QVERIFY(entry->isBillable() && !entry->needsSync());
        awaitBlocking(laptop.engine().fetchAndUpsertRecentEntries(m_user, m_workspace, 100));
        QCOMPARE(copy->billingStatus(), BillingStatus::Paid);
        QVERIFY(copy->isBillable());
    }
};

QTEST_GUILESS_MAIN(InvoiceBillingTest)
#include "tst_invoicebilling.moc"
