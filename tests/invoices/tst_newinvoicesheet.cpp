// The new-invoice sheet's model over a real store: which time is listed, quick ranges on a fixed
// clock and zone, the figures, and the save with its undo when the store refuses it.
#include "invoices/NewInvoiceRules.h"
#include "invoices/NewInvoiceSheetModel.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "money/CurrencySymbols.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

const QTimeZone berlin("Europe/Berlin");

} // namespace

class NewInvoiceSheetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ManualClock> m_clock;
    const QUuid m_workspace = QUuid::createUuid();
    const QUuid m_user = QUuid::createUuid();
    Client *m_client = nullptr;
    Project *m_project = nullptr;
    TaskItem *m_task = nullptr;

    ModelContext &context() { return m_store->mainContext(); }

    std::unique_ptr<NewInvoiceSheetModel> sheet(Client *preselected = nullptr)
    {
        NewInvoiceSheetModel::Dependencies deps;
        deps.context = &context();
        deps.settings = m_settings.get();
        deps.clock = m_clock.get();
        deps.session = [this] { return InvoiceSheetSession {m_workspace, m_user}; };
        deps.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        deps.zone = berlin;
        return std::make_unique<NewInvoiceSheetModel>(deps, preselected ? preselected : m_client);
    }

    TimeEntry *entry(const QDateTime &start, int minutes, TimeEntry::Values extra = {})
    {
        extra.startedAt = start;
        extra.endedAt = start.addSecs(minutes * 60);
        if (!extra.task)
            extra.task = m_task;
        if (!extra.userId)
            extra.userId = m_user;
        if (!extra.workspaceId)
            extra.workspaceId = m_workspace;
        TimeEntry *made = context().insert(TimeEntry::make(extra));
        context().save(u"test entry"_s);
        return made;
    }

