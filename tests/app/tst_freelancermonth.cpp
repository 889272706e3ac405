// A freelancer's month in the running program against the local backend, checked as a person
// checks it: every figure a screen shows and every output that leaves the program (the invoice
// e-mail, its PDF, the reminder, the time report's CSV and PDF, the AI report, the assistant's
// answers, the webhooks) against an oracle written here in plain integer arithmetic over the
// entries this test made. Two workspaces: "Demo Workspace" in dollars with Northwind Studio (a
// client rate, and a project rate over it that changes during the month) and Acme Bakery (no rate
// but the person's default; its task's own rate takes no part), and "Atelier" in euros with Brandt
// GmbH. The time comes from the new-entry sheet, a timer (whose entry keeps the rate it started
// with), the day editor (one entry lengthened, the timer's entry placed) and the ledger (one
// entry deleted). The process runs at about noon local time, in a zone chosen for it, so no
// period edge falls inside the test. A process of its own, since the backend client is made once
// per process.
#include "AppWindowProbe.h"
#include "AwaitBlocking.h"
#include "DayEditorProbe.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "LoopbackHttpResponder.h"
#include "ai/AIReportService.h"
#include "ai/AIReportSystemIntegration.h"
#include "ai/chat/AIChatService.h"
#include "ai/chat/ChatRequest.h"
#include "ai/views/chat/AssistantEnvironment.h"
#include "ai/views/sheet/ReportGenerationSheetModel.h"
#include "ai/views/sheet/ReportGenerationSheetPresenter.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "clients/views/ClientDetailModel.h"
#include "clients/views/ClientInvoiceActivityModel.h"
#include "clients/views/ClientsViewModel.h"
#include "clients/views/EditorEnvironment.h"
#include "clients/views/ProjectEditorModel.h"
#include "estimates/views/EstimateRowsModel.h"
#include "estimates/views/EstimatesEnvironment.h"
#include "estimates/views/EstimatesListModel.h"
#include "estimates/views/NewEstimateSheetModel.h"
#include "invoices/NewInvoiceSheetModel.h"
#include "invoices/NewInvoiceSheetPresenter.h"
#include "invoices/pdf/InvoicePDFGenerator.h"
#include "invoices/pdf/InvoicePdfInput.h"
#include "invoices/views/dashboard/InvoiceDashboardModel.h"
#include "invoices/views/detail/InvoiceDetailModel.h"
#include "invoices/views/detail/InvoiceLineItemsModel.h"
#include "invoices/views/detail/RecordPaymentModel.h"
#include "invoices/views/home/InvoicesEnvironment.h"
#include "invoices/views/home/InvoicesHomeModel.h"
#include "invoices/views/list/InvoiceListModel.h"
#include "invoices/views/sending/SendInvoiceSheetModel.h"
#include "invoices/views/sending/SendInvoiceSheetPresenter.h"
#include "localbackend/Mailbox.h"
#include "models/AIChatMessage.h"
#include "models/AIReport.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "reports/ReportExporter.h"
#include "reports/views/summary/SummaryEnvironment.h"
#include "reports/views/summary/SummaryWorkspaceModel.h"
#include "timer/TimerEngine.h"
#include "tracking/views/bulkeditor/BulkDraftRowsModel.h"
#include "tracking/views/bulkeditor/BulkTimeEntryEditorViewModel.h"
#include "tracking/views/ledger/LedgerDayEditor.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"
#include "tracking/views/sheets/NewTimeEntrySheetModel.h"
#include "tracking/views/sheets/SheetFactory.h"
#include "tracking/views/summary/SummaryModel.h"
#include "tracking/views/workspace/TrackingLedgerSession.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;
using AppWindowProbe::findItem;
using AppWindowProbe::save;

namespace {

// The oracle: integer cents and seconds, nothing of the program's.

/// One entry the test made, with the rate a person would bill it at, worked out by hand.
struct MonthEntry {
    QString note; ///< names the entry in the ledger and the day editor
    QString workspace; ///< "A" or "B"
    QString client;
    QDateTime start;
    qint64 seconds = 0;
    bool billable = true;
    qint64 rateCents = 0; ///< per hour
    bool deleted = false;

    QDateTime end() const { return start.addSecs(seconds); }
};

/// Rate × time summed exactly, in cents × 3600; rounded once, half up, like a person rounds.
struct Money {
    qint64 numerator = 0;

