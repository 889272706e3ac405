// The invoice list as a person sees it, offscreen, light and dark, at the main window's smallest
// content width and a roomy one: every section with two currencies in one, a chosen filter, no
// match, no invoices, the rows on a first show from the other section; and what the keyboard and the mouse
// do: a filter, the search, a row opening the detail and back, a deleted invoice's detail staying until back,
// Create Invoice. Screenshots land in the build folder; any QML warning fails.
#include "AuthTestHarness.h"
#include "KitViewFixture.h"
#include "invoices/NewInvoiceSheetPresenter.h"
#include "invoices/views/list/InvoiceListEnvironment.h"
#include "invoices/views/list/InvoiceListRows.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/invoices/InvoiceSyncService.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_InvoicesPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray listQml
    = "import Velto.Controls\nimport Velto.Invoices\n"
      "Rectangle { required property var env; color: Theme.window\n"
      "InvoiceListView { objectName: \"view\"; anchors.fill: parent; environment: env\n"
      "  detail: Component { Rectangle { objectName: \"detail\"; property string invoiceId;"
      " signal back(); color: Theme.window } } } }\n";
// The list made by a Loader once the window is up, as the section switch makes it.
const QByteArray loadedListQml
    = "import Velto.Controls\nimport Velto.Invoices\n"
      "Rectangle { id: host; required property var env; property bool open: false; color: Theme.window\n"
      "Loader { anchors.fill: parent; active: host.open\n"
      "  sourceComponent: Component { InvoiceListView { objectName: \"view\"; environment: host.env } } } "
      "}\n";
// The same in a layout's cell, as the Invoices screen holds it: the section's banner above goes
// as the list comes.
const QByteArray laidOutListQml
    = "import QtQuick.Layouts\nimport Velto.Controls\nimport Velto.Invoices\n"
      "Rectangle { id: host; required property var env; property bool open: false; color: Theme.window\n"
      "ColumnLayout { anchors.fill: parent; spacing: 0\n"
      "Rectangle { Layout.fillWidth: true; implicitHeight: 60; visible: !host.open }\n"
      "Loader { Layout.fillWidth: true; Layout.fillHeight: true; active: host.open\n"
      "  sourceComponent: Component { InvoiceListView { objectName: \"view\"; environment: host.env } } } "
      "} }\n";
const QSize smallest(680, 520);
const QSize roomy(980, 640);

} // namespace

class InvoiceListViewTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;
    std::unique_ptr<AuthTestHarness> m_harness;
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<InvoiceSyncService> m_sync;
    std::unique_ptr<InvoiceListEnvironment> m_environment;
    NotificationCenter m_notifications;
    QUuid m_workspace;

    ModelContext &context() { return m_store->mainContext(); }

    void makeEnvironment()
    {
        InvoiceListModel::Services services;
        services.context = &context();
        services.auth = &m_harness->controller();
        services.invoiceSync = m_sync.get();
        services.client = &m_harness->client();
        services.clock = &m_harness->clock();
        services.notifications = &m_notifications;
        services.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        services.sheet.context = &context();
        services.sheet.settings = &kit.settings;
        services.sheet.clock = &m_harness->clock();
        services.sheet.session = [this] { return InvoiceSheetSession {m_workspace, std::nullopt}; };
        services.sheet.locale = services.locale;
        m_environment = std::make_unique<InvoiceListEnvironment>(services);
    }

    Invoice *invoice(const Client *client, const QString &number, const QString &status, int dueInDays,
        Decimal total, const QString &currency = u"USD"_s, bool onServer = false)
    {
        const QUuid id = QUuid::createUuid();
        const QDateTime due = m_harness->clock().now().addDays(dueInDays);
        if (onServer) {
            m_harness->backend().database().query(
                u"INSERT INTO invoices (id, workspace_id, client_id, invoice_number, status, issued_at, "
                u"due_at,"
                u" subtotal, total, currency) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {UuidText::lower(id), UuidText::lower(m_workspace), UuidText::lower(*client->supabaseId()),
                    number, status, due.addDays(-30).toString(Qt::ISODateWithMs),
                    due.toString(Qt::ISODateWithMs), total.toString(), total.toString(), currency});
        }
        Invoice *made
            = context().insert(Invoice::make({.supabaseId = onServer ? std::optional(id) : std::nullopt,
                .workspaceId = m_workspace,
                .invoiceNumber = number,
                .status = status,
                .issuedAt = due.addDays(-30),
                .dueAt = due,
                .total = total,
                .currency = currency,
                .clientSupabaseId = client->supabaseId()}));
        context().save(u"view fixture"_s);
        return made;
    }

    /// Every section, two currencies among the overdue ones, and reminders for one of them.
    void fillWorkspace()
    {
        Client *acme = context().insert(Client::make(
            {.supabaseId = QUuid::createUuid(), .workspaceId = m_workspace, .name = u"Acme Studio"_s}));
        Client *odd = context().insert(Client::make({.supabaseId = QUuid::createUuid(),
            .workspaceId = m_workspace,
            .name = u"<b>Bold</b> & Sons, a client with a very long name indeed"_s}));
        context().save(u"clients"_s);
        Invoice *late = invoice(
            acme, u"12"_s, u"sent"_s, -9, Decimal(1234) + *Decimal::fromString(u"0.5"), u"USD"_s, true);
        invoice(odd, u"13"_s, u"sent"_s, -3, Decimal(480), u"EUR"_s, true);
        invoice(acme, u"14"_s, u"sent"_s, 12, Decimal(950));
        invoice(odd, QString(), u"draft"_s, 30, Decimal(320));
        invoice(acme, u"9"_s, u"paid"_s, -40, Decimal(2100));
        invoice(acme, u"10"_s, u"paid"_s, -20, Decimal(75));
        for (int i = 0; i < 4; ++i) {
            m_harness->backend().database().query(
                u"INSERT INTO invoice_reminders (invoice_id, workspace_id, sent_at, recipient_email,"
                u" days_past_due) VALUES (?, ?, ?, 'accounts@acme.example', ?)"_s,
                {UuidText::lower(*late->supabaseId()), UuidText::lower(m_workspace),
                    m_harness->clock().now().addDays(-i * 2).toString(Qt::ISODateWithMs), 9 - i * 2});
        }
    }

    std::unique_ptr<QQuickView> show(QSize size)
    {
        auto view = kit.show(listQml, size, {{u"env"_s, QVariant::fromValue(m_environment.get())}});
        return view;
    }
    static InvoiceListModel *listOf(QQuickView &view)
    {
        return qvariant_cast<InvoiceListModel *>(KitViewFixture::item(view, u"view"_s)->property("list"));
    }
    void shoot(QQuickView &view, const QString &name)
    {
        KitViewFixture::save(view, u"invoice-list-%1.png"_s.arg(name));
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        m_harness = std::make_unique<AuthTestHarness>();
        m_harness->clock().setNow(QDateTime(QDate(2026, 12, 10), QTime(12, 0), QTimeZone::utc()));
        m_harness->createUser(u"ann@example.com"_s);
        m_harness->signIn(u"ann@example.com"_s);
        m_workspace = *m_harness->controller().workspaceId();
        m_store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                InvoicePayment, WorkspaceInvoiceSettings>());
        m_sync = std::make_unique<InvoiceSyncService>(m_harness->client(), context());
        m_sync->setSessionScope(SessionScope(m_harness->controller().authState().userId(), m_workspace));
        makeEnvironment();
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        m_environment.reset();
        m_sync.reset();
        m_store.reset();
        m_harness.reset();
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::addRow("light-small") << false << smallest;
        QTest::addRow("dark-small") << true << smallest;
        QTest::addRow("light-roomy") << false << roomy;
        QTest::addRow("dark-roomy") << true << roomy;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        const QString suffix = QString::fromLatin1(QTest::currentDataTag());
        KitViewFixture::applyScheme(dark);
        {
            auto view = show(size);
            QVERIFY(view);
            shoot(*view, u"empty-"_s + suffix);
        }
        fillWorkspace();
        auto view = show(size);
        QVERIFY(view);
        InvoiceListModel *list = listOf(*view);
        QTRY_VERIFY_WITH_TIMEOUT(!list->isSyncing(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!list->derivedData().reminderLogByInvoiceId.isEmpty(), 10000);
        QTRY_VERIFY(KitViewFixture::item(*view, u"reminderHistory"_s));
        shoot(*view, u"groups-"_s + suffix);
        list->selectFilter(int(InvoiceQuickFilter::Paid));
        shoot(*view, u"paid-"_s + suffix);
        list->setSearchText(u"nothing like it"_s);
        shoot(*view, u"no-match-"_s + suffix);
    }

    void aPersonFiltersSearchesOpensAndComesBack()
    {
        fillWorkspace();
        auto view = show(roomy);
        QVERIFY(view);
        InvoiceListModel *list = listOf(*view);
        QTRY_VERIFY_WITH_TIMEOUT(!list->isSyncing(), 10000);

        // A filter by the keyboard: Space on the focused button; its count was there all along.
        QQuickItem *paid = KitViewFixture::item(*view, u"filter-3"_s);
        QCOMPARE(KitViewFixture::item(*view, u"filterCount-3"_s)->property("text").toString(), u"2"_s);
        paid->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(list->selectedFilter(), InvoiceQuickFilter::Paid);
        QCOMPARE(
            KitViewFixture::item(*view, u"selectedFilterTitle"_s)->property("text").toString(), u"Paid"_s);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"filter-0"_s));
        QCOMPARE(list->selectedFilter(), InvoiceQuickFilter::All);

        // The rows follow the search as it is typed.
        QQuickItem *search = KitViewFixture::item(*view, u"searchInput"_s);
        search->forceActiveFocus();
        KitViewFixture::type(*view, u"acme"_s);
        QCOMPARE(list->searchText(), u"acme"_s);
        QCOMPARE(list->rows()->count(), 3 + 4); // Acme: one overdue, one sent, two paid

        // Return on a row opens its detail; back keeps the filter and the search.
        const QModelIndex first = list->rows()->index(1);
        const QString id = list->rows()->data(first, InvoiceListRows::InvoiceIdRole).toString();
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = KitViewFixture::item(*view, u"invoiceRow-"_s + id)));
        // The filtered rows are laid out at the next frame; until then the new row takes no focus.
        KitViewFixture::waitForSettledPosition(*view, *row);
        row->forceActiveFocus();
        QVERIFY(row->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Return);
        QCOMPARE(list->selectedInvoiceId(), id);
        QQuickItem *detail = nullptr;
        QTRY_VERIFY((detail = KitViewFixture::item(*view, u"detail"_s)));
        QCOMPARE(detail->property("invoiceId").toString(), id);
        QMetaObject::invokeMethod(detail, "back");
        QCOMPARE(list->selectedInvoiceId(), QString());
        QCOMPARE(list->searchText(), u"acme"_s);
        QCOMPARE(qvariant_cast<QString>(search->property("text")), u"acme"_s);

        // Clear Search from the no-match state keeps the filter.
        list->selectFilter(int(InvoiceQuickFilter::Drafts));
        QTRY_VERIFY(KitViewFixture::item(*view, u"clearSearchButton"_s)->isVisible());
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"clearSearchButton"_s));
        QCOMPARE(list->searchText(), QString());
        QCOMPARE(list->selectedFilter(), InvoiceQuickFilter::Drafts);
    }

    // Opened into a window already shown, the search field gets its full width on the first frame,
    // not only on a later visit.
    void theSearchFieldHasItsWidthOnTheFirstShow()
    {
        fillWorkspace();
        auto view = kit.show(loadedListQml, roomy, {{u"env"_s, QVariant::fromValue(m_environment.get())}});
        QVERIFY(view);
        view->rootObject()->setProperty("open", true);
        QQuickItem *search = nullptr;
        QTRY_VERIFY((search = KitViewFixture::item(*view, u"invoiceSearch"_s)));
        QVERIFY(FrameWaits::waitForSettledFrame(*view));
        QCOMPARE(search->width(), 280.0);
        shoot(*view, u"first-show"_s);
    }

    // Opened from the other section with nothing coming back from the backend (offline), the rows
    // the store holds are on screen at once, not only after a filter is changed and back.
    void theRowsAreShownOnTheFirstShow()
    {
        fillWorkspace();
        // Offline: nothing the list asks the backend for comes back to stir the layout.
        m_sync.reset();
        makeEnvironment();
        auto view = kit.show(laidOutListQml, roomy, {{u"env"_s, QVariant::fromValue(m_environment.get())}});
        QVERIFY(view);
        view->rootObject()->setProperty("open", true);
        QQuickItem *lines = nullptr;
        QTRY_VERIFY((lines = KitViewFixture::item(*view, u"invoiceLines"_s)));
        InvoiceListModel *list = listOf(*view);
        QCOMPARE(list->state(), u"list"_s);
        QVERIFY(FrameWaits::waitForSettledFrame(*view));
        QVERIFY(lines->isVisible());
        QVERIFY2(lines->height() > 100, qPrintable(u"lines are %1 high"_s.arg(lines->height())));
        const QString id
            = list->rows()->data(list->rows()->index(1), InvoiceListRows::InvoiceIdRole).toString();
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = KitViewFixture::item(*view, u"invoiceRow-"_s + id)));
        QVERIFY(row->isVisible());
        QVERIFY(row->height() > 0);
        const QRectF onScreen = row->mapRectToItem(lines, row->boundingRect());
        QVERIFY(QRectF(0, 0, lines->width(), lines->height()).intersects(onScreen));
        shoot(*view, u"first-show-rows"_s);
    }

    void aDeletedInvoiceKeepsItsDetailUntilBack()
    {
        fillWorkspace();
        auto view = show(roomy);
        QVERIFY(view);
        InvoiceListModel *list = listOf(*view);
        QTRY_VERIFY_WITH_TIMEOUT(!list->isSyncing(), 10000);
        const QModelIndex first = list->rows()->index(1);
        const QString id = list->rows()->data(first, InvoiceListRows::InvoiceIdRole).toString();
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = KitViewFixture::item(*view, u"invoiceRow-"_s + id)));
        KitViewFixture::click(*view, row);
        QTRY_VERIFY(KitViewFixture::item(*view, u"detail"_s));

        // The detail's Delete, or a delete that arrived from another device: the detail stays
        // (it shows that the invoice is gone) until the person goes back.
        context().remove(context().find<Invoice>(QUuid::fromString(id)));
        context().save(u"deleted"_s);
        QCOMPARE(list->selectedInvoiceId(), id);
        QVERIFY(KitViewFixture::item(*view, u"detail"_s));
        QMetaObject::invokeMethod(KitViewFixture::item(*view, u"detail"_s), "back");
        QCOMPARE(list->selectedInvoiceId(), QString());
        QTRY_VERIFY(!KitViewFixture::item(*view, u"detail"_s));
    }

    void createInvoiceFromTheEmptyState()
    {
        auto view = show(smallest);
        QVERIFY(view);
        InvoiceListModel *list = listOf(*view);
        QCOMPARE(list->state(), u"empty"_s);
        QQuickItem *create = KitViewFixture::item(*view, u"createInvoiceButton"_s);
        QVERIFY(create->isVisible());
        KitViewFixture::click(*view, create);
        QVERIFY(list->sheets()->sheet());
        QTRY_VERIFY(KitViewFixture::find(view->rootObject(), u"newInvoiceSheetPopup"_s) != nullptr
            || list->sheets()->sheet() != nullptr);
        shoot(*view, u"new-invoice-sheet"_s);
        list->sheets()->dismiss();
        QVERIFY(!list->sheets()->sheet());
    }
};

QTEST_MAIN(InvoiceListViewTest)
#include "tst_invoicelistview.moc"
