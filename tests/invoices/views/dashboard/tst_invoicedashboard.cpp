// The dashboard's model against the local backend: a load shows the figures and the customer
// notifications of overdue invoices (every invoice's, even when one has many), drops answers of an
// older load or scope, shows nothing without a workspace, sends reminders one invoice after another
// with a toast, filters the pipeline by period, and follows the saves of what it reads while shown.
#include "AwaitBlocking.h"
#include "EventLoopWaits.h"
#include "backend/AuthTestHarness.h"
#include "invoices/sending/SendInvoiceReminderService.h"
#include "invoices/views/dashboard/InvoiceDashboardModel.h"
#include "invoices/views/dashboard/InvoiceDashboardTexts.h"
#include "kit/charts/StackedBarChartModel.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreBulk.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct DashboardFixture {
    AuthTestHarness auth;
    std::unique_ptr<ModelContainer> store = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
            InvoicePayment, WorkspaceInvoiceSettings>());
    QString annId = auth.createUser(u"ann@example.com"_s);
    QString studioId = auth.createWorkspace(annId, u"Studio"_s);
    SessionScope scope {QUuid::fromString(annId), QUuid::fromString(studioId)};
    std::unique_ptr<InvoiceDashboardModel> model;

    DashboardFixture()
    {
        auth.signIn(u"ann@example.com"_s);
        InvoiceDashboardModel::Dependencies deps;
        deps.context = &store->mainContext();
        deps.settings = &auth.settings();
        deps.clock = &auth.clock();
        deps.client = &auth.client();
        deps.scope = [this] { return scope; };
        deps.zone = QTimeZone::utc();
        deps.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        deps.toastMs = 200;
        model = std::make_unique<InvoiceDashboardModel>(deps);
    }

    Client *client(const QString &name, std::optional<QString> email)
    {
        const QUuid id = QUuid::createUuid();
        auth.backend().database().query(
            u"INSERT INTO clients (id, workspace_id, name, email) VALUES (?, ?, ?, ?)"_s,
            {id.toString(QUuid::WithoutBraces), studioId, name, email ? QVariant(*email) : QVariant()});
        return store->mainContext().insert(Client::make(
            {.supabaseId = id, .workspaceId = QUuid::fromString(studioId), .name = name, .email = email}));
    }

    /// A sent invoice due `days` ago, on the backend unless `synced` is false.
    Invoice *overdue(Client *owner, double days, bool synced = true)
    {
        const QUuid id = QUuid::createUuid();
        const QDateTime due = auth.clock().now().addSecs(qint64(-days * 86400));
        if (synced) {
            auth.backend().database().query(
                u"INSERT INTO invoices (id, workspace_id, client_id, status, total, due_at) "
                u"VALUES (?, ?, ?, 'sent', 100, ?)"_s,
                {id.toString(QUuid::WithoutBraces), studioId,
                    owner->supabaseId()->toString(QUuid::WithoutBraces), due.toString(Qt::ISODateWithMs)});
        }
        return store->mainContext().insert(
            Invoice::make({.supabaseId = synced ? std::optional(id) : std::nullopt,
                .invoiceNumber = QString::number(days),
                .status = u"sent"_s,
                .issuedAt = due.addDays(-30),
                .dueAt = due,
                .total = 100,
                .clientSupabaseId = owner->supabaseId()}));
    }

    /// `count` reminders, a minute apart, the newest `minutesAgo` before now.
    void remindersOf(const Invoice *invoice, int count, int minutesAgo = 1)
    {
        for (int i = 0; i < count; ++i) {
            auth.backend().database().query(u"INSERT INTO invoice_reminders (invoice_id, workspace_id, "
                                            u"recipient_email, sent_at, days_past_due) "
                                            u"VALUES (?, ?, 'ap@acme.test', ?, 3)"_s,
                {invoice->supabaseId()->toString(QUuid::WithoutBraces), studioId,
                    QDateTime::currentDateTimeUtc()
                        .addSecs(-60 * (i + minutesAgo))
                        .toString(Qt::ISODateWithMs)});
        }
    }

    void loadAndWait()
    {
        QSignalSpy loaded(model.get(), &InvoiceDashboardModel::reminderLogLoaded);
        model->load();
        QVERIFY(loaded.wait(10000) || loaded.size() > 0);
    }

    /// The line under an overdue invoice that shows no notifications.
    QString emptyTextOf(const QString &number) const
    {
        for (const QVariant &client : model->overdueClients()) {
            for (const QVariant &invoice : client.toMap().value(u"invoices"_s).toList()) {
                const QVariantMap map = invoice.toMap();
                if (map.value(u"number"_s) == number)
                    return map.value(u"emptyText"_s).toString();
            }
        }
        return {};
    }

    int historyOf(const QString &number) const
    {
        for (const QVariant &client : model->overdueClients()) {
            for (const QVariant &invoice : client.toMap().value(u"invoices"_s).toList()) {
                const QVariantMap map = invoice.toMap();
                if (map.value(u"number"_s) == number)
                    return int(map.value(u"reminders"_s).toList().size());
            }
        }
        return -1;
    }
};

} // namespace

class InvoiceDashboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadShowsFiguresAndNotifications();
    void everyInvoicesHistoryShows();
    void historyOfMoreInvoicesThanOneRequestNames();
    void answersOfAnOlderScopeChangeNothing();
    void aFailedReadKeepsWhatWasRead();
    void noWorkspaceShowsTheEmptyState();
    void remindersGoOneByOneWithAToast();
    void pipelinePeriods();
    void shownAgainItShowsWhatChangedWhileHidden_data();
    void shownAgainItShowsWhatChangedWhileHidden();
    void shownItFollowsEachSettledBatchOfSaves();
};

void InvoiceDashboardTest::loadShowsFiguresAndNotifications()
{
    DashboardFixture f;
    Client *acme = f.client(u"Acme"_s, u"ap@acme.test"_s);
    Invoice *late = f.overdue(acme, 40);
    f.overdue(acme, 10);
    f.remindersOf(late, 3);
    QSignalSpy state(f.model.get(), &InvoiceDashboardModel::stateChanged);
    f.loadAndWait();
    QVERIFY(f.model->hasStats());
    QVERIFY(!f.model->isLoading());
    QCOMPARE(f.model->kpiCards().first().toMap().value(u"value"_s), u"$200.00"_s);
    QCOMPARE(f.model->overdueCountText(), u"1 clients"_s);
    const QVariantMap row = f.model->overdueClients().first().toMap();
    QCOMPARE(row.value(u"buttonTitle"_s), u"Send reminders"_s);
    QCOMPARE(row.value(u"canRemind"_s), true);
    QCOMPARE(f.historyOf(u"40"_s), 2); // two shown, one older
    QCOMPARE(f.historyOf(u"10"_s), 0);
    QCOMPARE(f.model->reminderLog().size(), 3);
}

void InvoiceDashboardTest::everyInvoicesHistoryShows()
{
    DashboardFixture f;
    Client *acme = f.client(u"Acme"_s, u"ap@acme.test"_s);
    QList<Invoice *> invoices;
    for (int i = 1; i <= 11; ++i)
        invoices.append(f.overdue(acme, i));
    // One invoice reminded 60 times lately fills the limit of 55 on its own; the others' are older.
    f.remindersOf(invoices.first(), 60);
    for (Invoice *invoice : invoices.mid(1))
        f.remindersOf(invoice, 1, 600);
    f.loadAndWait();
    for (Invoice *invoice : invoices.mid(1))
        QCOMPARE(f.historyOf(invoice->invoiceNumber()), 1);
    QCOMPARE(f.historyOf(u"1"_s), 2);
}

void InvoiceDashboardTest::historyOfMoreInvoicesThanOneRequestNames()
{
    // Their ids would make a request head of about 80 KB, past what servers take.
    DashboardFixture f;
    Client *acme = f.client(u"Acme"_s, u"ap@acme.test"_s);
    QList<Invoice *> invoices;
    for (int i = 1; i <= 2000; ++i)
        invoices.append(f.overdue(acme, i));
    f.remindersOf(invoices.first(), 1);
    f.remindersOf(invoices.last(), 3);
    f.loadAndWait();
    QCOMPARE(f.model->reminderLog().size(), 4);
    QCOMPARE(f.historyOf(u"1"_s), 1);
    QCOMPARE(f.historyOf(u"2000"_s), 2);
    QCOMPARE(f.model->overdueClients().first().toMap().value(u"invoices"_s).toList().size(), 2000);
}