    void add(const MonthEntry &entry)
    {
        if (entry.billable)
            numerator += entry.rateCents * entry.seconds;
    }
    qint64 cents() const
    {
        // Half a cent exactly would round two ways on two screens: the month has none.
        if (numerator % 3600 == 1800)
            qFatal("a sum of half a cent: choose other times");
        return (numerator + 1800) / 3600;
    }
};

QString grouped(qint64 whole)
{
    QString digits = QString::number(whole);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

/// "$1,234.50" (or "€…"): the money rule in English.
QString money(qint64 cents, const QString &symbol = u"$"_s)
{
    return symbol + grouped(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
}

/// "$1234.50": the invoice screens write no thousands separator.
QString invoiceMoney(qint64 cents, const QString &symbol = u"$"_s)
{
    return symbol + QString::number(cents / 100) + u'.'
        + QString::number(cents % 100).rightJustified(2, u'0');
}

/// "HH:MM" of whole minutes.
QString clock(qint64 seconds)
{
    return u"%1:%2"_s.arg(seconds / 3600, 2, 10, QChar(u'0')).arg(seconds % 3600 / 60, 2, 10, QChar(u'0'));
}

/// "3h 31m", "45m", "2h".
QString spoken(qint64 seconds)
{
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return u"%1m"_s.arg(minutes);
    return minutes % 60 == 0 ? u"%1h"_s.arg(minutes / 60) : u"%1h %2m"_s.arg(minutes / 60).arg(minutes % 60);
}

/// "12.34" hours.
QString hoursText(qint64 seconds)
{
    const qint64 hundredths = (seconds * 100 + 1800) / 3600;
    return u"%1.%2"_s.arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar(u'0'));
}

QString pdfText(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text() + u'\n';
    return text;
}

/// The value of the detail's tile with that label; empty when none shows.
QString tile(const ClientDetailModel &detail, const QString &label)
{
    for (const QVariant &tile : detail.tiles()) {
        if (tile.toMap().value(u"label"_s).toString() == label)
            return tile.toMap().value(u"value"_s).toString();
    }
    return {};
}

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

/// A zone where it is now about noon: no day, week or month begins while the test runs.
QByteArray noonZone()
{
    const int offset = 12 - QDateTime::currentDateTimeUtc().time().hour();
    // "Etc/GMT-5" is five hours ahead of UTC.
    return offset == 0
        ? QByteArray("Etc/UTC")
        : "Etc/GMT" + QByteArray(offset > 0 ? "-" : "+") + QByteArray::number(std::abs(offset));
}

} // namespace

class TestFreelancerMonth : public QObject {
    Q_OBJECT

    DemoBackendApp m_demo;
    LoopbackHttpResponder m_hooks;
    std::unique_ptr<VeltoApp> m_app;
    QQuickWindow *m_main = nullptr;
    QList<MonthEntry> m_entries;
    QString m_workspaceA;
    QString m_workspaceB;
    QDate m_today;

    ModelContext &context() { return m_app->services()->timerEngine()->modelContext(); }
    localbackend::Database &db() { return m_demo.backend->database(); }

    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return db().query(sql, params).rows.value(0).value(0);
    }

    QString insert(const QString &sql, const QVariantList &params)
    {
        return db().query(sql + u" RETURNING id"_s, params).rows.value(0).value(0).toString();
    }

    QDateTime at(int daysAgo, int hour, int minute = 0) const
    {
        return QDateTime(m_today.addDays(-daysAgo), QTime(hour, minute), QTimeZone::systemTimeZone());
    }

    // The oracle's figures.

    template <typename Keep> qint64 seconds(Keep keep) const
    {
        qint64 total = 0;
        for (const MonthEntry &entry : m_entries) {
            if (!entry.deleted && keep(entry))
                total += entry.seconds;
        }
        return total;
    }
    template <typename Keep> Money value(Keep keep) const
    {
        Money sum;
        for (const MonthEntry &entry : m_entries) {
            if (!entry.deleted && keep(entry))
                sum.add(entry);
        }
        return sum;
    }
    /// The entries of workspace A started in [from, until).
    auto inA(const QDateTime &from, const QDateTime &until) const
    {
        return [from, until](const MonthEntry &e) {
            return e.workspace == u"A"_s && e.start >= from && e.start < until;
        };
    }
    auto ofClient(const QString &client) const
    {
        return [client](const MonthEntry &e) { return e.client == client; };
    }
    QDateTime weekStart() const
    {
        return QDateTime(m_today.addDays(1 - m_today.dayOfWeek()), QTime(0, 0), QTimeZone::systemTimeZone());
    }
    QDateTime monthStart() const
    {
        return QDateTime(QDate(m_today.year(), m_today.month(), 1), QTime(0, 0), QTimeZone::systemTimeZone());
    }
    QDateTime dayStart(int daysAgo = 0) const { return at(daysAgo, 0); }
    QDateTime tomorrow() const { return at(-1, 0); }

    // The program, as a person drives it.

    TaskItem *task(const QString &name)
    {
        for (TaskItem *found : context().fetch<TaskItem>()) {
            if (found->name() == name)
                return found;
        }
        return nullptr;
    }

    /// Adds an entry through the new-entry sheet, as typed.
    void addWithSheet(const MonthEntry &entry, const QString &taskName)
    {
        auto *sheets = qobject_cast<SheetFactory *>(m_app->sheets());
        QPointer<NewTimeEntrySheetModel> sheet = sheets->newTimeEntrySheet(this);
        TaskItem *on = task(taskName);
        QVERIFY2(on, qPrintable(taskName));
        sheet->setSelectedTaskIdText(idText(on->id()));
        sheet->setStartedAt(entry.start);
        sheet->setEndedAt(entry.end());
        sheet->setNote(entry.note);
        sheet->setBillable(entry.billable);
        QVERIFY(sheet->canSave());
        sheet->addEntry();
        delete sheet;
        m_entries.append(entry);
    }

    TimeEntry *entryNoted(const QString &note)
    {
        for (TimeEntry *entry : context().fetch<TimeEntry>()) {
            if (entry->note() == note)
                return entry;
        }
        return nullptr;
    }

    MonthEntry &oracle(const QString &note)
    {
        for (MonthEntry &entry : m_entries) {
            if (entry.note == note)
                return entry;
        }
        qFatal("no entry %s", qPrintable(note));
    }

