// The invoice detail screen's operations against the local backend, one fixture per fault they
// guard against: a local draft marked sent goes up with its lines and billing; edits are saved, and
// a save without edits writes nothing;
// payments make it paid once; two devices never keep one number; a removed line unbills its time
// and fixes the totals; a delete during a status change leaves nothing written; a delete unbills.
#include "ProxiedDevice.h"

#include "invoices/NewInvoiceSave.h"
#include "invoices/views/detail/InvoiceDetailModel.h"
#include "invoices/views/detail/RecordPaymentModel.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/UuidText.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"
#include "sync/timeentries/RemoteTimeEntryChange.h"

using namespace Qt::StringLiterals;

namespace {

/// One program: a device with the invoice syncs wired as the application wires them.
struct InvoiceDesk {
    std::unique_ptr<ProxiedDevice> device;
    std::unique_ptr<InvoiceSyncService> invoices;
    std::unique_ptr<WorkspaceInvoiceSettingsSyncService> settings;
    QUuid workspace;

    ModelContext &context() { return device->f.context(); }

    /// Invoices the screen asked to open the send sheet for.
    QList<QUuid> sheetsOpened;

    std::unique_ptr<InvoiceDetailModel> detail(const Invoice &invoice, const Clock *clock = nullptr)
    {
        InvoiceDetailModel::Dependencies deps;
        deps.context = &context();
        deps.clock = clock;
        deps.sync = invoices.get();
        deps.settingsSync = settings.get();
        deps.workspaceId = [w = workspace] { return std::optional<QUuid>(w); };
        deps.backendUrl = device->proxy.url().toString();
        deps.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        deps.presentSendSheet = [this](QUuid id) { sheetsOpened.append(id); };
        return std::make_unique<InvoiceDetailModel>(deps, invoice.id());
    }
};

} // namespace

class InvoiceDetailFlowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_account;
    QUuid m_user;
    QUuid m_workspace;
    const QUuid m_client = QUuid::createUuid();

    std::unique_ptr<InvoiceDesk> desk()
    {
        auto made = std::make_unique<InvoiceDesk>();
        made->device = std::make_unique<ProxiedDevice>(*m_backend);
        made->device->signIn(u"ann@example.com"_s);
        made->workspace = m_workspace;
        TimerEngine *engine = &made->device->engine();
        engine->setCurrentUserId(m_user);
        engine->setCurrentWorkspaceId(m_workspace);
        made->invoices = std::make_unique<InvoiceSyncService>(*made->device->client, made->context());
        made->invoices->setSessionScope(SessionScope(m_user, m_workspace));
        InvoiceTimeEntryLink link;
        link.uploadPendingEntries
            = [engine]() -> QCoro::Task<> { co_await engine->pushUnsyncedEntries(100); };
        link.mergeEntryRow = [engine](QJsonObject row) -> QCoro::Task<> {
            co_await engine->applyRemoteChange(
                RemoteTimeEntryChange::upsert(RemoteTimeEntryRow::fromJson(row)));
        };
        made->invoices->setTimeEntryLink(std::move(link));
        made->settings
            = std::make_unique<WorkspaceInvoiceSettingsSyncService>(*made->device->client, made->context());
        made->settings->setSessionScope(SessionScope(m_user, m_workspace));
        return made;
    }

    /// Two half-hour entries at 100 an hour, uploaded: a draft of them totals 100.
    QList<TimeEntry *> uploadedEntries(
        InvoiceDesk &d, const QList<int> &seconds = {1800, 1800}, const Decimal &rate = Decimal(100))
    {
        QList<TimeEntry *> entries;
        for (int i = 0; i < seconds.size(); ++i) {
            const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1).addSecs((1 + 2 * i) * 3600);
            TimeEntry *entry = d.context().insert(TimeEntry::make({.startedAt = start,
                .endedAt = start.addSecs(seconds.at(i)),
                .hourlyRate = rate,
                .userId = m_user,
                .workspaceId = m_workspace}));
            entry->setNeedsSync(true);
            entries.append(entry);
        }
        d.context().save(u"test entries"_s);
        awaitBlocking(d.device->engine().pushUnsyncedEntries(10));
        return entries;
    }

    Invoice *draftOf(InvoiceDesk &d, const QList<TimeEntry *> &entries)
    {
        NewInvoiceDraft draft;
        draft.workspaceId = m_workspace;
        draft.clientSupabaseId = m_client;
        draft.invoicePrefix = u"INV-"_s;
        draft.issuedAt = QDateTime::currentDateTimeUtc();
        draft.dueAt = draft.issuedAt.addDays(30);
        draft.currency = u"USD"_s;
        for (const TimeEntry *entry : entries)
            draft.timeEntryIds.append(entry->id());
        return NewInvoiceSave::save(
            d.context(), d.device->f.settings, draft, QDateTime::currentDateTimeUtc());
    }

    QList<QVariantList> serverRows(const QString &sql, const QVariantList &params = {})
    {
        return m_backend->server().backend().database().query(sql, params).rows;
    }

    QString serverEntryStatus(const TimeEntry *entry)
    {
        const auto rows = serverRows(
            u"SELECT billing_status FROM time_entries WHERE lower(id) = ?"_s, {UuidText::lower(entry->id())});
        return rows.isEmpty() ? QString() : rows.first().first().toString();
    }

    /// The workspace's settings with this next number, written as the settings tab does.
    void serverCounterAt(InvoiceDesk &d, qint64 next)
    {
        WorkspaceInvoiceSettings *settings = awaitBlocking(d.settings->fetchSettings(m_workspace));
        settings->setNextInvoiceNumber(next);
        awaitBlocking(d.settings->updateSettings(*settings));
        QVERIFY(!settings->needsSync());
    }

    qsizetype serverCount(const QString &table, const QString &where, const QVariantList &params)
    {
        return serverRows(u"SELECT count(*) FROM "_s + table + u" WHERE "_s + where, params)
            .first()
            .first()
            .toLongLong();
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_account = m_backend->signIn(u"ann@example.com"_s);
        m_user = m_account.userId;
        m_workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_account.client, m_workspace);
    }
    void cleanup()
    {
        m_account = {};
        m_backend.reset();
    }

    void markAsSentUploadsALocalDraft()
    {
        auto d = desk();
        const QList<TimeEntry *> entries = uploadedEntries(*d);
        Invoice *invoice = draftOf(*d, entries);
        serverCounterAt(*d, 5);
        auto screen = d->detail(*invoice);
        QCOMPARE(screen->displayNumber(), u"Draft — unnumbered"_s);

        screen->requestMarkAsSent();
        QCOMPARE(screen->statusChangeMessage(), u"Change invoice status from Draft to Sent?"_s);
        awaitBlocking(screen->changeStatus(InvoiceStatus::Sent));
        QCOMPARE(screen->updateError(), QString());
        QVERIFY(invoice->supabaseId());
        QCOMPARE(screen->displayNumber(), u"INV-5"_s);
        const QString row = UuidText::lower(*invoice->supabaseId());
        const auto stored
            = serverRows(u"SELECT invoice_number, status, total FROM invoices WHERE lower(id) = ?"_s, {row});
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().at(0).toString(), u"5"_s);
        QCOMPARE(stored.first().at(1).toString(), u"sent"_s);
        QCOMPARE(*Decimal::fromString(stored.first().at(2).toString()), Decimal(100));
        QCOMPARE(serverCount(u"invoice_line_items"_s, u"lower(invoice_id) = ?"_s, {row}), 2);
        QCOMPARE(serverCount(u"time_entries"_s, u"lower(invoice_id) = ?"_s, {row}), 2);
        QCOMPARE(WorkspaceInvoiceSettings::forWorkspace(d->context(), m_workspace)->nextInvoiceNumber(), 6);
        QCOMPARE(serverCount(u"workspace_invoice_settings"_s, u"next_invoice_number = 6"_s, {}), 1);
    }

    void editedAndAddedLinesAreSaved()
    {
        auto d = desk();
        Invoice *invoice = draftOf(*d, uploadedEntries(*d));
        awaitBlocking(d->invoices->pushLocalInvoice(*invoice, m_workspace));
        QVERIFY(invoice->supabaseId());
        auto screen = d->detail(*invoice);
        auto *lines = static_cast<InvoiceLineItemsModel *>(screen->lineItems());
        const QString firstLine = lines->data(lines->index(0), InvoiceLineItemsModel::LineIdRole).toString();
        lines->commitQuantity(firstLine, u"1.5"_s);
        screen->addLineItem();
        QCOMPARE(lines->rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            const QString id = lines->data(lines->index(row), InvoiceLineItemsModel::LineIdRole).toString();
            if (lines->line(id)->lineItemDescription().isEmpty()) {
                lines->setDescription(id, u"Hosting"_s);
                lines->commitRate(id, u"20"_s);
            }
        }
        awaitBlocking(screen->saveChangesTask());
        QCOMPARE(screen->updateError(), QString());
        // 1.5 h × 100 + 50 + 20.
        QCOMPARE(invoice->total(), Decimal(220));
        const QString row = UuidText::lower(*invoice->supabaseId());
        QCOMPARE(serverCount(u"invoice_line_items"_s, u"lower(invoice_id) = ?"_s, {row}), 3);
        QCOMPARE(serverCount(u"invoice_line_items"_s,
                     u"lower(invoice_id) = ? AND description = 'Hosting' AND amount = 20"_s, {row}),
            1);
        QCOMPARE(serverCount(u"invoice_line_items"_s,
                     u"lower(invoice_id) = ? AND quantity = 1.5 AND amount = 150"_s, {row}),
            1);
        QCOMPARE(serverCount(u"invoices"_s, u"lower(id) = ? AND total = 220"_s, {row}), 1);
    }

    // Save Changes with nothing edited writes nothing here or on the server.
    void anUntouchedSaveChangesNothing()
    {
        auto d = desk();
        Invoice *invoice = draftOf(*d, uploadedEntries(*d));
        awaitBlocking(d->invoices->pushLocalInvoice(*invoice, m_workspace));
        QVERIFY(invoice->supabaseId());
        const QString row = UuidText::lower(*invoice->supabaseId());
        const auto server = [&] {
            return serverRows(u"SELECT * FROM invoices WHERE lower(id) = ?"_s, {row})
                + serverRows(
                    u"SELECT * FROM invoice_line_items WHERE lower(invoice_id) = ? ORDER BY id"_s, {row});
        };
        const QList<QVariantList> before = server();
        const QDateTime updated = invoice->updatedAt();
        auto screen = d->detail(*invoice);
        awaitBlocking(screen->saveChangesTask());
        QCOMPARE(screen->updateError(), QString());
        QCOMPARE(invoice->updatedAt(), updated);
        QCOMPARE(server(), before);
    }

    void paymentsUntilPaid()
    {
        auto d = desk();
        const QList<TimeEntry *> entries = uploadedEntries(*d);
        Invoice *invoice = draftOf(*d, entries);
        auto screen = d->detail(*invoice);
        awaitBlocking(screen->changeStatus(InvoiceStatus::Sent));

        screen->requestRecordPayment();
        RecordPaymentModel *sheet = screen->paymentSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->amountText(), u"100.00"_s);
        sheet->setAmountText(u"100.01"_s);
        awaitBlocking(sheet->recordTask());
        QCOMPARE(
            sheet->validationError(), u"Payment amount cannot exceed the outstanding balance ($100.00)."_s);
        sheet->setAmountText(u"40"_s);
        awaitBlocking(sheet->recordTask());
        QCOMPARE(invoice->status(), u"sent"_s);
        screen->closePaymentSheet();
        QCOMPARE(screen->balanceText(), u"$60.00"_s);

        screen->requestRecordPayment();
        QCOMPARE(screen->paymentSheet()->amountText(), u"60.00"_s);
        awaitBlocking(screen->paymentSheet()->recordTask());
        QCOMPARE(invoice->status(), u"paid"_s);
        QVERIFY(screen->balanceSettled());
        QCOMPARE(screen->paymentsText(), u"-$100.00"_s);
        const QString row = UuidText::lower(*invoice->supabaseId());
        QCOMPARE(serverCount(u"invoices"_s, u"lower(id) = ? AND status = 'paid'"_s, {row}), 1);
        QCOMPARE(serverCount(u"invoice_payments"_s, u"lower(invoice_id) = ?"_s, {row}), 2);
        for (const TimeEntry *entry : entries) {
            QCOMPARE(entry->billingStatusRaw(), u"paid"_s);
            QCOMPARE(serverEntryStatus(entry), u"paid"_s);
        }
    }

    // The program's clock, not the computer's, dates a payment: the day it was paid, and the change
    // a payment made offline carries to the server when it goes up.
    void aPaymentIsDatedByTheProgramsClock()
    {
        auto d = desk();
        ManualClock &clock = d->device->f.clock;
        const QDateTime programNow = QDateTime::currentDateTimeUtc().addDays(-3).addSecs(-5 * 3600);
        clock.setNow(programNow);
        d->invoices->setClock(&clock);
        Invoice *invoice = draftOf(*d, uploadedEntries(*d));
        auto screen = d->detail(*invoice, &clock);
        awaitBlocking(screen->changeStatus(InvoiceStatus::Sent));

        screen->requestRecordPayment();
        RecordPaymentModel *sheet = screen->paymentSheet();
        QCOMPARE(sheet->paidDate(), programNow.toLocalTime().date());
        sheet->setAmountText(u"40"_s);
        d->device->proxy.pause();
        awaitBlocking(sheet->recordTask());
        d->device->proxy.resume();
        QCOMPARE(sheet->validationError(), QString());
        QCOMPARE(invoice->payments().size(), 1);
        const InvoicePayment *payment = invoice->payments().at(0);
        QVERIFY(payment->needsSync());
        QCOMPARE(payment->paidAt(), programNow);
        QCOMPARE(payment->updatedAt(), programNow);
    }

    // The total stays exact (30 min and 121 s at 85: 45.3569…); paying what the balance shows,
    // to the cent, pays it.
    void paymentsSettleInCents_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("balance");
        QTest::addRow("the balance as shown") << u"25.36"_s << u"paid"_s << u"$0.00"_s;
        QTest::addRow("a cent short") << u"25.35"_s << u"sent"_s << u"$0.01"_s;
    }
    void paymentsSettleInCents()
    {
        QFETCH(QString, second);
        QFETCH(QString, status);
        QFETCH(QString, balance);
        auto d = desk();
        Invoice *invoice = draftOf(*d, uploadedEntries(*d, {1800, 121}, Decimal(85)));
        QCOMPARE(invoice->total().rounded(6), *Decimal::fromString(u"45.356944"_s));
        auto screen = d->detail(*invoice);
        awaitBlocking(screen->changeStatus(InvoiceStatus::Sent));
        screen->requestRecordPayment();
        screen->paymentSheet()->setAmountText(u"20"_s);
        awaitBlocking(screen->paymentSheet()->recordTask());
        screen->closePaymentSheet();
        screen->requestRecordPayment();
        QCOMPARE(screen->paymentSheet()->amountText(), u"25.36"_s);
        QPointer<RecordPaymentModel> sheet = screen->paymentSheet();
        sheet->setAmountText(second);
        awaitBlocking(sheet->recordTask());
        // Recorded, the sheet closed; refused, it stays with its reason.
        QVERIFY2(!sheet || sheet->validationError().isEmpty(), qPrintable(sheet->validationError()));
        QCOMPARE(invoice->status(), status);
        QCOMPARE(screen->balanceSettled(), status == u"paid"_s);
        QCOMPARE(screen->balanceText(), balance);
        QCOMPARE(serverCount(u"invoices"_s, u"lower(id) = ? AND status = ?"_s,
                     {UuidText::lower(*invoice->supabaseId()), status}),
            1);
    }

    // No answer from the backend is no refusal: the sheet closes as it does online, and the payment
    // waits for the next pass. One whose answer was lost after the server wrote it is found there,
    // not written twice; one made offline that pays the invoice off leaves it paid, here and there.
    void aPaymentTheBackendNeverAnsweredIsRecordedOnce_data()
    {
        QTest::addColumn<bool>("answerLost");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("status");
        QTest::addRow("answer lost, part paid") << true << u"30"_s << u"sent"_s;
        QTest::addRow("offline, paid off") << false << QString() << u"paid"_s;
    }
    void aPaymentTheBackendNeverAnsweredIsRecordedOnce()
    {
        QFETCH(bool, answerLost);
        QFETCH(QString, amount);
        QFETCH(QString, status);
        auto d = desk();
        Invoice *invoice = draftOf(*d, uploadedEntries(*d));
        auto screen = d->detail(*invoice);
        awaitBlocking(screen->changeStatus(InvoiceStatus::Sent));
        const QString row = UuidText::lower(*invoice->supabaseId());
        screen->requestRecordPayment();
        RecordPaymentModel *sheet = screen->paymentSheet();
        if (!amount.isEmpty())
            sheet->setAmountText(amount);
        const Decimal paid = *Decimal::fromString(sheet->amountText());

        if (answerLost)
            d->device->proxy.cutAnswers("invoice_payments");
        else
            d->device->proxy.pause();
        QSignalSpy finished(sheet, &RecordPaymentModel::finished);
        awaitBlocking(sheet->recordTask());
        QCOMPARE(sheet->validationError(), QString());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(invoice->status(), status);
        QCOMPARE(invoice->payments().size(), 1);
        QVERIFY(invoice->payments().at(0)->needsSync());
        d->device->proxy.stopCutting();
        d->device->proxy.resume();

        awaitBlocking(d->invoices->pushPending());
        QCOMPARE(invoice->payments().size(), 1);
        QCOMPARE(invoice->amountPaid(), paid);
        QVERIFY(!invoice->payments().at(0)->needsSync());
        QCOMPARE(serverCount(u"invoice_payments"_s, u"lower(invoice_id) = ?"_s, {row}), 1);
        QCOMPARE(serverCount(u"invoices"_s, u"lower(id) = ? AND status = ?"_s, {row, status}), 1);
    }

    void twoDevicesNeverKeepOneNumber()
    {
        auto desk1 = desk();
        auto desk2 = desk();
        Invoice *first = draftOf(*desk1, uploadedEntries(*desk1));
        Invoice *second = draftOf(*desk2, uploadedEntries(*desk2));
        auto screen1 = desk1->detail(*first);
        auto screen2 = desk2->detail(*second);
        // Neither has seen the other's invoice: both pick 1, the backend keeps the first.
        awaitBlocking(screen1->changeStatus(InvoiceStatus::Sent));
        awaitBlocking(screen2->changeStatus(InvoiceStatus::Sent));
        QCOMPARE(screen2->updateError(), QString());
        QCOMPARE(first->invoiceNumber(), u"1"_s);
        QCOMPARE(second->invoiceNumber(), u"2"_s);
        QVERIFY(second->supabaseId());
        QCOMPARE(serverCount(u"invoices"_s, u"lower(workspace_id) = ? AND invoice_number <> ''"_s,
                     {UuidText::lower(m_workspace)}),
            2);
    }

    void aRemovedLineUnbillsItsTimeAndFixesTheTotals()
    {
        auto d = desk();
        const QList<TimeEntry *> entries = uploadedEntries(*d);
        Invoice *invoice = draftOf(*d, entries);
        awaitBlocking(d->invoices->pushLocalInvoice(*invoice, m_workspace));
        auto screen = d->detail(*invoice);
        InvoiceLineItem *line = nullptr;
        for (InvoiceLineItem *candidate : invoice->lineItems()) {
            if (candidate->timeEntrySupabaseId() == entries.first()->id())
                line = candidate;
        }
        QVERIFY(line);
        // Offline: the line cannot go, so its time stays billed; the totals here and, once back
        // online, on the server are those of the line that is left.
        d->device->proxy.pause();
        awaitBlocking(screen->completeLineItemRemoval(line->id()));
        QVERIFY(screen->updateError().startsWith(u"Failed to remove line item: "_s));
        QCOMPARE(entries.first()->billingStatusRaw(), u"invoiced"_s);
        QCOMPARE(invoice->lineItems().size(), 1);
        const Decimal left = (*invoice->lineItems().begin())->amount();
        QVERIFY(left > Decimal(0));
        QCOMPARE(invoice->subtotal(), left);
        d->device->proxy.resume();
        awaitBlocking(d->invoices->pushPending());

        const QString row = UuidText::lower(*invoice->supabaseId());
        QCOMPARE(serverCount(u"invoice_line_items"_s, u"lower(invoice_id) = ?"_s, {row}), 1);
        const auto subtotal = serverRows(u"SELECT subtotal FROM invoices WHERE lower(id) = ?"_s, {row});
        QCOMPARE(Decimal::fromString(subtotal.first().first().toString()), left);
        QCOMPARE(entries.first()->billingStatusRaw(), u"unbilled"_s);
        QCOMPARE(serverEntryStatus(entries.first()), u"unbilled"_s);
        QCOMPARE(serverEntryStatus(entries.last()), u"invoiced"_s);

        // Online, the second line: gone on both sides, the backend's totals follow.
        InvoiceLineItem *other = *invoice->lineItems().begin();
        awaitBlocking(screen->completeLineItemRemoval(other->id()));
        QCOMPARE(invoice->total(), Decimal(0));
        QCOMPARE(serverCount(u"invoices"_s, u"lower(id) = ? AND total = 0"_s, {row}), 1);
        QCOMPARE(serverEntryStatus(entries.last()), u"unbilled"_s);
    }

    void aDeleteDuringAStatusChangeLeavesNothingWritten()
    {
        auto d = desk();
        const QList<TimeEntry *> entries = uploadedEntries(*d);
        Invoice *invoice = draftOf(*d, entries);
        auto screen = d->detail(*invoice);
        // The first upload of the invoice waits at the proxy.
        d->device->proxy.hold("/rest/v1/invoices");
        bool changed = false;
        auto change = [](InvoiceDetailModel *model, bool *done) -> QCoro::Task<> {
            co_await model->changeStatus(InvoiceStatus::Sent);
            *done = true;
        }(screen.get(), &changed);
        QTRY_VERIFY(d->device->proxy.heldCount() > 0);
        QVERIFY(screen->isUpdating());
        awaitBlocking(screen->performDelete());
        QVERIFY(screen->deleted());
        d->device->proxy.release();
        QTRY_VERIFY(changed);
        QCOMPARE(screen->updateError(), QString());
        QCOMPARE(d->context().fetch<Invoice>().size(), size_t(0));
        QTRY_COMPARE(
            serverCount(u"invoices"_s, u"lower(workspace_id) = ?"_s, {UuidText::lower(m_workspace)}), 0);
        for (const TimeEntry *entry : entries)
            QCOMPARE(entry->billingStatusRaw(), u"unbilled"_s);
    }

    void deleteRemovesTheRowsAndUnbills()
    {
        auto d = desk();
        const QList<TimeEntry *> entries = uploadedEntries(*d);
        Invoice *invoice = draftOf(*d, entries);
        auto screen = d->detail(*invoice);
        awaitBlocking(screen->changeStatus(InvoiceStatus::Sent));
        const QString row = UuidText::lower(*invoice->supabaseId());
        QCOMPARE(screen->deleteMessage(),
            u"This invoice has already been sent to the client via email. Deleting it will remove it from "
            "your records. Are you sure you want to delete 1?"_s);
        awaitBlocking(screen->performDelete());
        QVERIFY(screen->deleted());
        QCOMPARE(screen->updateError(), QString());
        QCOMPARE(serverCount(u"invoices"_s, u"lower(id) = ?"_s, {row}), 0);
        QCOMPARE(serverCount(u"invoice_line_items"_s, u"lower(invoice_id) = ?"_s, {row}), 0);
        for (const TimeEntry *entry : entries) {
            QCOMPARE(entry->billingStatusRaw(), u"unbilled"_s);
            QCOMPARE(serverEntryStatus(entry), u"unbilled"_s);
        }
    }

    void numberingWaitsForTheServer_data()
    {
        QTest::addColumn<int>("givenElsewhere");
        QTest::newRow("one number given meanwhile") << 1;
        QTest::newRow("five numbers given meanwhile") << 5;
    }
    void numberingWaitsForTheServer()
    {
        // Offline, an invoice is not numbered: only the server gives numbers, so two devices offline
        // never both take the next one.
        QFETCH(int, givenElsewhere);
        auto desk1 = desk();
        auto desk2 = desk();
        Invoice *first = draftOf(*desk1, uploadedEntries(*desk1));
        auto screen1 = desk1->detail(*first);
        desk1->device->proxy.pause();
        awaitBlocking(screen1->changeStatus(InvoiceStatus::Sent));
        QVERIFY(screen1->updateError().startsWith(u"Failed to update status: "_s));
        QCOMPARE(first->invoiceNumber(), QString());
        QCOMPARE(first->status(), u"draft"_s);
        for (int number = 1; number <= givenElsewhere; ++number) {
            Invoice *other = draftOf(*desk2, uploadedEntries(*desk2));
            awaitBlocking(desk2->detail(*other)->changeStatus(InvoiceStatus::Sent));
            QCOMPARE(other->invoiceNumber(), QString::number(number));
        }
        // Back online, the next try takes the number after those.
        desk1->device->proxy.resume();
        awaitBlocking(screen1->changeStatus(InvoiceStatus::Sent));
        QCOMPARE(screen1->updateError(), QString());
        QCOMPARE(first->invoiceNumber(), QString::number(givenElsewhere + 1));
        QCOMPARE(first->status(), u"sent"_s);
        QCOMPARE(serverCount(u"invoices"_s, u"lower(workspace_id) = ? AND invoice_number <> ''"_s,
                     {UuidText::lower(m_workspace)}),
            givenElsewhere + 1);
    }

    void aStaleCounterHereNeverSetsTheServersBack()
    {
        // This device read the counter at 3; another set it to 40 since.
        auto desk1 = desk();
        auto desk2 = desk();
        serverCounterAt(*desk1, 3);
        serverCounterAt(*desk2, 40);
        Invoice *invoice = draftOf(*desk1, uploadedEntries(*desk1));
        awaitBlocking(desk1->detail(*invoice)->changeStatus(InvoiceStatus::Sent));
        QCOMPARE(invoice->invoicePrefix() + invoice->invoiceNumber(), u"INV-40"_s);
        QCOMPARE(serverCount(u"workspace_invoice_settings"_s, u"next_invoice_number = 41"_s, {}), 1);
        QCOMPARE(
            WorkspaceInvoiceSettings::forWorkspace(desk1->context(), m_workspace)->nextInvoiceNumber(), 41);
    }

    void sendInvoiceNumbersBeforeTheSheet()
    {
        auto d = desk();
        Invoice *invoice = draftOf(*d, uploadedEntries(*d));
        Client *client = d->context().insert(Client::make(
            {.supabaseId = m_client, .workspaceId = m_workspace, .name = u"Acme"_s, .email = u" "_s}));
        d->context().save(u"fixture"_s);
        serverCounterAt(*d, 5);
        auto screen = d->detail(*invoice);

        // A client who cannot receive it: the alert, nothing numbered.
        screen->sendInvoiceTapped();
        QVERIFY(screen->showNoEmailAlert());
        QVERIFY(invoice->invoiceNumber().isEmpty());
        screen->dismissNoEmailAlert();
        QVERIFY(!screen->showNoEmailAlert());

        // Offline: nothing numbered, the error shown, the sheet stays closed, the counter stays.
        client->setEmail(u"ap@acme.test"_s);
        d->device->proxy.pause();
        screen->sendInvoiceTapped();
        QTRY_VERIFY(screen->updateError().startsWith(u"Failed to number invoice: "_s));
        QVERIFY(!screen->isUpdating());
        QCOMPARE(invoice->invoiceNumber(), QString());
        QVERIFY(d->sheetsOpened.isEmpty());
        QCOMPARE(WorkspaceInvoiceSettings::forWorkspace(d->context(), m_workspace)->nextInvoiceNumber(), 5);

        // Online again: the server numbers it and the sheet opens for this invoice.
        d->device->proxy.resume();
        screen->sendInvoiceTapped();
        QTRY_COMPARE(d->sheetsOpened, QList<QUuid> {invoice->id()});
        QCOMPARE(screen->updateError(), QString());
        QVERIFY(invoice->supabaseId());
        QCOMPARE(serverCount(u"invoices"_s, u"lower(id) = ? AND invoice_number = '5'"_s,
                     {UuidText::lower(*invoice->supabaseId())}),
            1);

        // Paid: Send Invoice does nothing (the button is not shown).
        invoice->setStatus(u"paid"_s);
        screen->sendInvoiceTapped();
        QVERIFY(!screen->isUpdating());
        QCOMPARE(d->sheetsOpened.size(), 1);
    }

    void theScreenSaysWhatWaitsToSync()
    {
        auto d = desk();
        Invoice *invoice = draftOf(*d, uploadedEntries(*d));
        auto screen = d->detail(*invoice);
        // A draft made here waits for its first upload.
        QVERIFY(!screen->syncWaitingText().isEmpty());
        awaitBlocking(d->invoices->pushPending());
        QVERIFY(invoice->supabaseId());
        QCOMPARE(screen->syncWaitingText(), QString());

        // Saved offline: no failure, the screen says the change waits until the next pass writes it.
        d->device->proxy.pause();
        screen->setNotes(u"Thanks for your business"_s);
        awaitBlocking(screen->saveChangesTask());
        QCOMPARE(screen->updateError(), QString());
        QCOMPARE(screen->syncWaitingText(),
            u"Changes waiting to sync: they go up by themselves when the server can be reached."_s);
        d->device->proxy.resume();
        awaitBlocking(d->invoices->pushPending());
        QCOMPARE(screen->syncWaitingText(), QString());
        QCOMPARE(serverCount(u"invoices"_s, u"lower(id) = ? AND notes = 'Thanks for your business'"_s,
                     {UuidText::lower(*invoice->supabaseId())}),
            1);
    }

    void numberingDuringASyncWaitsForIt()
    {
        auto d = desk();
        Invoice *invoice = draftOf(*d, uploadedEntries(*d));
        auto screen = d->detail(*invoice);
        // A fetch runs, during which the sync service uploads no new invoice.
        d->device->proxy.hold("/rest/v1/invoices?");
        auto fetch = d->invoices->fetchInvoices(m_workspace);
        QTRY_VERIFY(d->invoices->isSyncing());
        bool changed = false;
        auto change = [](InvoiceDetailModel *model, bool *done) -> QCoro::Task<> {
            co_await model->changeStatus(InvoiceStatus::Sent);
            *done = true;
        }(screen.get(), &changed);
        QVERIFY(screen->isUpdating());
        QVERIFY(!invoice->supabaseId());
        d->device->proxy.release();
        QTRY_VERIFY(changed);
        QCOMPARE(screen->updateError(), QString());
        QVERIFY(invoice->supabaseId());
        QCOMPARE(invoice->invoiceNumber(), u"1"_s);
        QCOMPARE(invoice->status(), u"sent"_s);
    }
};

QTEST_GUILESS_MAIN(InvoiceDetailFlowsTest)
#include "tst_invoicedetailflows.moc"
