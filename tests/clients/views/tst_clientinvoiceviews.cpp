// A client's invoices on the Clients screen as a person meets them, offscreen, light and dark: the
// rows' "2 overdue" and "Open balance" chips, the statistics with invoiced and outstanding and the
// line for invoices in another currency, the invoice activity with an overdue invoice's history and
// "Send another", a paid one, a draft and a failed send's message, the reminder button of a client
// without an address, and a log that cannot be read (backend away or refusing) keeping what was
// read and saying why the rest shows nothing; the button taken by Tab and pressed with Space.
// Screenshots land in the build folder for a look by eye; any QML warning fails.
#include "AwaitBlocking.h"
#include "ClientsScreenFixture.h"
#include "FrameWaits.h"
#include "KitViewFixture.h"
#include "clients/views/ClientInvoiceActivityModel.h"
#include "invoices/NewInvoiceSheetPresenter.h"
#include "localbackend/ColumnCodec.h"
#include "models/Invoice.h"
#include "models/InvoicePayment.h"

#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)

using namespace Qt::StringLiterals;

namespace {

// The screen with the invoices' new-invoice sheet, as the app hands it in.
const QByteArray invoiceScreenQml = "import Velto.Clients\nimport Velto.Invoices\n"
                                    "ClientsView { id: view; focus: true\n"
                                    "invoiceSheet: Component {\n"
                                    "  NewInvoiceSheetHost { presenter: view.screen.invoiceSheets } } }\n";

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

void collect(QQuickItem *from, const QString &name, QList<QQuickItem *> &found)
{
    if (!from)
        return;
    if (from->objectName() == name && from->isVisible())
        found.append(from);
    for (QQuickItem *child : from->childItems())
        collect(child, name, found);
}

/// The visible items of that name, in tree order.
QList<QQuickItem *> visibleItems(QQuickView &view, const QString &name)
{
    QList<QQuickItem *> found;
    collect(view.rootObject(), name, found);
    return found;
}

void scrollDetailToItem(QQuickView &view, QQuickItem *target)
{
    QQuickItem *scroll = KitViewFixture::item(view, u"clientDetailScroll"_s);
    auto *flick = scroll ? scroll->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!flick || !target)
        return;
    const qreal y = target->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF()).y();
    const qreal most = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
    flick->setProperty("contentY", std::min(most, std::max(0.0, y - 12)));
}

/// Under each invoice of the activity card that shows a history: how many notifications show, and
/// the line shown when none do.
QMap<QString, std::pair<int, QString>> historiesShown(QQuickView &view)
{
    QMap<QString, std::pair<int, QString>> shown;
    for (QQuickItem *row : visibleItems(view, u"invoiceActivityRow"_s)) {
        QList<QQuickItem *> number, reminders, empty;
        collect(row, u"invoiceNumber"_s, number);
        collect(row, u"reminderRow"_s, reminders);
        collect(row, u"reminderEmptyText"_s, empty);
        if (number.size() == 1 && (!reminders.isEmpty() || !empty.isEmpty()))
            shown.insert(number.first()->property("text").toString(),
                {int(reminders.size()),
                    empty.isEmpty() ? QString() : empty.first()->property("text").toString()});
    }
    return shown;
}

} // namespace

class ClientInvoiceViewsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ClientsScreenFixture> f;
    KitViewFixture kit;
    Client *acme = nullptr;
    Client *initech = nullptr;

    std::unique_ptr<QQuickView> show(QSize size = QSize(1000, 720))
    {
        return kit.show(
            invoiceScreenQml, size, {{u"environment"_s, QVariant::fromValue(f->clientsEnvironment.get())}});
    }

    Client *syncedClient(const QString &name, const std::optional<QString> &email)
    {
        Client *client = f->addClient(name);
        client->setEmail(email);
        f->addProject(u"Website"_s, client);
        f->context().save(u"fixture"_s);
        awaitBlocking(f->sync->createClient(*client));
        return client;
    }

    /// An invoice of the client here and, with a number, on the backend too (so it can be reminded).
    Invoice *invoice(const Client &client, const QString &number, const QString &status, int issuedDaysAgo,
        int dueDaysAgo, const QString &total, const QString &currency = u"USD"_s)
    {
        const QUuid id = QUuid::createUuid();
        const QDateTime now = f->auth.clock().now();
        const auto stamp = [](const QDateTime &at) {
            return localbackend::ColumnCodec::normalizeTimestamp(at.toString(Qt::ISODateWithMs));
        };
        f->auth.backend().database().query(
            u"INSERT INTO invoices (id, workspace_id, client_id, invoice_number, status, issued_at, due_at,"
            u" subtotal, total, currency) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {idText(id), idText(f->studioId), idText(*client.supabaseId()), number, status,
                stamp(now.addDays(-issuedDaysAgo)), stamp(now.addDays(-dueDaysAgo)), total, total, currency});
        Invoice *made = f->context().insert(Invoice::make({.supabaseId = id,
            .workspaceId = f->studioId,
            .invoiceNumber = number,
            .status = status,
            .issuedAt = now.addDays(-issuedDaysAgo),
            .dueAt = now.addDays(-dueDaysAgo),
            .total = *Decimal::fromString(total),
            .currency = currency,
            .clientSupabaseId = client.supabaseId()}));
        f->context().save(u"fixture"_s);
        return made;
    }

    void logReminder(const Client &client, const Invoice &invoice, int daysAgo)
    {
        f->auth.backend().database().query(
            u"INSERT INTO invoice_reminders (invoice_id, workspace_id, client_id, sent_at, recipient_email,"
            u" days_past_due) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {idText(*invoice.supabaseId()), idText(f->studioId), idText(*client.supabaseId()),
                localbackend::ColumnCodec::normalizeTimestamp(
                    f->auth.clock().now().addDays(-daysAgo).toString(Qt::ISODateWithMs)),
                client.email().value_or(QString()), 20 - daysAgo});
    }

    /// Acme owes on two overdue invoices (one reminded twice), was paid once, has a draft and an
    /// invoice in euros; Globex owes on one not yet due; Initech, without an address, is overdue.
    void populate()
    {
        acme = syncedClient(u"Acme Studio"_s, u"ap@acme.test"_s);
        Invoice *reminded = invoice(*acme, u"1"_s, u"sent"_s, 50, 20, u"1250"_s);
        logReminder(*acme, *reminded, 12);
        logReminder(*acme, *reminded, 5);
        invoice(*acme, u"3"_s, u"sent"_s, 35, 5, u"480.5"_s);
        Invoice *paid = invoice(*acme, u"2"_s, u"paid"_s, 40, 10, u"800"_s);
        f->context().insert(InvoicePayment::make({.invoiceId = paid->id(),
            .amount = Decimal(800),
            .paidAt = f->auth.clock().now().addDays(-12),
            .invoice = paid}));
        invoice(*acme, QString(), u"draft"_s, 2, -28, u"450"_s);
        invoice(*acme, u"5"_s, u"sent"_s, 30, -5, u"300"_s, u"EUR"_s);
        Client *globex = syncedClient(u"Globex"_s, u"ap@globex.test"_s);
        invoice(*globex, u"4"_s, u"sent"_s, 5, -25, u"900"_s);
        initech = syncedClient(u"Initech"_s, std::nullopt);
        invoice(*initech, u"6"_s, u"sent"_s, 40, 9, u"75"_s);
        f->context().save(u"fixture"_s);
    }

    /// Selects the client and waits for its detail; with `insightMayFail` the insight may end in
    /// its error, as it does while the backend is away.
    void select(QQuickView &view, Client *client, bool insightMayFail = false)
    {
        ClientsViewModel *screen = view.rootObject()->property("screen").value<ClientsViewModel *>();
        QSignalSpy settled(screen->invoiceActivity(), &ClientInvoiceActivityModel::reminderLogSettled);
        screen->selectClient(idText(client->id()));
        QVERIFY(settled.wait(10000));
        QTRY_COMPARE(screen->detail()->statsState(), u"loaded"_s);
        // The insight's paragraph is the last to change the detail's height.
        const auto insightDone = [&] {
            const ClientInsightsState::Kind kind = screen->insights()->insightsState().kind;
            return kind == ClientInsightsState::Kind::Loaded
                || (insightMayFail && kind == ClientInsightsState::Kind::Error);
        };
        QTRY_VERIFY_WITH_TIMEOUT(insightDone(), 10000);
        QVERIFY(FrameWaits::waitForSettledFrame(view));
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        f = std::make_unique<ClientsScreenFixture>();
        f->signIn();
        populate();
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        f.reset();
    }

    void invoicesOnTheScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }
    void invoicesOnTheScreen()
    {
        QFETCH(bool, dark);
        const QString scheme = dark ? u"dark"_s : u"light"_s;
        KitViewFixture::applyScheme(dark);
        auto view = show();
        QVERIFY(view);
        QStringList chips;
        QTRY_VERIFY(!visibleItems(*view, u"clientRow"_s).isEmpty());
        for (QQuickItem *chip : visibleItems(*view, u"extraChip"_s))
            chips.append(chip->property("text").toString());
        QCOMPARE(chips, (QStringList {u"2 overdue"_s, u"Open balance"_s, u"1 overdue"_s}));

        select(*view, acme);
        QCOMPARE(KitViewFixture::item(*view, u"otherCurrencyNote"_s)->property("text").toString(),
            u"1 invoice in another currency not counted"_s);
        KitViewFixture::save(*view, u"clients-invoices-rows-stats-%1.png"_s.arg(scheme));

        // A send that fails says why under the header.
        f->auth.backend().functions().add(u"send-invoice-reminder"_s,
            [](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.send({500, {{"Content-Type", "application/json"}},
                    R"({"error":"The mail service is unavailable."})"});
            });
        scrollDetailToItem(*view, KitViewFixture::item(*view, u"invoiceActivityCard"_s));
        const QList<QQuickItem *> buttons = visibleItems(*view, u"reminderButton"_s);
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->property("text").toString(), u"Send reminder"_s);
        QCOMPARE(buttons.at(1)->property("text").toString(), u"Send another"_s);
        KitViewFixture::click(*view, buttons.at(0));
        QQuickItem *error = KitViewFixture::item(*view, u"invoiceActivityError"_s);
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 10000);
        QCOMPARE(error->property("text").toString(), u"The mail service is unavailable."_s);
        QCOMPARE(error->property("textFormat").toInt(), int(Qt::PlainText));
        scrollDetailToItem(*view, KitViewFixture::item(*view, u"invoiceActivityCard"_s));
        KitViewFixture::save(*view, u"clients-invoice-activity-%1.png"_s.arg(scheme));

        select(*view, initech);
        const QList<QQuickItem *> disabled = visibleItems(*view, u"reminderButton"_s);
        QCOMPARE(disabled.size(), 1);
        QVERIFY(!disabled.first()->isEnabled());
        scrollDetailToItem(*view, KitViewFixture::item(*view, u"invoiceActivityCard"_s));
        KitViewFixture::save(*view, u"clients-invoice-no-email-%1.png"_s.arg(scheme));
    }

    // A log that cannot be read is not an empty one: the notifications read before stay, and an
    // overdue invoice never read says why it shows none instead of "none sent".
    void anUnreadLogSaysWhy_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("backendAway");
        QTest::addColumn<QString>("unread");
        const QString offline = u"Customer notifications can’t be read while offline."_s;
        const QString refused = u"Customer notifications can’t be read right now."_s;
        QTest::addRow("backend away, light") << false << true << offline;
        QTest::addRow("backend away, dark") << true << true << offline;
        QTest::addRow("backend refusing, light") << false << false << refused;
        QTest::addRow("backend refusing, dark") << true << false << refused;
    }
    void anUnreadLogSaysWhy()
    {
        QFETCH(bool, dark);
        QFETCH(bool, backendAway);
        QFETCH(QString, unread);
        const QString scheme = dark ? u"dark"_s : u"light"_s;
        const QString cause = backendAway ? u"offline"_s : u"refused"_s;
        KitViewFixture::applyScheme(dark);
        auto view = show();
        QVERIFY(view);
        select(*view, acme);
        const QMap<QString, std::pair<int, QString>> acmeHistories {
            {u"INV-1"_s, {2, QString()}}, {u"INV-3"_s, {0, u"No customer notifications sent yet."_s}}};
        QCOMPARE(historiesShown(*view), acmeHistories);

        if (backendAway)
            f->auth.backend().stop();
        else
            f->auth.backend().database().query(u"ALTER TABLE invoice_reminders RENAME TO reminders_away"_s);
        select(*view, initech, backendAway);
        QCOMPARE(historiesShown(*view), (QMap<QString, std::pair<int, QString>> {{u"INV-6"_s, {0, unread}}}));
        scrollDetailToItem(*view, KitViewFixture::item(*view, u"invoiceActivityCard"_s));
        KitViewFixture::save(*view, u"clients-invoice-unread-%1-%2.png"_s.arg(cause, scheme));

        // Acme's answer still stands: what it said of each invoice shows again.
        select(*view, acme, backendAway);
        QCOMPARE(historiesShown(*view), acmeHistories);
        scrollDetailToItem(*view, KitViewFixture::item(*view, u"invoiceActivityCard"_s));
        KitViewFixture::save(*view, u"clients-invoice-read-before-%1-%2.png"_s.arg(cause, scheme));
    }

    void invoiceButtonOpensTheSheetForTheClient()
    {
        auto view = show();
        select(*view, acme);
        ClientsViewModel *screen = view->rootObject()->property("screen").value<ClientsViewModel *>();
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"invoiceButton"_s));
        QTRY_VERIFY(screen->invoiceSheets()->sheet());
        QCOMPARE(screen->invoiceSheets()->sheet()->selectedClientIdText(), idText(acme->id()));
        QCOMPARE(screen->invoicePreselectedClientId(), idText(acme->id()));
        KitViewFixture::save(*view, u"clients-invoice-sheet-light.png"_s);
        // However it closes, the client is forgotten.
        screen->invoiceSheets()->sheet()->cancel();
        QTRY_VERIFY(!screen->invoiceSheets()->sheet());
        QVERIFY(screen->invoicePreselectedClientId().isEmpty());
    }

    void reminderButtonByKeyboard()
    {
        auto view = show();
        view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        // The screen hands its search field the keyboard shortly after it shows; under load that
        // can land after the Tab below, so let it happen first.
        QQuickItem *list = KitViewFixture::item(*view, u"clientListColumn"_s);
        QVERIFY(list);
        auto *search = list->property("searchInput").value<QQuickItem *>();
        QVERIFY(search);
        QTRY_VERIFY(search->hasActiveFocus());
        select(*view, acme);
        QQuickItem *button = visibleItems(*view, u"reminderButton"_s).value(1);
        QVERIFY(button);
        // Tab from the control before it lands on it; Space presses it.
        QQuickItem *before = button->nextItemInFocusChain(false);
        QVERIFY(before && before != button);
        before->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(button->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(f->auth.backend().mailbox().messagesTo(u"ap@acme.test"_s).size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(f->backendCount(u"invoice_reminders"_s), 3, 10000);
    }
};

QTEST_MAIN(ClientInvoiceViewsTest)
#include "tst_clientinvoiceviews.moc"