    void waitUntilUploaded()
    {
        const auto uploaded = [&] {
            const std::vector<TimeEntry *> entries = context().fetch<TimeEntry>();
            return std::none_of(
                entries.begin(), entries.end(), [](const TimeEntry *e) { return e->needsSync(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(uploaded(), 15000);
    }

    /// The day editor on `day`: the rows' times of the entry with that note become these.
    void editTimes(const QDate &day, const QString &note, const QString &startText, const QString &endText)
    {
        auto *ledger = qobject_cast<TrackingLedgerSession *>(m_app->trackingLedger())->viewModel();
        DayEditorProbe::editRow(
            *ledger, day, note, {}, [&](BulkTimeEntryEditorViewModel &grid, const QString &row) {
                grid.commitCell(row, BulkTimeEntryEditorViewModel::Cell::Start, startText);
                grid.commitCell(row, BulkTimeEntryEditorViewModel::Cell::End, endText);
            });
    }

    ClientsViewModel *clientsScreen()
    {
        auto *window = qobject_cast<MainWindowModel *>(m_app->mainWindowModel());
        window->navigation()->select(u"Clients"_s);
        ClientsViewModel *screen = nullptr;
        const auto shown = [&] {
            QQuickItem *view = findItem(m_main->contentItem(), u"clientsView"_s);
            screen = view ? view->property("screen").value<ClientsViewModel *>() : nullptr;
            return screen && !screen->visibleClients().empty();
        };
        [&] { QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000); }();
        return screen;
    }

    Client *clientNamed(const QString &name)
    {
        for (Client *client : context().fetch<Client>()) {
            if (client->name() == name)
                return client;
        }
        return nullptr;
    }

    /// Invoices the client's unbilled time from the Clients screen's sheet, with these days.
    Invoice *invoiceClient(const QString &name, const QDate &issued, const QDate &due)
    {
        ClientsViewModel *screen = clientsScreen();
        Client *client = clientNamed(name);
        [&] { QVERIFY(screen && client); }();
        if (!screen || !client)
            return nullptr;
        screen->selectClient(idText(client->id()));
        screen->createInvoice();
        NewInvoiceSheetModel *sheet = screen->invoiceSheets()->sheet();
        [&] { QVERIFY(sheet); }();
        if (!sheet)
            return nullptr;
        [&] { QTRY_VERIFY(sheet->hasEntries()); }();
        sheet->toggleSelectAll();
        sheet->setIssuedDate(issued);
        sheet->setDueDate(due);
        [&] { QVERIFY2(sheet->canSave(), qPrintable(sheet->saveError())); }();
        const auto before = context().fetch<Invoice>().size();
        sheet->save();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(context().fetch<Invoice>().size(), before + 1, 10000); }();
        Invoice *made = nullptr;
        for (Invoice *invoice : context().fetch<Invoice>()) {
            if (invoice->clientSupabaseId() == client->supabaseId())
                made = invoice;
        }
        [&] { QVERIFY(made); }();
        if (!made)
            return nullptr;
        // Saved online, the draft and its lines go up at once: well before the periodic pass, which
        // follows a change only after SyncScheduler::period.
        const auto onServer = [&] {
            if (!made->supabaseId())
                return false;
            const QString row = idText(*made->supabaseId());
            return scalar(u"SELECT count(*) FROM invoices WHERE id = ?"_s, {row}).toInt() == 1
                && scalar(u"SELECT count(*) FROM invoice_line_items WHERE invoice_id = ?"_s, {row}).toInt()
                == int(made->lineItems().size());
        };
        [&] { QTRY_VERIFY_WITH_TIMEOUT(onServer(), 10000); }();
        return made;
    }

    InvoiceDetailModel *openDetail(const Invoice &invoice)
    {
        auto *window = qobject_cast<MainWindowModel *>(m_app->mainWindowModel());
        window->navigation()->select(u"Invoices"_s);
        auto *invoices = qobject_cast<InvoicesEnvironment *>(m_app->invoices());
        invoices->home()->setSelectedSection(u"Invoices"_s);
        QQuickItem *listView = nullptr;
        [&] { QTRY_VERIFY((listView = findItem(m_main->contentItem(), u"invoiceListView"_s))); }();
        if (!listView)
            return nullptr;
        auto *list = listView->property("list").value<InvoiceListModel *>();
        list->closeDetail();
        list->openInvoice(idText(invoice.id()));
        QQuickItem *view = nullptr;
        [&] { QTRY_VERIFY((view = findItem(m_main->contentItem(), u"invoiceDetailView"_s))); }();
        return view ? view->property("model").value<InvoiceDetailModel *>() : nullptr;
    }

    void pay(InvoiceDetailModel &detail, const QString &amount)
    {
        detail.requestRecordPayment();
        QPointer<RecordPaymentModel> sheet = detail.paymentSheet();
        QVERIFY(sheet);
        if (!amount.isEmpty())
            sheet->setAmountText(amount);
        awaitBlocking(sheet->recordTask());
        QVERIFY2(!sheet || sheet->validationError().isEmpty(), qPrintable(sheet->validationError()));
        detail.closePaymentSheet();
    }

    QList<QJsonObject> hookBodies(const QString &event) const
    {
        QList<QJsonObject> bodies;
        for (const LoopbackHttpResponder::Request &request : m_hooks.requests()) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            if (body.value(u"event"_s).toString() == event)
                bodies.append(body);
        }
        return bodies;
    }

    /// The assistant's answer to a question in the current workspace.
    QString ask(const QString &question)
    {
        auto *assistant = qobject_cast<AssistantEnvironment *>(m_app->assistantEnvironment());
        AIChatService *chat = assistant->chatService();
        ChatQuestion asked;
        asked.text = question;
        asked.conversationId = QUuid::createUuid();
        asked.workspaceId = *m_app->authController()->workspaceId();
        awaitBlocking(chat->sendMessage(asked, context()));
        QString answer;
        for (const AIChatMessage *message : context().fetch<AIChatMessage>()) {
            if (message->conversationId() == asked.conversationId && message->role() == u"assistant"_s)
                answer = message->content();
        }
        return answer;
    }

    void seedTheMonth();
    void trackTheMonth();
    void checkTheTrackedMoney();
    void invoiceAndGetPaid();
    void checkTheOutputs();
    void theSecondWorkspace();

private Q_SLOTS:
    void aFreelancersMonthReadsTheSameEverywhere();
};

void TestFreelancerMonth::seedTheMonth()
{
    m_workspaceA = scalar(u"SELECT id FROM workspaces WHERE name = 'Demo Workspace'"_s).toString();
    const QString owner
        = scalar(u"SELECT owner_id FROM workspaces WHERE id = ?"_s, {m_workspaceA}).toString();
    // A month starts without invoices; numbering from the workspace counter as it stands.
    db().query(u"DELETE FROM invoices WHERE workspace_id = ?"_s, {m_workspaceA});
    const QString northwind = scalar(
        u"SELECT id FROM clients WHERE workspace_id = ? AND name = 'Northwind Studio'"_s, {m_workspaceA})
                                  .toString();
    db().query(u"UPDATE clients SET default_rate = '85' WHERE id = ?"_s, {northwind});
    db().query(u"UPDATE projects SET default_rate = '120' WHERE name = 'Website Redesign'"_s);
    const QString acme = insert(u"INSERT INTO clients (workspace_id, name, email) VALUES (?, ?, ?)"_s,
        {m_workspaceA, u"Acme Bakery"_s, u"orders@acme.test"_s});
    const QString storefront = insert(
        u"INSERT INTO projects (workspace_id, client_id, name, color_hex) VALUES (?, ?, 'Storefront', '#FF9500')"_s,
        {m_workspaceA, acme});
    // The task's own rate takes no part in what its time earns.
    db().query(u"INSERT INTO tasks (workspace_id, project_id, user_id, name, hourly_rate) VALUES (?, ?, ?, "
               u"'Menu design', '999')"_s,
        {m_workspaceA, storefront, owner});

    m_workspaceB = insert(u"INSERT INTO workspaces (name, owner_id) VALUES ('Atelier', ?)"_s, {owner});
    db().query(u"INSERT INTO workspace_members (workspace_id, user_id, role) VALUES (?, ?, 'owner')"_s,
        {m_workspaceB, owner});
    db().query(
        u"INSERT INTO workspace_invoice_settings (workspace_id, company_name, default_currency) VALUES (?, "
        u"'Atelier', 'EUR')"_s,
        {m_workspaceB});
    const QString brandt = insert(
        u"INSERT INTO clients (workspace_id, name, email, default_rate) VALUES (?, 'Brandt GmbH', ?, '90')"_s,
        {m_workspaceB, u"buchhaltung@brandt.test"_s});
    const QString app = insert(
        u"INSERT INTO projects (workspace_id, client_id, name, color_hex) VALUES (?, ?, 'App', '#34C759')"_s,
        {m_workspaceB, brandt});
    db().query(u"INSERT INTO tasks (workspace_id, project_id, user_id, name) VALUES (?, ?, ?, 'API')"_s,
        {m_workspaceB, app, owner});

    // An automation that follows the workspace's timers and payments.
    db().query(u"INSERT INTO webhook_subscriptions (workspace_id, url, events) VALUES (?, ?, ?)"_s,
        {m_workspaceA, m_hooks.url(u"/hook"_s).toString(),
            u"[\"time_entry.started\",\"time_entry.stopped\",\"invoice.paid\"]"_s});
}

void TestFreelancerMonth::trackTheMonth()
{
    // The sheet: no rate of their own, so each is billed at what its project or client says.
    addWithSheet({u"e1 homepage"_s, u"A"_s, u"Northwind Studio"_s, at(1, 9), 3 * 3600, true, 13000},
        u"Homepage layout"_s);
    addWithSheet({u"e2 logo"_s, u"A"_s, u"Northwind Studio"_s, at(1, 13), 2 * 3600 + 180, true, 8500},
        u"Logo concepts"_s);
    addWithSheet({u"e3 two minutes"_s, u"A"_s, u"Northwind Studio"_s, at(2, 10), 120, true, 13000},
        u"Homepage layout"_s);
    addWithSheet({u"e4 menu"_s, u"A"_s, u"Acme Bakery"_s, at(2, 14), 3 * 3600 + 31 * 60, true, 6000},
        u"Menu design"_s);
    addWithSheet({u"e5 tasting"_s, u"A"_s, u"Acme Bakery"_s, at(3, 9), 3600, false, 6000}, u"Menu design"_s);
    addWithSheet({u"e6 mistake"_s, u"A"_s, u"Acme Bakery"_s, at(3, 11), 3600, true, 6000}, u"Menu design"_s);
    addWithSheet(
        {u"e7 review"_s, u"A"_s, u"Northwind Studio"_s, at(3, 15), 3600, true, 13000}, u"Homepage layout"_s);
    if (QTest::currentTestFailed())
        return;
    waitUntilUploaded();

    // A timer: its entry takes the project's rate of the moment (120) and keeps it.
    TimerEngine *timer = m_app->services()->timerEngine();
    timer->start(*task(u"Homepage layout"_s), u"e8 timer"_s);
    QTRY_VERIFY(timer->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!hookBodies(u"time_entry.started"_s).isEmpty(), 15000);
    // A stop in the first second and a bit is taken for a double click and ignored.
    const auto stopped = [&] {
        timer->stop(false, false);
        return !timer->isRunning();
    };
    QTRY_VERIFY(stopped());
    TimeEntry *timed = entryNoted(u"e8 timer"_s);
    QVERIFY(timed);
    QCOMPARE(timed->hourlyRate(), std::optional<Decimal>(Decimal(120)));

    // Later that month the project's rate goes up: what has no rate of its own follows it.
    auto *editors = qobject_cast<EditorEnvironment *>(m_app->editorEnvironment());
    Project *website = task(u"Homepage layout"_s)->project();
    ProjectEditorModel editor(editors, website, website->client());
    editor.setDefaultRateText(u"130"_s);
    awaitBlocking(editor.saveProject());
    QTRY_VERIFY_WITH_TIMEOUT(
        scalar(u"SELECT CAST(default_rate AS TEXT) FROM projects WHERE name = 'Website Redesign'"_s)
            == u"130"_s,
        10000);

    // The day editor: the timer's entry placed at 10:00-10:50 today, the review lengthened.
    editTimes(m_today, u"e8 timer"_s, u"10:00"_s, u"10:50"_s);
    m_entries.append({u"e8 timer"_s, u"A"_s, u"Northwind Studio"_s, at(0, 10), 50 * 60, true, 12000});
    editTimes(m_today.addDays(-3), u"e7 review"_s, u"15:00"_s, u"16:45"_s);
    oracle(u"e7 review"_s).seconds = 105 * 60;

    // The ledger: a mistaken entry goes.
    auto *ledger = qobject_cast<TrackingLedgerSession *>(m_app->trackingLedger())->viewModel();
    TimeEntry *mistake = entryNoted(u"e6 mistake"_s);
    QVERIFY(mistake);
    ledger->requestDelete(idText(mistake->id()));
    ledger->confirmDelete();
    QTRY_VERIFY(!entryNoted(u"e6 mistake"_s));
    oracle(u"e6 mistake"_s).deleted = true;
    waitUntilUploaded();
    QTRY_VERIFY_WITH_TIMEOUT(
        scalar(u"SELECT count(*) FROM time_entries WHERE note = 'e6 mistake'"_s).toInt() == 0, 10000);
}

void TestFreelancerMonth::checkTheTrackedMoney()
{
    // The tracking summary: today, this week, this month, in the workspace's dollars.
    auto *summary = qobject_cast<SummaryModel *>(m_app->summaryModel());
    QVERIFY(summary->showsAmounts());
    const QList<std::pair<QDateTime, QString>> periods {
        {dayStart(), u"TODAY"_s}, {weekStart(), u"THIS WEEK"_s}, {monthStart(), u"THIS MONTH"_s}};
    QTRY_COMPARE(summary->cards().value(0).toMap().value(u"totalText"_s).toString(),
        clock(seconds(inA(dayStart(), tomorrow()))));
    for (int i = 0; i < periods.size(); ++i) {
        const QVariantMap card = summary->cards().value(i).toMap();
        const auto keep = inA(periods[i].first, tomorrow());
        QCOMPARE(card.value(u"title"_s).toString(), periods[i].second);
        QTRY_COMPARE_WITH_TIMEOUT(
            summary->cards().value(i).toMap().value(u"totalText"_s).toString(), clock(seconds(keep)), 3000);
        QCOMPARE(
            summary->cards().value(i).toMap().value(u"amountText"_s).toString(), money(value(keep).cents()));
    }

    // The Summary screen, period by period.
    auto *environment = qobject_cast<SummaryEnvironment *>(m_app->summaryEnvironment());
    SummaryWorkspaceModel *screen = environment->makeScreen(this);
    screen->screenShown();
    const QList<std::pair<QString, QDateTime>> screenPeriods {{u"Day"_s, dayStart()},
        {u"Week"_s, weekStart()}, {u"Month"_s, monthStart()},
        {u"Year"_s, QDateTime(QDate(m_today.year(), 1, 1), QTime(0, 0), QTimeZone::systemTimeZone())}};
    for (const auto &[period, from] : screenPeriods) {
        screen->selectPeriod(period);
        const auto keep = inA(from, tomorrow());
        QTRY_VERIFY(!screen->isLoadingPeriodContent() && screen->hasLoadedOnce());
        QTRY_COMPARE(qRound64(screen->periodData().totalHours * 3600), seconds(keep));
        QCOMPARE(screen->totalRevenueText(), money(value(keep).cents()));
    }

    // Its month as CSV: one row per entry, each at its own rate, summing to the month's value.
    screen->selectPeriod(u"Month"_s);
    QTRY_VERIFY(!screen->isLoadingPeriodContent());
    const QStringList csv
        = ReportExporter::buildCSV(screen->periodData().filteredEntries, *m_app->settings()).split(u'\n');
    qint64 rows = 0;
    qint64 csvCents = 0;
    for (const MonthEntry &entry : m_entries) {
        if (entry.deleted || !inA(monthStart(), tomorrow())(entry))
            continue;
        ++rows;
        const QString line = *std::find_if(csv.cbegin(), csv.cend(),
            [&](const QString &row) { return row.contains(u","_s + entry.note + u","_s); });
        Money one;
        one.add(entry);
        const QStringList cells = line.split(u',');
        QCOMPARE(cells.value(6), hoursText(entry.seconds));
        QCOMPARE(cells.value(9), QString::number(entry.rateCents / 100));
        QCOMPARE(cells.value(10), QString::number(double(one.cents()) / 100, 'f', 2));
        csvCents += one.cents();
    }
    QCOMPARE(csv.size() - 1, rows);
    QVERIFY(std::abs(csvCents - value(inA(monthStart(), tomorrow())).cents()) <= rows / 2 + 1);
    // And as the PDF time report, whose tables write "$%.2f": per client and in all.
    const QString pdf = pdfText(ReportExporter::renderPDFReport(screen->pdfReport()));
    const auto month = inA(monthStart(), tomorrow());
    QVERIFY2(pdf.contains(u"Totals %1 %2 %3"_s.arg(hoursText(seconds(month)),
                 hoursText(seconds([&](const MonthEntry &e) { return month(e) && e.billable; })),
                 invoiceMoney(value(month).cents()))),
        qPrintable(pdf));
    for (const QString &name : {u"Northwind Studio"_s, u"Acme Bakery"_s}) {
        const auto ofIt = [&](const MonthEntry &e) { return month(e) && e.client == name; };
        QVERIFY2(pdf.contains(u"%1 %2"_s.arg(name, hoursText(seconds(ofIt))))
                && pdf.contains(invoiceMoney(value(ofIt).cents())),
            qPrintable(name));
    }
    delete screen;

    // The Clients screen: each client's billable revenue, all time.
    ClientsViewModel *clients = clientsScreen();
    QVERIFY(clients);
    for (const QString &name : {u"Northwind Studio"_s, u"Acme Bakery"_s}) {
        clients->selectClient(idText(clientNamed(name)->id()));
        QTRY_COMPARE(clients->detail()->statsState(), u"loaded"_s);
        QCOMPARE(tile(*clients->detail(), u"Billable Revenue"_s), money(value(ofClient(name)).cents()));
    }
}

void TestFreelancerMonth::invoiceAndGetPaid()
{
    const qint64 northwind = value(ofClient(u"Northwind Studio"_s)).cents();
    const qint64 acme = value(ofClient(u"Acme Bakery"_s)).cents();

    // Northwind: sent by e-mail with its PDF, paid in two parts.
    Invoice *first = invoiceClient(u"Northwind Studio"_s, m_today, m_today.addDays(30));
    QVERIFY(first);
    InvoiceDetailModel *detail = openDetail(*first);
    QVERIFY(detail);
    QCOMPARE(detail->totalText(), invoiceMoney(northwind));
    // The draft's two-minute line reads as a quantity the field can show.
    auto *lines = static_cast<InvoiceLineItemsModel *>(detail->lineItems());
    QStringList quantities;
    for (int row = 0; row < lines->rowCount(); ++row)
        quantities.append(lines->data(lines->index(row), InvoiceLineItemsModel::QuantityTextRole).toString());
    QVERIFY2(quantities.contains(u"0.033"_s), qPrintable(quantities.join(u' ')));
    auto *presenter = qobject_cast<SendInvoiceSheetPresenter *>(m_app->sendInvoiceSheetPresenter());
    detail->sendInvoiceTapped();
    QTRY_VERIFY_WITH_TIMEOUT(presenter->sheet(), 10000);
    SendInvoiceSheetModel *send = presenter->sheet();
    QCOMPARE(send->recipientEmail(), u"billing@northwind.test"_s);
    send->handleSendTapped();
    QTRY_VERIFY_WITH_TIMEOUT(send->showSuccessMessage(), 10000);
    presenter->dismiss();
    // The backend keeps the total exact, as the program does.
    QCOMPARE(Decimal::fromString(scalar(
                 u"SELECT CAST(total AS TEXT) FROM invoices WHERE id = ?"_s, {idText(*first->supabaseId())})
                                     .toString()),
        std::optional<Decimal>(first->total()));
    const QString number = first->invoicePrefix() + first->invoiceNumber();
    const localbackend::MailMessage mail
        = m_demo.backend->mailbox().messagesTo(u"billing@northwind.test"_s).last();
    QCOMPARE(mail.body, u"Please find invoice %1 for %2 attached."_s.arg(number, money(northwind)));
    const QString mailed = pdfText(mail.attachment);
    QVERIFY2(mailed.contains(money(northwind)) && mailed.contains(u"SENT"_s) && !mailed.contains(u"DRAFT"_s),
        qPrintable(mailed));

    detail = openDetail(*first);
    pay(*detail, u"500"_s);
    QCOMPARE(first->status(), u"sent"_s);
    QCOMPARE(detail->balanceText(), invoiceMoney(northwind - 50000));
    const QString partly = pdfText(*InvoicePDFGenerator::generatePDFData(*detail->pdfInput()));
    QVERIFY2(
        partly.contains(u"Paid -$500.00"_s) && partly.contains(u"Total Due "_s + money(northwind - 50000)),
        qPrintable(partly));
    // The rest, as the sheet offers it: the balance it shows pays the invoice.
    pay(*detail, {});
    QTRY_COMPARE(first->status(), u"paid"_s);
    QVERIFY(detail->balanceSettled());
    save(m_main, u"app-month-invoice-paid.png"_s);
    QTRY_VERIFY_WITH_TIMEOUT(
        scalar(u"SELECT status FROM invoices WHERE id = ?"_s, {idText(*first->supabaseId())}) == u"paid"_s,
        10000);
    QTRY_COMPARE_WITH_TIMEOUT(hookBodies(u"invoice.paid"_s).size(), 1, 10000);
    const QJsonObject paid = hookBodies(u"invoice.paid"_s).first().value(u"data"_s).toObject();
    QCOMPARE(Decimal::fromJson(paid.value(u"total"_s))->rounded(2), Decimal(northwind) / Decimal(100));

    // Acme: issued forty days ago, due ten days ago, marked sent, reminded.
    Invoice *second = invoiceClient(u"Acme Bakery"_s, m_today.addDays(-40), m_today.addDays(-10));
    QVERIFY(second);
    detail = openDetail(*second);
    QCOMPARE(detail->totalText(), invoiceMoney(acme));
    awaitBlocking(detail->changeStatus(InvoiceStatus::Sent));
    QTRY_VERIFY_WITH_TIMEOUT(!second->needsSync(), 10000);
    ClientsViewModel *clients = clientsScreen();
    clients->selectClient(idText(clientNamed(u"Acme Bakery"_s)->id()));
    QTRY_VERIFY(clients->invoiceActivity()->hasInvoices());
    clients->invoiceActivity()->sendReminder(idText(second->id()));
    QTRY_COMPARE_WITH_TIMEOUT(m_demo.backend->mailbox().messagesTo(u"orders@acme.test"_s).size(), 1, 10000);
    QCOMPARE(m_demo.backend->mailbox().messagesTo(u"orders@acme.test"_s).first().body,
        u"Invoice %1%2 for %3 is 10 days past due."_s.arg(
            second->invoicePrefix(), second->invoiceNumber(), money(acme)));

    // What every screen owes and has been paid.
    for (const auto &[name, invoiced, outstanding] :
        {std::tuple(u"Northwind Studio"_s, northwind, qint64(0)), std::tuple(u"Acme Bakery"_s, acme, acme)}) {
        clients->selectClient(idText(clientNamed(name)->id()));
        QTRY_COMPARE(clients->detail()->statsState(), u"loaded"_s);
        QCOMPARE(tile(*clients->detail(), u"Amount Invoiced"_s), money(invoiced));
        QCOMPARE(tile(*clients->detail(), u"Outstanding Balance"_s), money(outstanding));
        const ClientRowMetrics row = clients->metrics().value(clientNamed(name)->id());
        QCOMPARE(row.outstandingBalance.rounded(2), Decimal(outstanding) / Decimal(100));
        QCOMPARE(row.overdueInvoiceCount, outstanding > 0 ? 1 : 0);
        save(m_main, u"app-month-client-%1.png"_s.arg(name.section(u' ', 0, 0).toLower()));
    }
    auto *invoices = qobject_cast<InvoicesEnvironment *>(m_app->invoices());
    auto *window = qobject_cast<MainWindowModel *>(m_app->mainWindowModel());
    window->navigation()->select(u"Invoices"_s);
    invoices->home()->setSelectedSection(u"Overview"_s);
    InvoiceDashboardModel *dashboard = invoices->dashboard();
    QTRY_VERIFY_WITH_TIMEOUT(dashboard->stats() && dashboard->stats()->totalPaid > 0, 10000);
    QCOMPARE(dashboard->stats()->totalPaid.rounded(2), Decimal(northwind) / Decimal(100));
    QCOMPARE(dashboard->stats()->totalOutstanding.rounded(2), Decimal(acme) / Decimal(100));
    QCOMPARE(dashboard->stats()->totalOverdue.rounded(2), Decimal(acme) / Decimal(100));
    QCOMPARE(dashboard->overdueClients().size(), 1);
    save(m_main, u"app-month-invoices-overview.png"_s);
}

void TestFreelancerMonth::checkTheOutputs()
{
    // The AI report of the month, from the deterministic stand-in.
    auto *reports = qobject_cast<ReportGenerationSheetPresenter *>(m_app->reportSheetPresenter());
    reports->present();
    QTRY_VERIFY(reports->sheet());
    ReportGenerationSheetModel *sheet = reports->sheet();
    sheet->selectDatePreset(u"thisMonth"_s);
    const auto before = context().fetch<AIReport>().size();
    sheet->generate();
    QTRY_COMPARE_WITH_TIMEOUT(context().fetch<AIReport>().size(), before + 1, 15000);
    const AIReport *report = context().fetch<AIReport>().back();
    const auto month = inA(monthStart(), tomorrow());
    QVERIFY2(report->content().contains(u"You tracked %1 hours"_s.arg(hoursText(seconds(month)))),
        qPrintable(report->content()));
    QVERIFY2(report->content().contains(u"Billable value: %1."_s.arg(money(value(month).cents()))),
        qPrintable(report->content()));

    // The assistant, asked about a client and a period.
    const auto acmeWeek = [&](const MonthEntry &e) {
        return inA(weekStart(), tomorrow())(e) && e.client == u"Acme Bakery"_s;
    };
    const QString acme = ask(u"How many hours did I track for Acme Bakery this week?"_s);
    QVERIFY2(acme.contains(seconds(acmeWeek) == 0
                     ? u"You have no time tracked for **Acme Bakery** this week."_s
                     : u"You tracked **%1** for **Acme Bakery** this week."_s.arg(spoken(seconds(acmeWeek)))),
        qPrintable(acme));
    const auto northwindWeek = [&](const MonthEntry &e) {
        return inA(weekStart().addDays(-7), weekStart())(e) && e.client == u"Northwind Studio"_s;
    };
    const QString northwind = ask(u"How much time did I spend last week for Northwind Studio?"_s);
    QVERIFY2(northwind.contains(seconds(northwindWeek) == 0
                     ? u"You have no time tracked for **Northwind Studio** last week."_s
                     : u"You tracked **%1** for **Northwind Studio** last week."_s.arg(
                         spoken(seconds(northwindWeek)))),
        qPrintable(northwind));

    // The webhooks: the timer's start and stop, one payment.
    QCOMPARE(hookBodies(u"time_entry.started"_s).size(), 1);
    QTRY_VERIFY(hookBodies(u"time_entry.stopped"_s).size() >= 1);

    // An estimate with contingency: the list shows what the client is quoted.
    auto *estimates = qobject_cast<EstimatesEnvironment *>(m_app->estimates());
    NewEstimateSheetModel *estimate = estimates->newEstimateSheet(this);
    QVERIFY(estimate->save());
    QTRY_COMPARE(estimates->estimatesList()->documents()->rows().value(0).value(u"amountText"_s).toString(),
        u"$14,352.00"_s);
}

void TestFreelancerMonth::theSecondWorkspace()
{
    AuthController *auth = m_app->authController();
    const auto options = auth->workspaceOptions();
    const auto atelier = std::find_if(options.cbegin(), options.cend(),
        [&](const WorkspaceOption &option) { return idText(option.id).toLower() == m_workspaceB; });
    QVERIFY(atelier != options.cend());
    awaitBlocking(auth->switchWorkspace(*atelier));
    QTRY_VERIFY_WITH_TIMEOUT(
        task(u"API"_s) && task(u"API"_s)->belongsToWorkspace(auth->workspaceId()), 15000);
    addWithSheet({u"e9 api"_s, u"B"_s, u"Brandt GmbH"_s, at(1, 10), 4 * 3600 + 1800, true, 9000}, u"API"_s);
    waitUntilUploaded();
    const qint64 brandt = value(ofClient(u"Brandt GmbH"_s)).cents();

    Invoice *invoice = invoiceClient(u"Brandt GmbH"_s, m_today, m_today.addDays(14));
    QVERIFY(invoice);
    QCOMPARE(invoice->currency(), u"EUR"_s);
    InvoiceDetailModel *detail = openDetail(*invoice);
    QCOMPARE(detail->totalText(), invoiceMoney(brandt, u"€"_s));
    awaitBlocking(detail->changeStatus(InvoiceStatus::Sent));
    pay(*detail, u"100"_s);
    QCOMPARE(detail->balanceText(), invoiceMoney(brandt - 10000, u"€"_s));

    ClientsViewModel *clients = clientsScreen();
    clients->selectClient(idText(clientNamed(u"Brandt GmbH"_s)->id()));
    QTRY_COMPARE(clients->detail()->statsState(), u"loaded"_s);
    QCOMPARE(tile(*clients->detail(), u"Billable Revenue"_s), money(brandt, u"€"_s));
    QCOMPARE(tile(*clients->detail(), u"Amount Invoiced"_s), money(brandt, u"€"_s));
    QCOMPARE(tile(*clients->detail(), u"Outstanding Balance"_s), money(brandt - 10000, u"€"_s));
    save(m_main, u"app-month-client-brandt.png"_s);
    // The other workspace's clients are not this one's.
    for (const Client *client : clients->visibleClients())
        QCOMPARE(client->name(), u"Brandt GmbH"_s);
    // The report sheet offers this workspace's clients only, and the report bills in euros.
    auto *reports = qobject_cast<ReportGenerationSheetPresenter *>(m_app->reportSheetPresenter());
    reports->present();
    QTRY_VERIFY(reports->sheet());
    ReportGenerationSheetModel *sheet = reports->sheet();
    QStringList offered;
    for (const QVariant &row : sheet->clientRows())
        offered.append(row.toMap().value(u"name"_s).toString());
    QCOMPARE(offered, QStringList {u"Brandt GmbH"_s});
    sheet->selectDatePreset(u"thisMonth"_s);
    const auto before = context().fetch<AIReport>().size();
    sheet->generate();
    QTRY_COMPARE_WITH_TIMEOUT(context().fetch<AIReport>().size(), before + 1, 15000);
    const auto inB = [&](const MonthEntry &e) { return e.workspace == u"B"_s && e.start >= monthStart(); };
    QVERIFY2(context().fetch<AIReport>().back()->content().contains(
                 u"Billable value: %1."_s.arg(money(value(inB).cents(), u"€"_s))),
        qPrintable(context().fetch<AIReport>().back()->content()));

    auto *summary = qobject_cast<SummaryModel *>(m_app->summaryModel());
    QTRY_COMPARE(summary->cards().value(2).toMap().value(u"amountText"_s).toString(),
        money(value([&](const MonthEntry &e) {
            return e.workspace == u"B"_s && e.start >= monthStart();
        }).cents(),
            u"€"_s));
}

void TestFreelancerMonth::aFreelancersMonthReadsTheSameEverywhere()
{
    qputenv("TZ", noonZone());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_today = QDate::currentDate();
    QVERIFY(m_demo.start());
    seedTheMonth();
    {
        Settings stored(m_demo.environment.settingsFilePath);
        markFirstRunScreensSeen(stored);
        // The person's default rate bills what names no rate of its own (Acme's time).
        stored.setValue(u"defaultHourlyRate"_s, 60.0);
        // The timer's entry is kept however short, and uploaded at once.
        stored.setValue(u"shortEntryDiscardThreshold"_s, 0);
    }
    VeltoApp::configureApplication();
    m_app = std::make_unique<VeltoApp>(m_demo.environment);
    startAndSignInDemo(*m_app);
    // Each pull the sign-in started returns the window to Tracking: select a section after them.
    if (!QTest::currentTestFailed())
        waitForSignInPullsToSettle(*m_app->authController());
    if (QTest::currentTestFailed())
        return;
    m_main = m_app->scenes()->window(AppScenes::mainIdentifier);
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    QTRY_VERIFY_WITH_TIMEOUT(m_app->authController()->workspaceId()
            && idText(*m_app->authController()->workspaceId()).toLower() == m_workspaceA,
        15000);
    QTRY_VERIFY_WITH_TIMEOUT(task(u"Menu design"_s), 15000);

    trackTheMonth();
    if (QTest::currentTestFailed())
        return;
    checkTheTrackedMoney();
    if (QTest::currentTestFailed())
        return;
    invoiceAndGetPaid();
    if (QTest::currentTestFailed())
        return;
    checkTheOutputs();
    if (QTest::currentTestFailed())
        return;
    theSecondWorkspace();
    m_app.reset();
}

QTEST_MAIN(TestFreelancerMonth)
#include "tst_freelancermonth.moc"