private Q_SLOTS:
    void init()
    {
        m_store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                InvoicePayment, WorkspaceInvoiceSettings>());
        m_settings = std::make_unique<Settings>(
            m_dir.filePath(u"settings-%1.ini"_s.arg(QUuid::createUuid().toString())));
        m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 3, 31), QTime(14, 0), berlin));
        m_client = context().insert(
            Client::make({.supabaseId = QUuid::createUuid(), .workspaceId = m_workspace, .name = u"Acme"_s}));
        m_project = context().insert(Project::make(
            {.workspaceId = m_workspace, .name = u"Site"_s, .defaultRate = Decimal(90), .client = m_client}));
        m_task = context().insert(TaskItem::make({.name = u"Design"_s, .project = m_project}));
        context().save(u"test taxonomy"_s);
    }

    void listsOnlyTheUsersFinishedUnbilledTime()
    {
        const QDateTime day(QDate(2026, 3, 10), QTime(9, 0), berlin);
        TimeEntry *listed = entry(day, 60);
        entry(day, 60, {.billingStatusRaw = u"invoiced"_s});
        entry(day, 60, {.billingStatusRaw = u"nonBillable"_s});
        TimeEntry *pending = entry(day, 60, {.billingStatusRaw = u"pending"_s});
        entry(day, 60, {.isBillable = false});
        entry(day, 60, {.userId = QUuid::createUuid()});
        TimeEntry *running = entry(day, 60);
        running->setEndedAt(std::nullopt);
        context().save(u"running"_s);
        TaskItem *loose = context().insert(TaskItem::make({.name = u"Loose"_s}));
        entry(day, 60, {.task = loose});
        auto model = sheet();
        QCOMPARE(model->unbilledEntryIds(), (QList<QUuid> {listed->id(), pending->id()}));
    }

    void quickRangesFollowTheCalendar_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        const auto at = [](int y, int m, int d, int h, int min) {
            return QDateTime(QDate(y, m, d), QTime(h, min), berlin);
        };
        QTest::newRow("previous month on 31 March")
            << at(2026, 3, 31, 14, 0) << u"previous"_s << at(2026, 2, 1, 0, 0) << at(2026, 3, 1, 0, 0);
        QTest::newRow("this month") << at(2026, 3, 31, 14, 0) << u"this"_s << at(2026, 3, 1, 0, 0)
                                    << at(2026, 4, 1, 0, 0);
        // Across the change to summer time (29 March): the same clock time 15 days back.
        QTest::newRow("fifteen days across a clock change")
            << at(2026, 4, 5, 14, 0) << u"fifteen"_s << at(2026, 3, 21, 14, 0) << at(2026, 4, 5, 14, 0);
    }
    void quickRangesFollowTheCalendar()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, range);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        const InvoiceQuickRange r = range == u"previous"_s ? NewInvoiceRules::previousMonth(now, berlin)
            : range == u"this"_s                           ? NewInvoiceRules::thisMonth(now, berlin)
                                 : NewInvoiceRules::previousFifteenDays(now, berlin);
        QCOMPARE(r.start, start);
        QCOMPARE(r.end, end);
    }

    void quickRangesReplaceTheSelection()
    {
        const QDateTime midnightFirst(QDate(2026, 3, 1), QTime(0, 0), berlin);
        TimeEntry *first = entry(midnightFirst, 30);
        TimeEntry *february = entry(midnightFirst.addDays(-3), 30);
        TimeEntry *late = entry(QDateTime(QDate(2026, 3, 30), QTime(10, 0), berlin), 30);
        TimeEntry *justBefore = entry(QDateTime(QDate(2026, 3, 16), QTime(13, 59), berlin), 30);
        auto model = sheet();
        model->selectThisMonth();
        QCOMPARE(model->includedEntryIds(), (QSet<QUuid> {first->id(), late->id(), justBefore->id()}));
        model->selectPreviousMonth();
        QCOMPARE(model->includedEntryIds(), (QSet<QUuid> {first->id(), february->id()}));
        model->selectPreviousFifteenDays();
        QCOMPARE(model->includedEntryIds(), QSet<QUuid> {late->id()});
        QCOMPARE(model->selectAllTitle(), u"Select All"_s);
        model->toggleSelectAll();
        QCOMPARE(model->selectAllTitle(), u"Deselect All"_s);
        model->toggleSelectAll();
        QVERIFY(model->includedEntryIds().isEmpty());
    }

    void figuresAndTotals()
    {
        const QDateTime day(QDate(2026, 3, 10), QTime(9, 0), berlin);
        TimeEntry *ninety = entry(day, 90, {.hourlyRate = Decimal(80)});
        TimeEntry *quarter = entry(day.addSecs(7200), 15, {.hourlyRate = Decimal(100)});
        auto model = sheet();
        model->setEntryIncluded(ninety->id().toString(), true);
        model->setEntryIncluded(quarter->id().toString(), true);
        model->addManualLine();
        const QString line = model->manualLines().first().id.toString();
        model->commitManualQuantity(line, u"2"_s);
        model->commitManualRate(line, u"50"_s);
        model->commitTaxRate(u"10"_s);
        QCOMPARE(model->subtotal(), Decimal(245));
        QCOMPARE(model->taxAmount(), dec("24.5"));
        QCOMPARE(model->total(), dec("269.5"));
        QCOMPARE(model->totalText(), u"$269.50"_s);
        QCOMPARE(model->taxLabel(), u"Tax (10.00%)"_s);
        // A negative or unreadable number: 0, or the value stays.
        model->commitManualRate(line, u"-5"_s);
        QCOMPARE(model->manualLines().first().rate, Decimal(0));
        model->commitManualQuantity(line, u"two"_s);
        QCOMPARE(model->manualLines().first().quantity, Decimal(2));
    }

    void formatAmountRoundsHalfEvenWithGrouping_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouping") << u"1234.5"_s << u"en_US"_s << u"1,234.50"_s;
        QTest::newRow("zero") << u"0"_s << u"en_US"_s << u"0.00"_s;
        QTest::newRow("tie to even down") << u"2.345"_s << u"en_US"_s << u"2.34"_s;
        QTest::newRow("tie to even up") << u"2.355"_s << u"en_US"_s << u"2.36"_s;
        QTest::newRow("a third of 90") << u"29.999999999999997"_s << u"en_US"_s << u"30.00"_s;
        QTest::newRow("German") << u"1234567.891"_s << u"de_DE"_s << u"1.234.567,89"_s;
    }
    void formatAmountRoundsHalfEvenWithGrouping()
    {
        QFETCH(QString, value);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QCOMPARE(NewInvoiceRules::formatSheetAmount(*Decimal::fromString(value), QLocale(locale)), text);
        QCOMPARE(NewInvoiceRules::parseSheetNumber(text, QLocale(locale))->rounded(2, RoundingMode::HalfEven),
            Decimal::fromString(value)->rounded(2, RoundingMode::HalfEven));
    }

    void currencySymbolNeverMisnamesACurrency_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("dollar") << u"USD"_s << u"$"_s;
        QTest::newRow("euro") << u"EUR"_s << u"€"_s;
        QTest::newRow("Canadian") << u"CAD"_s << u"C$"_s;
        QTest::newRow("from the money rule's table") << u"JPY"_s << CurrencySymbols::symbol(u"JPY"_s);
        QTest::newRow("unknown: the code itself") << u"XYZ"_s << u"XYZ"_s;
        QTest::newRow("lower case is another code") << u"usd"_s << u"usd"_s;
    }
    void currencySymbolNeverMisnamesACurrency()
    {
        QFETCH(QString, code);
        QFETCH(QString, symbol);
        // The sheet shows the workspace's currency from its invoice settings.
        context().insert(
            WorkspaceInvoiceSettings::make({.workspaceId = m_workspace, .defaultCurrency = code}));
        context().save(u"settings"_s);
        auto model = sheet();
        QCOMPARE(model->invoiceCurrency(), code);
        QCOMPARE(model->totalText(), symbol + u"0.00"_s);
    }

    void saveBuildsTheDraftAndMarksTheTime()
    {
        const QDateTime day(QDate(2026, 3, 10), QTime(9, 0), berlin);
        TimeEntry *a = entry(day, 60, {.hourlyRate = Decimal(100)});
        TimeEntry *b = entry(day.addSecs(7200), 180, {.hourlyRate = Decimal(60)});
        auto model = sheet();
        model->toggleSelectAll();
        model->setCombine(true);
        model->setCombinedDescription(u"   "_s);
        model->addManualLine();
        model->setManualDescription(model->manualLines().first().id.toString(), QString());
        model->commitTaxRate(u"8.5"_s);
        QSignalSpy finished(model.get(), &NewInvoiceSheetModel::finished);
        model->save();
        QCOMPARE(finished.size(), 1);

        const auto invoices = context().fetch<Invoice>();
        QCOMPARE(invoices.size(), size_t(1));
        const Invoice *invoice = invoices.front();
        QCOMPARE(invoice->status(), u"draft"_s);
        QVERIFY(invoice->invoiceNumber().isEmpty() && !invoice->supabaseId() && !invoice->notes());
        QCOMPARE(invoice->workspaceId(), m_workspace);
        QCOMPARE(invoice->clientSupabaseId(), m_client->supabaseId());
        QCOMPARE(invoice->taxRate(), dec("0.085"));
        QCOMPARE(invoice->subtotal(), Decimal(280));
        QCOMPARE(invoice->total(), dec("303.8"));
        QCOMPARE(invoice->lineItems().size(), 2);
        const InvoiceLineItem *combined = invoice->lineItems().at(0);
        QCOMPARE(combined->lineItemDescription(), u"Professional services"_s);
        QCOMPARE(combined->quantity(), Decimal(4));
        QCOMPARE(combined->rate(), Decimal(70));
        QCOMPARE(combined->projectName(), u"Site"_s);
        QVERIFY(!combined->timeEntrySupabaseId());
        QCOMPARE(combined->coveredTimeEntryIds(), (QList<QUuid> {a->id(), b->id()}));
        QCOMPARE(invoice->lineItems().at(1)->lineItemDescription(), u"Line Item"_s);
        for (const TimeEntry *e : {a, b}) {
            QCOMPARE(e->billingStatusRaw(), u"invoiced"_s);
            QVERIFY(e->needsSync());
            QCOMPARE(e->updatedAt(), m_clock->now());
        }
    }

    void validationComesBeforeTheClient()
    {
        auto model = sheet();
        model->setSelectedClientIdText(QString());
        model->save();
        QCOMPARE(model->saveError(), u"At least one line item is required"_s);
        model->addManualLine();
        model->save();
        QCOMPARE(model->saveError(), u"Please select a client"_s);
        QCOMPARE(context().fetchCount<Invoice>(), 0);
    }

    void aFailedSaveLeavesNothing()
    {
        const auto types = modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice,
            InvoiceLineItem, InvoicePayment, WorkspaceInvoiceSettings>();
        const QString path = m_dir.filePath(u"refusing.store"_s);
        const QUuid clientId = m_client->id();
        m_store = ModelContainer::open(StoreConfiguration::file(path), types);
        m_client = context().insert(Client::make({.id = clientId,
            .supabaseId = QUuid::createUuid(),
            .workspaceId = m_workspace,
            .name = u"Acme"_s}));
        m_project = context().insert(Project::make(
            {.workspaceId = m_workspace, .name = u"Site"_s, .defaultRate = Decimal(90), .client = m_client}));
        m_task = context().insert(TaskItem::make({.name = u"Design"_s, .project = m_project}));
        const QUuid entryId = entry(QDateTime(QDate(2026, 3, 10), QTime(9, 0), berlin), 60)->id();
        m_store.reset();
        m_store = ModelContainer::open(StoreConfiguration::readOnlyFile(path), types);
        m_client = context().find<Client>(clientId);
        TimeEntry *billed = context().find<TimeEntry>(entryId);
        // Unsaved work elsewhere in the context stays as it was.
        m_client->setEmail(u"ap@acme.test"_s);

        auto model = sheet(m_client);
        model->toggleSelectAll();
        for (int attempt = 0; attempt < 2; ++attempt) {
            model->save();
            QVERIFY(model->saveError().startsWith(u"Failed to save: "_s));
            QVERIFY(!model->isSaving());
            QCOMPARE(context().fetchCount<Invoice>(), 0);
            QCOMPARE(context().fetchCount<InvoiceLineItem>(), 0);
            QVERIFY(!billed->billingStatusRaw());
            QVERIFY(!billed->needsSync());
            QCOMPARE(m_client->email(), u"ap@acme.test"_s);
            // Still listed and ticked: the person can try again.
            QCOMPARE(model->selectedTimeEntries().size(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(NewInvoiceSheetTest)
#include "tst_newinvoicesheet.moc"