void InvoiceDashboardTest::answersOfAnOlderScopeChangeNothing()
{
    DashboardFixture f;
    Client *acme = f.client(u"Acme"_s, u"ap@acme.test"_s);
    f.remindersOf(f.overdue(acme, 5), 2);
    QSignalSpy loaded(f.model.get(), &InvoiceDashboardModel::reminderLogLoaded);
    f.model->load();
    // Signed out (or switched) before the answer came.
    f.scope.retire();
    QVERIFY(EventLoopWaits::settleNetwork(*f.auth.client().network()));
    QVERIFY(f.model->reminderLog().isEmpty());
    QCOMPARE(loaded.size(), 0);

    // Two loads in a row: only the newer one's answer counts, once.
    f.scope = SessionScope(QUuid::fromString(f.annId), QUuid::fromString(f.studioId));
    f.model->load();
    f.model->load();
    QTRY_COMPARE(loaded.size(), 1);
    QVERIFY(EventLoopWaits::settleNetwork(*f.auth.client().network()));
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(f.model->reminderLog().size(), 2);
}

// With the backend gone, the notifications read before stay, and an invoice it never answered
// for says they cannot be read instead of "none sent", in the recent invoices too.
void InvoiceDashboardTest::aFailedReadKeepsWhatWasRead()
{
    DashboardFixture f;
    Client *acme = f.client(u"Acme"_s, u"ap@acme.test"_s);
    f.remindersOf(f.overdue(acme, 40), 2);
    f.overdue(acme, 10);
    f.loadAndWait();
    const QString noneSent = u"No customer notifications sent yet."_s;
    QCOMPARE(f.historyOf(u"40"_s), 2);
    QCOMPARE(f.emptyTextOf(u"10"_s), noneSent);

    f.auth.backend().stop();
    const QDateTime due = f.auth.clock().now().addDays(-20);
    f.store->mainContext().insert(Invoice::make({.supabaseId = QUuid::createUuid(),
        .invoiceNumber = u"20"_s,
        .status = u"sent"_s,
        .issuedAt = due.addDays(-30),
        .dueAt = due,
        .total = 100,
        .clientSupabaseId = acme->supabaseId()}));
    f.store->mainContext().save(u"invoice"_s);
    f.loadAndWait();
    QCOMPARE(f.historyOf(u"40"_s), 2);
    QCOMPARE(f.emptyTextOf(u"10"_s), noneSent);
    const QString offline = u"Customer notifications can’t be read while offline."_s;
    QCOMPARE(f.emptyTextOf(u"20"_s), offline);
    bool inRecent = false;
    for (const QVariant &row : f.model->recentInvoices()) {
        const QVariantMap map = row.toMap();
        if (map.value(u"number"_s).toString().endsWith(u"20"_s)) {
            inRecent = true;
            QCOMPARE(map.value(u"emptyText"_s).toString(), offline);
        }
    }
    QVERIFY(inRecent);
}

void InvoiceDashboardTest::noWorkspaceShowsTheEmptyState()
{
    DashboardFixture f;
    f.overdue(f.client(u"Acme"_s, std::nullopt), 5);
    f.scope = SessionScope(QUuid::fromString(f.annId), std::nullopt);
    f.model->load();
    QVERIFY(!f.model->hasStats());
    QVERIFY(!f.model->isLoading());
    QVERIFY(f.model->kpiCards().isEmpty());
    QVERIFY(f.model->pipelineEmpty());
}

