// The invoice list's model over a real store and the local backend: quick filters around the due
// instant on the test clock, search, scoping through the client, sections with totals that never
// add two currencies, the reminder log (its key, its limit, a busy invoice beside a quiet one),
// the fetch on appearing, and the new-invoice sheet over an open detail.
#include "AuthTestHarness.h"
#include "invoices/NewInvoiceSheetPresenter.h"
#include "invoices/views/list/InvoiceListModel.h"
#include "invoices/views/list/InvoiceListRows.h"
#include "invoices/views/list/InvoiceQuickFilterList.h"
#include "localbackend/DemoSeeder.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/invoices/InvoiceSyncService.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDateTime testNow(QDate(2026, 12, 10), QTime(12, 0), QTimeZone::utc());
const QLocale english(QLocale::English, QLocale::UnitedStates);

struct InvoiceRow {
    QString status = u"sent"_s;
    qint64 dueInSeconds = 86400;
    QString number = {};
    QString prefix = u"INV-"_s;
    Decimal total = Decimal(100);
    QString currency = u"USD"_s;
    std::optional<QUuid> supabaseId = std::nullopt;
};

/// A signed-in person with a store, the invoice sync and a list over them.
struct ListFixture {
    AuthTestHarness harness;
    std::unique_ptr<ModelContainer> store = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
            InvoicePayment, WorkspaceInvoiceSettings>());
    InvoiceSyncService sync {harness.client(), store->mainContext()};
    NotificationCenter notifications;
    QUuid workspace;
    QUuid user;

    /// `prepare` sets the backend up before the sign-in; without it the person is made.
    explicit ListFixture(const QString &email = u"ann@example.com"_s,
        const std::function<void(AuthTestHarness &)> &prepare = {})
    {
        harness.clock().setNow(testNow);
        if (prepare)
            prepare(harness);
        else
            harness.createUser(email);
        harness.signIn(email);
        user = *harness.controller().authState().userId();
        workspace = *harness.controller().workspaceId();
        followScope();
    }
    void followScope()
    {
        workspace = *harness.controller().workspaceId();
        sync.setSessionScope(SessionScope(user, workspace));
    }
    ModelContext &context() { return store->mainContext(); }

    std::unique_ptr<InvoiceListModel> list(bool shown = true)
    {
        InvoiceListModel::Services services;
        services.context = &context();
        services.auth = &harness.controller();
        services.invoiceSync = &sync;
        services.client = &harness.client();
        services.clock = &harness.clock();
        services.notifications = &notifications;
        services.locale = english;
        services.sheet.context = &context();
        services.sheet.settings = &harness.settings();
        services.sheet.clock = &harness.clock();
        services.sheet.session = [this] {
            return InvoiceSheetSession {harness.controller().workspaceId(), user};
        };
        services.sheet.locale = english;
        auto made = std::make_unique<InvoiceListModel>(services);
        made->setShown(shown);
        return made;
    }
    Client *client(const QString &name, std::optional<QUuid> inWorkspace = std::nullopt,
        std::optional<QUuid> supabaseId = QUuid::createUuid())
    {
        Client *made = context().insert(Client::make(
            {.supabaseId = supabaseId, .workspaceId = inWorkspace.value_or(workspace), .name = name}));
        context().save(u"test client"_s);
        return made;
    }
    Invoice *invoice(const Client *of, InvoiceRow row)
    {
        return invoiceFor(of ? of->supabaseId() : std::nullopt, std::move(row));
    }
    Invoice *invoiceFor(std::optional<QUuid> clientSupabaseId, InvoiceRow row)
    {
        Invoice *made = context().insert(Invoice::make({.supabaseId = row.supabaseId,
            .workspaceId = workspace,
            .invoiceNumber = row.number,
            .status = row.status,
            .issuedAt = testNow.addDays(-30),
            .dueAt = testNow.addSecs(row.dueInSeconds),
            .total = row.total,
            .currency = row.currency,
            .invoicePrefix = row.prefix,
            .clientSupabaseId = clientSupabaseId}));
        context().save(u"test invoice"_s);
        return made;
    }
    /// A sent invoice past due on the backend, and its local copy.
    Invoice *overdueOnServer(const Client *of, const QString &number)
    {
        const QUuid id = QUuid::createUuid();
        harness.backend().database().query(
            u"INSERT INTO invoices (id, workspace_id, client_id, invoice_number, status, due_at)"
            u" VALUES (?, ?, ?, ?, 'sent', '2026-11-01T00:00:00.000Z')"_s,
            {UuidText::lower(id), UuidText::lower(workspace), UuidText::lower(*of->supabaseId()), number});
        return invoice(of, {.dueInSeconds = -86400 * 30, .number = number, .supabaseId = id});
    }
    void reminders(const Invoice &invoice, int count, const QDateTime &newest)
    {
        for (int i = 0; i < count; ++i) {
            harness.backend().database().query(
                u"INSERT INTO invoice_reminders (invoice_id, workspace_id, sent_at, recipient_email,"
                u" days_past_due) VALUES (?, ?, ?, 'pay@example.com', ?)"_s,
                {UuidText::lower(*invoice.supabaseId()), UuidText::lower(workspace),
                    newest.addSecs(-60 * i).toString(Qt::ISODateWithMs), i});
        }
    }
};