void InvoiceDashboardTest::remindersGoOneByOneWithAToast()
{
    DashboardFixture f;
    Client *acme = f.client(u"Acme"_s, u"ap@acme.test"_s);
    f.overdue(acme, 30);
    f.overdue(acme, 20);
    f.overdue(acme, 25, false);
    Client *quiet = f.client(u"Quiet"_s, std::nullopt);
    f.overdue(quiet, 3);
    f.loadAndWait();
    const QVariantList rows = f.model->overdueClients();
    QCOMPARE(rows.size(), 2);
    const QVariantMap quietRow = rows.last().toMap();
    QCOMPARE(quietRow.value(u"canRemind"_s), false);
    QCOMPARE(quietRow.value(u"toolTip"_s), u"Add a client email and sync the invoice before reminding."_s);

    QSignalSpy finished(f.model.get(), &InvoiceDashboardModel::remindersFinished);
    QSignalSpy loaded(f.model.get(), &InvoiceDashboardModel::reminderLogLoaded);
    f.model->sendReminders(rows.first().toMap().value(u"id"_s).toString());
    QVERIFY(f.model->overdueClients().first().toMap().value(u"isSending"_s).toBool());
    QVERIFY(finished.wait(10000));
    QCOMPARE(f.model->toastMessage(), u"Sent 2 reminders to Acme."_s);
    QVERIFY(!f.model->toastIsError());
    QVERIFY(!f.model->overdueClients().first().toMap().value(u"isSending"_s).toBool());
    QCOMPARE(f.auth.backend().mailbox().messagesTo(u"ap@acme.test"_s).size(), 2);
    // The log refreshes, the figures do not; the toast goes.
    QVERIFY(loaded.wait(10000));
    QCOMPARE(f.historyOf(u"30"_s), 1);
    QCOMPARE(f.historyOf(u"20"_s), 1);
    QTRY_VERIFY(!f.model->toastVisible());

    // Every request failing: the last failure's message, as an error.
    f.auth.backend().database().query(u"UPDATE invoices SET status = 'paid'"_s);
    f.model->sendReminders(rows.first().toMap().value(u"id"_s).toString());
    QVERIFY(finished.wait(10000));
    QCOMPARE(f.model->toastMessage(), u"This invoice is already paid."_s);
    QVERIFY(f.model->toastIsError());
}

void InvoiceDashboardTest::pipelinePeriods()
{
    DashboardFixture f;
    f.overdue(f.client(u"Acme"_s, std::nullopt), 3);
    f.loadAndWait();
    QCOMPARE(f.model->selectedPeriod(), u"6M"_s);
    const QList<std::tuple<QString, int, double>> table {
        {u"3M"_s, 13, 16.0}, {u"6M"_s, 26, 10.0}, {u"1Y"_s, 52, 6.0}, {u"All"_s, 52, 6.0}};
    for (const auto &[period, lowest, width] : table) {
        f.model->setSelectedPeriod(period);
        const int weeks = f.model->pipeline().count();
        QVERIFY2(
            weeks >= lowest && weeks <= lowest + 1, qPrintable(period + u": "_s + QString::number(weeks)));
        QCOMPARE(f.model->pipelineBarWidth(), InvoiceDashboardTexts::pipelineAxis(weeks).barWidth);
        Q_UNUSED(width);
    }
    // The period filters the chart only.
    const QVariantList cards = f.model->kpiCards();
    f.model->setSelectedPeriod(u"3M"_s);
    QCOMPARE(f.model->kpiCards(), cards);
}

void InvoiceDashboardTest::shownAgainItShowsWhatChangedWhileHidden_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("overdueClients");
    QTest::addColumn<QString>("outstanding");
    QTest::addColumn<bool>("computed");
    QTest::addRow("nothing") << u"nothing"_s << u"1 clients"_s << u"$300.00"_s << false;
    QTest::addRow("a save and a setting they do not read")
        << u"unread"_s << u"1 clients"_s << u"$300.00"_s << false;
    QTest::addRow("an invoice saved") << u"invoice"_s << u"2 clients"_s << u"$400.00"_s << true;
    QTest::addRow("a due date passed") << u"due"_s << u"2 clients"_s << u"$300.00"_s << true;
    QTest::addRow("a setting") << u"setting"_s << u"1 clients"_s << u"$300.00"_s << true;
    QTest::addRow("another workspace") << u"workspace"_s << QString() << u"$0.00"_s << true;
}