/// The list as lines: "Overdue (2) $100.00" for a header, the number and amount for an invoice.
QStringList lines(const InvoiceListModel &list)
{
    QStringList out;
    const InvoiceListRows &rows = *list.rows();
    for (int row = 0; row < rows.count(); ++row) {
        const QModelIndex index = rows.index(row);
        if (rows.data(index, InvoiceListRows::IsHeaderRole).toBool()) {
            QString header = rows.data(index, InvoiceListRows::GroupRole).toString() + u" ("_s
                + rows.data(index, InvoiceListRows::CountRole).toString() + u") "_s
                + rows.data(index, InvoiceListRows::TotalTextRole).toString();
            const QString leftOut = rows.data(index, InvoiceListRows::LeftOutTextRole).toString();
            out.append(leftOut.isEmpty() ? header : header + u' ' + leftOut);
        } else {
            out.append(u"  "_s + rows.data(index, InvoiceListRows::NumberTextRole).toString() + u' '
                + rows.data(index, InvoiceListRows::ClientNameRole).toString() + u' '
                + rows.data(index, InvoiceListRows::AmountTextRole).toString()
                + (rows.data(index, InvoiceListRows::IsLastRole).toBool() ? u""_s : u" |"_s));
        }
    }
    return out;
}

QList<int> counts(const InvoiceListModel &list)
{
    return list.filters()->counts();
}

int reminderCount(const InvoiceListModel &list, const Invoice &invoice)
{
    return int(list.derivedData().reminderLogByInvoiceId.value(*invoice.supabaseId()).size());
}

/// Under an invoice's row: how many notifications show, and the line shown when none do.
std::pair<int, QString> historyUnder(const InvoiceListModel &list, const Invoice &invoice)
{
    const InvoiceListRows &rows = *list.rows();
    for (int row = 0; row < rows.count(); ++row) {
        const QModelIndex index = rows.index(row);
        if (rows.data(index, InvoiceListRows::InvoiceIdRole).toString()
            == invoice.id().toString(QUuid::WithoutBraces))
            return {int(rows.data(index, InvoiceListRows::RemindersRole).toList().size()),
                rows.data(index, InvoiceListRows::RemindersEmptyTextRole).toString()};
    }
    return {-1, {}};
}

} // namespace

class InvoiceListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filtersAndGroupAroundTheDueInstant_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("dueInSeconds");
        QTest::addColumn<QString>("passes");
        QTest::addColumn<QString>("group");
        QTest::newRow("sent, a second before due") << u"sent"_s << 1 << u"all unpaid"_s << u"Sent"_s;
        QTest::newRow("sent, due this instant") << u"sent"_s << 0 << u"all due unpaid"_s << u"Sent"_s;
        QTest::newRow("sent, a second past due") << u"sent"_s << -1 << u"all due unpaid"_s << u"Overdue"_s;
        QTest::newRow("draft past due") << u"draft"_s << -1 << u"all due unpaid drafts"_s << u"Draft"_s;
        QTest::newRow("draft not yet due") << u"draft"_s << 1 << u"all unpaid drafts"_s << u"Draft"_s;
        QTest::newRow("paid past due") << u"paid"_s << -1 << u"all paid"_s << u"Paid"_s;
        QTest::newRow("unknown status past due")
            << u"void"_s << -1 << u"all due unpaid drafts"_s << u"Draft"_s;
        QTest::newRow("Sent in capitals") << u"Sent"_s << -1 << u"all due unpaid drafts"_s << u"Draft"_s;
    }
    void filtersAndGroupAroundTheDueInstant()
    {
        QFETCH(QString, status);
        QFETCH(int, dueInSeconds);
        QFETCH(QString, passes);
        QFETCH(QString, group);
        const QDateTime due = testNow.addSecs(dueInSeconds);
        QStringList passed;
        for (const InvoiceQuickFilter filter : InvoiceListRules::quickFilters) {
            if (InvoiceListRules::matches(filter, status, due, testNow))
                passed.append(InvoiceListRules::filterKey(filter));
        }
        QCOMPARE(passed.join(u' '), passes);
        QCOMPARE(InvoiceListRules::groupTitle(InvoiceListRules::group(status, due, testNow)), group);
    }

    void reminderLimitGrowsWithTheInvoices_data()
    {
        QTest::addColumn<int>("invoices");
        QTest::addColumn<int>("limit");
        QTest::newRow("3") << 3 << 50;
        QTest::newRow("10") << 10 << 50;
        QTest::newRow("11") << 11 << 55;
        QTest::newRow("12") << 12 << 60;
    }
    void reminderLimitGrowsWithTheInvoices()
    {
        QFETCH(int, invoices);
        QFETCH(int, limit);
        QCOMPARE(InvoiceListRules::reminderLimit(invoices), limit);
    }

    void searchMatchesNumberPrefixAndClientApart_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("prefix and number together") << u"inv-12"_s << QStringList {};
        QTest::newRow("number") << u"12"_s << QStringList {u"INV-12"_s};
        // An unnumbered draft keeps its prefix: it is found too.
        QTest::newRow("prefix") << u"inv"_s << QStringList {u"INV-12"_s, u"INV-7"_s, u"Draft"_s};
        QTest::newRow("client in capitals") << u"ACME"_s << QStringList {u"INV-7"_s};
        QTest::newRow("accent left out") << u"cafe"_s << QStringList {};
        QTest::newRow("accent") << u"CAFÉ"_s << QStringList {u"INV-12"_s};
        QTest::newRow("a lone space") << u" "_s << QStringList {u"Q 1-3"_s, u"Draft"_s};
    }
    void searchMatchesNumberPrefixAndClientApart()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        ListFixture f;
        f.invoice(f.client(u"Café"_s), {.number = u"12"_s});
        f.invoice(f.client(u"acme"_s), {.number = u"7"_s});
        f.invoice(f.client(u"Zed"_s), {.number = u"3"_s, .prefix = u"Q 1-"_s});
        f.invoice(f.client(u"Blue Sky"_s), {.status = u"draft"_s});
        auto list = f.list();
        const QList<int> before = counts(*list);
        list->setSearchText(search);
        QStringList numbers;
        for (const QString &line : lines(*list)) {
            if (line.startsWith(u"  "_s))
                numbers.append(line.mid(2).section(u' ', 0, line.startsWith(u"  Q 1-"_s) ? 1 : 0));
        }
        QCOMPARE(numbers, found);
        QCOMPARE(counts(*list), before); // counts ignore the search
        QCOMPARE(list->state(), found.isEmpty() ? u"noMatch"_s : u"list"_s);
    }

    void listsOnlyTheWorkspacesInvoicesThroughTheirClient()
    {
        ListFixture f;
        const Client *own = f.client(u"Own"_s);
        const Client *elsewhere = f.client(u"Elsewhere"_s, QUuid::createUuid());
        const Client *unsynced = f.client(u"Unsynced"_s, std::nullopt, std::nullopt);
        Invoice *listed
            = f.invoice(own, {.dueInSeconds = -60, .number = u"1"_s, .supabaseId = QUuid::createUuid()});
        f.invoice(elsewhere, {.dueInSeconds = -60, .number = u"2"_s, .supabaseId = QUuid::createUuid()});
        f.invoice(unsynced, {.dueInSeconds = -60, .number = u"3"_s, .supabaseId = QUuid::createUuid()});
        f.invoiceFor(
            std::nullopt, {.dueInSeconds = -60, .number = u"4"_s, .supabaseId = QUuid::createUuid()});
        auto list = f.list();
        QCOMPARE(lines(*list), (QStringList {u"Overdue (1) $100.00"_s, u"  INV-1 Own $100.00"_s}));
        QCOMPARE(counts(*list), (QList<int> {1, 1, 1, 0, 0}));
        QCOMPARE(list->reminderKey(), UuidText::upper(*listed->supabaseId()));
    }

    void sectionsInOrderWithTotalsInTheWorkspaceCurrency()
    {
        ListFixture f;
        f.context().insert(
            WorkspaceInvoiceSettings::make({.workspaceId = f.workspace, .defaultCurrency = u"GBP"_s}));
        const Client *acme = f.client(u"Acme"_s);
        f.invoice(acme, {.status = u"paid"_s, .number = u"5"_s, .total = Decimal(30), .currency = u"GBP"_s});
        f.invoice(acme, {.status = u"draft"_s, .total = Decimal(20), .currency = u"GBP"_s});
        f.invoice(acme, {.dueInSeconds = -5, .number = u"1"_s, .total = Decimal(1234), .currency = u"GBP"_s});
        f.invoice(acme, {.number = u"3"_s, .total = Decimal(10), .currency = u"GBP"_s});
        f.invoice(acme, {.dueInSeconds = -5, .number = u"2"_s, .total = Decimal(50), .currency = u"EUR"_s});
        f.invoice(acme,
            {.dueInSeconds = -5,
                .number = u"9"_s,
                .prefix = QString(),
                .total = Decimal(1),
                .currency = u"GBP"_s});
        auto list = f.list();
        QCOMPARE(lines(*list),
            (QStringList {u"Overdue (3) £1,235.00 (1 amount in another currency not included)"_s,
                u"  INV-1 Acme £1,234.00 |"_s, u"  INV-2 Acme €50.00 |"_s, u"  9 Acme £1.00"_s,
                u"Sent (1) £10.00"_s, u"  INV-3 Acme £10.00"_s, u"Draft (1) £20.00"_s,
                u"  Draft Acme £20.00"_s, u"Paid (1) £30.00"_s, u"  INV-5 Acme £30.00"_s}));
        QCOMPARE(counts(*list), (QList<int> {6, 3, 5, 1, 1}));

        list->selectFilter(int(InvoiceQuickFilter::Paid));
        QCOMPARE(lines(*list), (QStringList {u"Paid (1) £30.00"_s, u"  INV-5 Acme £30.00"_s}));
        QCOMPARE(list->selectedFilterTitle(), u"Paid"_s);
        list->setSearchText(u"nothing"_s);
        QCOMPARE(list->state(), u"noMatch"_s);
        list->clearSearch();
        QCOMPARE(list->state(), u"list"_s);
        QCOMPARE(list->selectedFilter(), InvoiceQuickFilter::Paid);
    }

    // Totals past the money range (an older server kept what it was sent): the group says its sum is
    // too large instead of the list failing, and every row still shows.
    void aSumPastWhatADecimalHoldsSaysSo()
    {
        ListFixture f;
        const Client *acme = f.client(u"Acme"_s);
        const Decimal nines = *Decimal::fromString(u"99999999999999999999999999999999999999"_s);
        f.invoice(acme, {.number = u"1"_s, .total = nines});
        f.invoice(acme, {.number = u"2"_s, .total = nines});
        f.invoice(acme, {.number = u"3"_s, .total = Decimal() - nines});
        auto list = f.list();
        const QStringList shown = lines(*list);
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown.first(), u"Sent (3) Too large to add up"_s);
    }

    void appearingFetchesAndAWorkspaceSwitchOnlyRegroups()
    {
        QString demo;
        QString sideProject;
        ListFixture f(u"demo@velto.local"_s, [&](AuthTestHarness &harness) {
            const QString user
                = localbackend::DemoSeeder::seed(harness.backend(), u"demo@velto.local"_s, u"password1"_s);
            demo = harness.backend()
                       .database()
                       .query(u"SELECT id FROM workspaces WHERE owner_id = ?"_s, {user})
                       .rows.first()
                       .first()
                       .toString();
            sideProject = harness.createWorkspace(user, u"Side Project"_s, u"2027-01-01T00:00:00.000Z"_s);
        });
        // The seed's dates follow the wall clock.
        f.harness.clock().setNow(QDateTime::currentDateTimeUtc());
        if (f.workspace != QUuid::fromString(demo)) {
            f.harness.controller().requestSwitchWorkspace(demo);
            QTRY_VERIFY(f.harness.controller().workspaceId() == QUuid::fromString(demo));
            f.followScope();
        }
        const QString clientId = f.harness.backend()
                                     .database()
                                     .query(u"SELECT id FROM clients WHERE workspace_id = ?"_s, {demo})
                                     .rows.first()
                                     .first()
                                     .toString();
        f.client(u"Northwind Studio"_s, f.workspace, QUuid::fromString(clientId));

        auto list = f.list();
        QVERIFY(list->isSyncing());
        QSignalSpy loaded(list.get(), &InvoiceListModel::reminderLogLoaded);
        QTRY_VERIFY_WITH_TIMEOUT(!list->isSyncing(), 10000);
        QCOMPARE(lines(*list),
            (QStringList {u"Overdue (1) $1,200.00"_s, u"  INV-1 Northwind Studio $1,200.00"_s,
                u"Draft (1) $450.00"_s, u"  Draft Northwind Studio $450.00"_s, u"Paid (1) $800.00"_s,
                u"  INV-2 Northwind Studio $800.00"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        const Invoice *overdue = nullptr;
        for (const Invoice *invoice : f.context().fetch<Invoice>()) {
            if (invoice->status() == u"sent"_s)
                overdue = invoice;
        }
        QCOMPARE(reminderCount(*list, *overdue), 2);

        QSignalSpy fetches(&f.sync, &InvoiceSyncService::isSyncingChanged);
        f.harness.controller().requestSwitchWorkspace(sideProject);
        QTRY_VERIFY(f.harness.controller().workspaceId() == QUuid::fromString(sideProject));
        QCOMPARE(list->state(), u"empty"_s);
        QCOMPARE(list->rows()->count(), 0);
        QCOMPARE(counts(*list), (QList<int> {0, 0, 0, 0, 0}));
        QVERIFY(!list->isSyncing());
        QCOMPARE(fetches.size(), 0);
    }

    void aBusyInvoiceCannotHideAnothersReminders()
    {
        ListFixture f;
        const Client *acme = f.client(u"Acme"_s);
        Invoice *busy = f.overdueOnServer(acme, u"1"_s);
        Invoice *quiet = f.overdueOnServer(acme, u"2"_s);
        f.reminders(*busy, 60, testNow.addDays(-1));
        f.reminders(*quiet, 2, testNow.addDays(-10));
        auto list = f.list();
        QSignalSpy loaded(list.get(), &InvoiceListModel::reminderLogLoaded);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(reminderCount(*list, *quiet), 2);
        QVERIFY(reminderCount(*list, *busy) >= InvoiceListRules::remindersPerInvoice);
        const auto &quietLog = list->derivedData().reminderLogByInvoiceId.value(*quiet->supabaseId());
        QVERIFY(quietLog.at(0).sentAt > quietLog.at(1).sentAt);
        // Under each row: the latest three, newest first, and how many older ones there are.
        const InvoiceListRows &rows = *list->rows();
        for (int row = 0; row < rows.count(); ++row) {
            const QModelIndex index = rows.index(row);
            const QString id = rows.data(index, InvoiceListRows::InvoiceIdRole).toString();
            const QVariantList shown = rows.data(index, InvoiceListRows::RemindersRole).toList();
            const QString older = rows.data(index, InvoiceListRows::OlderRemindersRole).toString();
            if (id == quiet->id().toString(QUuid::WithoutBraces)) {
                QCOMPARE(shown.size(), 2);
                QCOMPARE(shown.at(0).toMap().value(u"days"_s).toString(), u"· 0d past due"_s);
                QCOMPARE(older, QString());
            } else if (id == busy->id().toString(QUuid::WithoutBraces)) {
                QCOMPARE(shown.size(), 3);
                QCOMPARE(shown.at(0).toMap().value(u"recipient"_s).toString(), u"→ pay@example.com"_s);
                QCOMPARE(older, u"+ %1 older notifications"_s.arg(reminderCount(*list, *busy) - 3));
            }
        }
    }

    // With the backend gone, the notifications read before stay, and an invoice it never answered
    // for says they cannot be read instead of "none sent".
    void aFailedReadKeepsWhatWasReadAndNeverSaysNoneSent()
    {
        ListFixture f;
        const Client *acme = f.client(u"Acme"_s);
        Invoice *reminded = f.overdueOnServer(acme, u"1"_s);
        Invoice *quiet = f.overdueOnServer(acme, u"2"_s);
        f.reminders(*reminded, 2, testNow.addDays(-1));
        auto list = f.list();
        QSignalSpy loaded(list.get(), &InvoiceListModel::reminderLogLoaded);
        QVERIFY(loaded.wait(10000));
        const QString noneSent = u"No customer notifications sent yet."_s;
        QCOMPARE(historyUnder(*list, *reminded).first, 2);
        QCOMPARE(historyUnder(*list, *quiet), std::make_pair(0, noneSent));

        f.harness.backend().stop();
        // Another overdue invoice asks for the log again.
        Invoice *later = f.invoice(
            acme, {.dueInSeconds = -86400 * 30, .number = u"3"_s, .supabaseId = QUuid::createUuid()});
        QVERIFY(loaded.wait(10000));
        QCOMPARE(historyUnder(*list, *reminded).first, 2);
        QCOMPARE(historyUnder(*list, *quiet), std::make_pair(0, noneSent));
        QCOMPARE(historyUnder(*list, *later),
            std::make_pair(0, u"Customer notifications can’t be read while offline."_s));
    }

    void newInvoiceRequestOpensTheSheetOverTheDetail()
    {
        ListFixture f;
        Client *acme = f.client(u"Acme"_s);
        Invoice *sent = f.invoice(acme, {.number = u"1"_s});
        auto hidden = f.list(false);
        auto list = f.list();
        list->selectFilter(int(InvoiceQuickFilter::Unpaid));
        list->setSearchText(u"acme"_s);
        list->openInvoice(sent->id().toString(QUuid::WithoutBraces));

        f.notifications.post(AppNotificationName::requestNewInvoice);
        QVERIFY(!hidden->sheets()->sheet());
        NewInvoiceSheetModel *sheet = list->sheets()->sheet();
        QVERIFY(sheet);
        QVERIFY(!sheet->hasClient());
        QCOMPARE(list->selectedInvoiceId(), sent->id().toString(QUuid::WithoutBraces));

        sheet->setSelectedClientIdText(acme->id().toString(QUuid::WithoutBraces));
        sheet->addManualLine();
        const QString line = sheet->manualLines().front().id.toString(QUuid::WithoutBraces);
        sheet->setManualDescription(line, u"Workshop"_s);
        sheet->commitManualRate(line, u"250"_s);
        sheet->save();
        QCOMPARE(sheet->saveError(), QString());
        QTRY_VERIFY(!list->sheets()->sheet());
        // The detail is still open; back returns to the filter and the search as they were.
        QCOMPARE(list->selectedInvoiceId(), sent->id().toString(QUuid::WithoutBraces));
        list->closeDetail();
        QCOMPARE(list->selectedInvoiceId(), QString());
        QCOMPARE(list->selectedFilter(), InvoiceQuickFilter::Unpaid);
        QCOMPARE(list->searchText(), u"acme"_s);
        QVERIFY(lines(*list).contains(u"Draft (1) $250.00"_s));
        QVERIFY(lines(*list).contains(u"  Draft Acme $250.00"_s));
    }
};

QTEST_MAIN(InvoiceListTest)
#include "tst_invoicelist.moc"