// Shown again, the dashboard keeps its figures while nothing they read changed, and only then.
void InvoiceDashboardTest::shownAgainItShowsWhatChangedWhileHidden()
{
    QFETCH(QString, change);
    QFETCH(QString, overdueClients);
    QFETCH(QString, outstanding);
    QFETCH(bool, computed);
    DashboardFixture f;
    // Noon: an hour or two later is still today.
    f.auth.clock().setNow(QDateTime(QDateTime::currentDateTimeUtc().date(), QTime(12, 0), QTimeZone::utc()));
    Client *acme = f.client(u"Acme"_s, u"ap@acme.test"_s);
    f.overdue(acme, 40);
    f.overdue(acme, 10);
    Client *bolt = f.client(u"Bolt"_s, u"ap@bolt.test"_s);
    f.overdue(bolt, -1.0 / 24); // due in an hour
    f.store->mainContext().save(u"fixture"_s);
    f.loadAndWait();
    QCOMPARE(f.model->overdueCountText(), u"1 clients"_s);
    QCOMPARE(f.model->kpiCards().first().toMap().value(u"value"_s), u"$300.00"_s);
    const int computes = f.model->computeCount();
    f.model->disappear();

    if (change == u"unread") {
        f.store->mainContext().insert(
            SyncTombstone::make({.recordId = QUuid::createUuid(), .entityType = u"TaskItem"_s}));
        f.store->mainContext().save(u"tombstone"_s);
        f.auth.settings().setValue(u"weekStartDay"_s, 0);
    } else if (change == u"invoice") {
        f.overdue(bolt, 5);
        f.store->mainContext().save(u"invoice"_s);
    } else if (change == u"due") {
        f.auth.clock().advance(2 * 3600 * 1000);
    } else if (change == u"setting") {
        f.auth.settings().setValue(u"defaultHourlyRate"_s, 90.0);
    } else if (change == u"workspace") {
        f.scope = SessionScope(
            QUuid::fromString(f.annId), QUuid::fromString(f.auth.createWorkspace(f.annId, u"Side"_s)));
    }
    f.loadAndWait();
    QCOMPARE(f.model->overdueCountText(), overdueClients);
    QCOMPARE(f.model->kpiCards().first().toMap().value(u"value"_s), outstanding);
    QCOMPARE(f.model->computeCount() > computes, computed);
}

// Shown, the figures follow the saves of what they read: a pull saved in slices once, after its
// last slice; the saves of one turn once; a new overdue invoice brings its notifications. Hidden,
// a save waits for the next load.
void InvoiceDashboardTest::shownItFollowsEachSettledBatchOfSaves()
{
    DashboardFixture f;
    ModelContext &context = f.store->mainContext();
    const auto outstanding = [&f] { return f.model->kpiCards().first().toMap().value(u"value"_s); };
    Client *acme = f.client(u"Acme"_s, u"ap@acme.test"_s);
    f.overdue(acme, 10);
    context.save(u"fixture"_s);
    f.loadAndWait();
    QCOMPARE(outstanding(), u"$100.00"_s);
    int computes = f.model->computeCount();

    {
        StoreBulk pull(context);
        for (int days = 20; days < 23; ++days) {
            f.overdue(acme, days, false);
            context.save(u"slice"_s);
            EventLoopWaits::runDueEvents();
        }
        QCOMPARE(f.model->computeCount(), computes);
    }
    QTRY_COMPARE(outstanding(), u"$400.00"_s);
    QCOMPARE(f.model->computeCount(), ++computes);

    f.overdue(acme, 30, false);
    context.save(u"one"_s);
    f.overdue(acme, 31, false);
    context.save(u"two"_s);
    QTRY_COMPARE(outstanding(), u"$600.00"_s);
    QCOMPARE(f.model->computeCount(), ++computes);

    QSignalSpy logged(f.model.get(), &InvoiceDashboardModel::reminderLogLoaded);
    Client *bolt = f.client(u"Bolt"_s, u"ap@bolt.test"_s);
    f.remindersOf(f.overdue(bolt, 40), 1);
    context.save(u"synced invoice"_s);
    QVERIFY(logged.wait(10000));
    QCOMPARE(f.model->overdueCountText(), u"2 clients"_s);
    QCOMPARE(f.historyOf(u"40"_s), 1);
    computes = f.model->computeCount();

    f.model->disappear();
    f.overdue(acme, 50, false);
    context.save(u"hidden"_s);
    EventLoopWaits::runDueEvents();
    QCOMPARE(f.model->computeCount(), computes);
    QCOMPARE(outstanding(), u"$700.00"_s);
    f.loadAndWait();
    QCOMPARE(outstanding(), u"$800.00"_s);
}

QTEST_MAIN(InvoiceDashboardTest)
#include "tst_invoicedashboard.moc"
