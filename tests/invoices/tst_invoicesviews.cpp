// The Invoices screen as a person meets it, offscreen, light and dark, wide and narrow: the
// Overview filled and empty, its figures following a new draft and a payment while it shows, its
// pipeline legend, the payments banner's states, and the send sheet as a draft, a re-send, an
// error and a success. Screenshots land in the build folder for a look by eye; any QML
// warning fails.
#include "AwaitBlocking.h"
#include "EventLoopWaits.h"
#include "KitViewFixture.h"
#include "backend/AuthTestHarness.h"
#include "invoices/NewInvoiceSave.h"
#include "invoices/pdf/InvoicePdfInput.h"
#include "invoices/sending/SendInvoiceService.h"
#include "invoices/sending/StripeService.h"
#include "invoices/views/dashboard/InvoiceDashboardModel.h"
#include "invoices/views/detail/RecordPaymentModel.h"
#include "invoices/views/home/InvoicesHomeModel.h"
#include "invoices/views/sending/SendInvoiceSheetModel.h"
#include "localbackend/FunctionRegistry.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/links/AppActivation.h"
#include "platform/links/BrowserOpener.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_InvoicesPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ChartsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray dashboardQml = "import Velto.Invoices\n"
                                "Rectangle { required property var dash; color: AppColorScheme.window\n"
                                "InvoiceDashboardView { anchors.fill: parent; model: dash } }\n";
const QByteArray homeQml
    = "import Velto.Invoices\n"
      "Rectangle { required property var home; required property var dash; color: AppColorScheme.window\n"
      "InvoicesHomeView { anchors.fill: parent; model: home; dashboard: dash } }\n";
const QByteArray sendSheetQml = "import Velto.Invoices\n"
                                "Rectangle { required property var sheetModel; color: AppColorScheme.window\n"
                                "SendInvoiceSheet { objectName: \"sheet\"; anchors.centerIn: parent; model: "
                                "sheetModel; focus: true } }\n";

class RecordingBrowser final : public BrowserOpener {
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

QByteArray viewsPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, u"Invoice"_s);
    }
    return buffer.data();
}

} // namespace

class InvoicesViewsTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;
    std::unique_ptr<AuthTestHarness> auth;
    std::unique_ptr<ModelContainer> store;
    QString studioId;
    QString boId;
    SessionScope scope;
    std::unique_ptr<InvoiceDashboardModel> dashboard;

    ModelContext &context() { return store->mainContext(); }

    Client *client(const QString &name, std::optional<QString> email)
    {
        const QUuid id = QUuid::createUuid();
        auth->backend().database().query(
            u"INSERT INTO clients (id, workspace_id, name, email) VALUES (?, ?, ?, ?)"_s,
            {id.toString(QUuid::WithoutBraces), studioId, name, email ? QVariant(*email) : QVariant()});
        return context().insert(Client::make(
            {.supabaseId = id, .workspaceId = QUuid::fromString(studioId), .name = name, .email = email}));
    }

    Invoice *invoice(Client *owner, const QString &status, int issuedDaysAgo, int dueInDays, int total,
        const QString &number)
    {
        const QUuid id = QUuid::createUuid();
        const QDateTime now = auth->clock().now();
        auth->backend().database().query(
            u"INSERT INTO invoices (id, workspace_id, client_id, invoice_number, status, total, "
            u"issued_at, due_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {id.toString(QUuid::WithoutBraces), studioId, owner->supabaseId()->toString(QUuid::WithoutBraces),
                number, status, total, now.addDays(-issuedDaysAgo).toString(Qt::ISODateWithMs),
                now.addDays(dueInDays).toString(Qt::ISODateWithMs)});
        return context().insert(Invoice::make({.supabaseId = id,
            .invoiceNumber = number,
            .status = status,
            .issuedAt = now.addDays(-issuedDaysAgo),
            .dueAt = now.addDays(dueInDays),
            .total = total,
            .clientSupabaseId = owner->supabaseId()}));
    }

    void fill()
    {
        Client *acme = client(u"Acme Corporation"_s, u"ap@acme.test"_s);
        Client *globex = client(u"Globex"_s, std::nullopt);
        Client *initech = client(u"Initech"_s, u"pay@initech.test"_s);
        Project *site = context().insert(Project::make({.workspaceId = QUuid::fromString(studioId),
            .name = u"Website"_s,
            .colorHex = u"#FF9500"_s,
            .defaultRate = 120,
            .client = acme}));
        for (int week = 0; week < 30; ++week) {
            TaskItem *task = context().insert(TaskItem::make(
                {.workspaceId = QUuid::fromString(studioId), .name = u"Build"_s, .project = site}));
            const QDateTime start = auth->clock().now().addDays(-7 * week - 1);
            context().insert(TimeEntry::make({.startedAt = start,
                .endedAt = start.addSecs(3600 * (2 + week % 5)),
                .isBillable = true,
                .billingStatusRaw = week > 3 ? std::optional(u"invoiced"_s) : std::nullopt,
                .durationSeconds = double(3600 * (2 + week % 5)),
                .task = task,
                .workspaceId = QUuid::fromString(studioId)}));
        }
        Invoice *late = invoice(acme, u"sent"_s, 70, -40, 2400, u"0007"_s);
        context().insert(InvoiceLineItem::make(
            {.invoiceId = late->id(), .amount = 2400, .projectName = u"Website"_s, .invoice = late}));
        invoice(acme, u"sent"_s, 30, -5, 960, u"0011"_s);
        invoice(globex, u"sent"_s, 100, -95, 450, u"0003"_s);
        Invoice *paid = invoice(initech, u"paid"_s, 60, -30, 1800, u"0005"_s);
        context().insert(InvoicePayment::make({.invoiceId = paid->id(),
            .amount = 1800,
            .paidAt = auth->clock().now().addDays(-50),
            .invoice = paid}));
        invoice(initech, u"sent"_s, 5, 25, 3200, u"0012"_s);
        invoice(globex, u"draft"_s, 1, 29, 700, QString());
        auth->backend().database().query(u"INSERT INTO invoice_reminders (invoice_id, workspace_id, "
                                         u"recipient_email, sent_at, days_past_due) "
                                         u"VALUES (?, ?, 'ap@acme.test', ?, 33)"_s,
            {late->supabaseId()->toString(QUuid::WithoutBraces), studioId,
                QDateTime::currentDateTimeUtc().addDays(-7).toString(Qt::ISODateWithMs)});
    }

    void loadDashboard()
    {
        QSignalSpy loaded(dashboard.get(), &InvoiceDashboardModel::reminderLogLoaded);
        dashboard->load();
        QVERIFY(loaded.size() > 0 || loaded.wait(10000));
    }

    void shoot(const QByteArray &qml, const QVariantMap &properties, QSize size, const QString &name,
        const std::function<void(QQuickView &)> &inspect = {})
    {
        for (const bool dark : {false, true}) {
            KitViewFixture::applyScheme(dark);
            auto view = kit.show(qml, size, properties);
            QVERIFY(view);
            if (inspect)
                inspect(*view);
            KitViewFixture::save(*view, u"invoices-%1-%2.png"_s.arg(name, dark ? u"dark"_s : u"light"_s));
        }
    }

    /// The texts of the items named `name`, in the order of the visual tree.
    static QStringList textsOf(QQuickItem *from, const QString &name)
    {
        QStringList texts;
        if (from->objectName() == name)
            texts.append(from->property("text").toString());
        for (QQuickItem *child : from->childItems())
            texts.append(textsOf(child, name));
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        auth = std::make_unique<AuthTestHarness>();
        store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                InvoicePayment, WorkspaceInvoiceSettings>());
        const QString annId = auth->createUser(u"ann@example.com"_s);
        boId = auth->createUser(u"bo@example.com"_s);
        studioId = auth->createWorkspace(annId, u"Studio"_s);
        auth->addMember(studioId, boId, u"member"_s, u"2026-02-01T00:00:00.000Z"_s);
        auth->signIn(u"ann@example.com"_s);
        scope = SessionScope(QUuid::fromString(annId), QUuid::fromString(studioId));
        InvoiceDashboardModel::Dependencies deps;
        deps.context = &context();
        deps.settings = &kit.settings;
        deps.clock = &auth->clock();
        deps.client = &auth->client();
        deps.scope = [this] { return scope; };
        deps.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        dashboard = std::make_unique<InvoiceDashboardModel>(deps);
    }
    void cleanup()
    {
        dashboard.reset();
        store.reset();
        auth.reset();
    }

    void overviewFilledAndEmpty()
    {
        const QVariantMap props {{u"dash"_s, QVariant::fromValue(dashboard.get())}};
        // No workspace: the empty state. A workspace without invoices: its zeros.
        const SessionScope signedIn = scope;
        scope = SessionScope(signedIn.userId(), std::nullopt);
        shoot(dashboardQml, props, QSize(1000, 640), u"overview-empty"_s,
            [](QQuickView &view) { QVERIFY(KitViewFixture::item(view, u"dashboardEmpty"_s)->isVisible()); });
        scope = signedIn;
        shoot(dashboardQml, props, QSize(1000, 640), u"overview-zero"_s, [](QQuickView &view) {
            QTRY_VERIFY(KitViewFixture::item(view, u"dashboardContent"_s)->isVisible());
        });
        fill();
        loadDashboard();
        shoot(dashboardQml, props, QSize(1000, 640), u"overview"_s, [](QQuickView &view) {
            QTRY_VERIFY(KitViewFixture::item(view, u"dashboardContent"_s)->isVisible());
            QVERIFY(KitViewFixture::item(view, u"pipelineChart"_s)->isVisible());
        });
        shoot(dashboardQml, props, QSize(600, 640), u"overview-narrow"_s);
        // Further down: overdue clients, top lists and recent invoices.
        shoot(dashboardQml, props, QSize(1000, 2000), u"overview-tall"_s, [](QQuickView &view) {
            QQuickItem *button = KitViewFixture::item(view, u"sendReminderButton"_s);
            QVERIFY(button);
            QVERIFY(button->isEnabled());
        });
    }

    // While the Overview shows, a draft saved the way the new-invoice sheet saves it moves the
    // uninvoiced hours and the money cards, and a payment recorded through the detail's sheet moves
    // what is outstanding, without leaving the screen.
    void overviewFollowsADraftAndAPayment()
    {
        KitViewFixture::applyScheme(false);
        const QUuid workspace = QUuid::fromString(studioId);
        Client *acme = client(u"Acme"_s, u"ap@acme.test"_s);
        Project *site = context().insert(
            Project::make({.workspaceId = workspace, .name = u"Site"_s, .defaultRate = 100, .client = acme}));
        TaskItem *task = context().insert(
            TaskItem::make({.workspaceId = workspace, .name = u"Build"_s, .project = site}));
        QList<QUuid> entries;
        for (const double hours : {1.0, 1.5}) {
            const QDateTime start = auth->clock().now().addDays(-1);
            entries.append(context()
                               .insert(TimeEntry::make({.startedAt = start,
                                   .endedAt = start.addSecs(qint64(hours * 3600)),
                                   .isBillable = true,
                                   .durationSeconds = hours * 3600,
                                   .task = task,
                                   .workspaceId = workspace}))
                               ->id());
        }
        Invoice *sent = invoice(acme, u"sent"_s, 0, 20, 500, u"0001"_s);
        context().save(u"fixture"_s);
        auto view
            = kit.show(dashboardQml, QSize(1000, 640), {{u"dash"_s, QVariant::fromValue(dashboard.get())}});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY(KitViewFixture::item(*view, u"dashboardContent"_s));
        QTRY_COMPARE(textsOf(root, u"kpiValue"_s), (QStringList {u"$500.00"_s, u"$500.00"_s, u"$250.00"_s}));
        QCOMPARE(textsOf(root, u"kpiCaption"_s).last(), u"2.5h tracked, not yet invoiced"_s);

        const auto draftOf = [&](const QUuid &entry) {
            NewInvoiceDraft draft;
            draft.workspaceId = workspace;
            draft.clientSupabaseId = acme->supabaseId();
            draft.invoicePrefix = u"INV-"_s;
            draft.issuedAt = draft.dueAt = auth->clock().now();
            draft.currency = u"USD"_s;
            draft.timeEntryIds = {entry};
            NewInvoiceSave::save(context(), kit.settings, draft, auth->clock().now());
        };
        draftOf(entries.at(0));
        QTRY_COMPARE(textsOf(root, u"kpiCaption"_s).last(), u"1.5h tracked, not yet invoiced"_s);
        QCOMPARE(textsOf(root, u"kpiValue"_s), (QStringList {u"$500.00"_s, u"$500.00"_s, u"$150.00"_s}));
        draftOf(entries.at(1));
        QTRY_COMPARE(textsOf(root, u"kpiCaption"_s).last(), u"0h tracked, not yet invoiced"_s);
        QCOMPARE(textsOf(root, u"kpiValue"_s), (QStringList {u"$500.00"_s, u"$500.00"_s, u"$0.00"_s}));

        InvoiceSyncService invoiceSync(auth->client(), context());
        for (const auto &[amount, outstanding, caption] :
            {std::tuple(u"200"_s, u"$300.00"_s, u"1 invoices awaiting payment"_s),
                std::tuple(u"300"_s, u"$0.00"_s, u"0 invoices awaiting payment"_s)}) {
            RecordPaymentModel sheet(
                {&context(), &invoiceSync, &auth->clock()}, sent->id(), sent->total() - sent->amountPaid());
            sheet.setAmountText(amount);
            QSignalSpy finished(&sheet, &RecordPaymentModel::finished);
            sheet.record();
            QVERIFY(finished.wait(10000));
            QTRY_COMPARE(textsOf(root, u"kpiValue"_s).first(), outstanding);
            QCOMPARE(textsOf(root, u"kpiCaption"_s).first(), caption);
        }
        KitViewFixture::save(*view, u"invoices-overview-followed-light.png"_s);
    }

    // Each stage of the pipeline has a colour of its own, whatever the accent: Invoiced is the
    // accent, and a stage the accent would double takes a spare.
    void pipelineStagesEachHaveTheirOwnColour_data()
    {
        QTest::addColumn<QString>("accent");
        QTest::addColumn<bool>("billedBlue");
        QTest::addRow("the default blue") << u"#007AFF"_s << false;
        QTest::addRow("purple, as Unbilled") << u"#AF52DE"_s << true;
        QTest::addRow("green, as Paid") << u"#34C759"_s << true;
        QTest::addRow("pink, as none") << u"#FF2D55"_s << true;
    }
    void pipelineStagesEachHaveTheirOwnColour()
    {
        QFETCH(QString, accent);
        QFETCH(bool, billedBlue);
        kit.settings.setValue(u"appAccentColorHex"_s, accent);
        const QVariantMap props {{u"dash"_s, QVariant::fromValue(dashboard.get())}};
        const QStringList stages {u"Unbilled"_s, u"Billed"_s, u"Invoiced"_s, u"Paid"_s};
        for (const bool dark : {false, true}) {
            KitViewFixture::applyScheme(dark);
            auto view = kit.show(dashboardQml, QSize(1000, 640), props);
            QVERIFY(view);
            QTRY_VERIFY(KitViewFixture::item(*view, u"legendDotPaid"_s));
            QList<QColor> dots;
            for (const QString &stage : stages)
                dots.append(
                    KitViewFixture::item(*view, u"legendDot"_s + stage)->property("color").value<QColor>());
            QCOMPARE(dots.at(2).rgb(), QColor(accent).rgb());
            QCOMPARE(dots.at(1).rgb() == QColor(dark ? u"#0A84FF"_s : u"#007AFF"_s).rgb(), billedBlue);
            for (qsizetype i = 0; i < dots.size(); ++i) {
                for (qsizetype j = i + 1; j < dots.size(); ++j) {
                    const double apart = std::hypot(dots.at(i).redF() - dots.at(j).redF(),
                        dots.at(i).greenF() - dots.at(j).greenF(), dots.at(i).blueF() - dots.at(j).blueF());
                    QVERIFY2(apart >= 0.2, qPrintable(stages.at(i) + u" and "_s + stages.at(j)));
                }
            }
            if (accent == u"#007AFF"_s)
                KitViewFixture::save(
                    *view, u"invoices-pipeline-legend-%1.png"_s.arg(dark ? u"dark"_s : u"light"_s));
        }
        kit.settings.remove(u"appAccentColorHex"_s);
    }

    void bannerStates()
    {
        fill();
        SendInvoiceService sender(auth->client());
        StripeService stripe(auth->client());
        InvoiceSyncService invoiceSync(auth->client(), context());
        WorkspaceInvoiceSettingsSyncService settingsSync(auth->client(), context());
        RecordingBrowser browser;
        AppActivation activation;
        bool manages = true;
        InvoicesHomeModel home({&context(), &invoiceSync, &settingsSync, &stripe, &browser, &activation,
            [this] { return scope; }, [&manages] { return manages; }});
        const QVariantMap props {
            {u"home"_s, QVariant::fromValue(&home)}, {u"dash"_s, QVariant::fromValue(dashboard.get())}};
        shoot(homeQml, props, QSize(1000, 640), u"home-not-connected"_s);

        // The connect flow: the page opens in the browser, the return refreshes the settings once.
        QSignalSpy connected(&home, &InvoicesHomeModel::connectFinished);
        home.connectStripe();
        QVERIFY(connected.wait(10000));
        QCOMPARE(browser.opened.size(), 1);
        QVERIFY(home.isWatchingForReturn());
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(QNetworkRequest(browser.opened.first()));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        QSignalSpy refreshed(&home, &InvoicesHomeModel::settingsRefreshed);
        activation.notifyActive();
        QVERIFY(refreshed.wait(10000));
        QVERIFY(!home.isWatchingForReturn());
        QVERIFY(home.isStripeConnected());
        QCOMPARE(home.bannerTitle(), u"Stripe payments connected"_s);
        shoot(homeQml, props, QSize(1000, 640), u"home-connected"_s);

        // A member's button is disabled and says why; an error shows in the banner.
        manages = false;
        Q_EMIT home.bannerChanged();
        QVERIFY(!home.canConnect());
        QCOMPARE(
            home.connectDisabledReason(), u"Only the workspace's owners and admins can set up payments."_s);
        manages = true;
        auth->backend().functions().add(
            u"stripe-connect-onboarding"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder r) {
                r.send({500, {{"Content-Type", "application/json"}}, R"({"error":"Payments are down"})"});
            });
        home.connectStripe();
        QVERIFY(connected.wait(10000));
        QCOMPARE(home.connectError(), u"Server error: Payments are down"_s);
        shoot(homeQml, props, QSize(700, 640), u"home-error"_s);
        home.setSelectedSection(u"Invoices"_s);
        shoot(homeQml, props, QSize(1000, 640), u"home-list"_s);
    }

    void aFetchOfAnEndedSessionAnnouncesNothing()
    {
        fill();
        StripeService stripe(auth->client());
        InvoiceSyncService invoiceSync(auth->client(), context());
        WorkspaceInvoiceSettingsSyncService settingsSync(auth->client(), context());
        RecordingBrowser browser;
        AppActivation activation;
        InvoicesHomeModel home({&context(), &invoiceSync, &settingsSync, &stripe, &browser, &activation,
            [this] { return scope; }, [] { return true; }});
        QSignalSpy synced(&home, &InvoicesHomeModel::invoicesSynced);
        home.appeared();
        QVERIFY(home.isSyncingInvoices());
        QTRY_COMPARE(synced.size(), 1);
        QVERIFY(!home.isSyncingInvoices());

        // Signed out while the next fetch runs: it ends, and says nothing of the old workspace.
        home.disappeared();
        home.appeared();
        QVERIFY(home.isSyncingInvoices());
        scope.retire();
        QTRY_VERIFY(!home.isSyncingInvoices());
        QVERIFY(EventLoopWaits::settleNetwork(*auth->client().network()));
        QCOMPARE(synced.size(), 1);
    }

    void sendSheetStates()
    {
        fill();
        SendInvoiceService sender(auth->client());
        Invoice *draft = nullptr;
        for (Invoice *candidate : context().fetch<Invoice>()) {
            if (candidate->status() == u"draft"_s)
                draft = candidate;
        }
        draft->setInvoiceNumber(u"0013"_s);
        draft->setCurrency(u"JPY"_s);
        SendInvoiceSheetModel::Dependencies deps {&context(), &sender, nullptr,
            [this] { return scope.workspaceId(); }, auth->client().url(),
            [](InvoicePdfInput) -> QCoro::Task<std::optional<QByteArray>> { co_return viewsPdf(); }};
        SendInvoiceSheetModel sheet(deps, draft);
        QCOMPARE(sheet.amountText(), u"¥700.00"_s);
        const QVariantMap props {{u"sheetModel"_s, QVariant::fromValue(&sheet)}};
        // Globex has no address: the field starts empty.
        sheet.prefillRecipientEmail();
        QCOMPARE(sheet.recipientEmail(), QString());
        shoot(sendSheetQml, props, QSize(560, 560), u"send-draft"_s, [&sheet](QQuickView &view) {
            sheet.setRecipientEmail(QString());
            KitViewFixture::item(view, u"recipientField"_s)->forceActiveFocus();
            KitViewFixture::type(view, u"bills@"_s);
            QCOMPARE(sheet.emailValidationError(), u"Please enter a valid email address."_s);
            QVERIFY(!KitViewFixture::item(view, u"sendButton"_s)->isEnabled());
        });
        sheet.setRecipientEmail(u"bills@globex.test"_s);
        auth->backend().functions().add(
            u"send-invoice"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder r) {
                r.send(
                    {503, {{"Content-Type", "application/json"}}, R"({"error":"Mail service unavailable"})"});
            });
        QSignalSpy finished(&sheet, &SendInvoiceSheetModel::sendFinished);
        sheet.handleSendTapped();
        QVERIFY(finished.wait(10000));
        QCOMPARE(sheet.errorAction(), u"Retry"_s);
        shoot(sendSheetQml, props, QSize(560, 560), u"send-error"_s,
            [](QQuickView &view) { QVERIFY(KitViewFixture::item(view, u"retryButton"_s)->isVisible()); });

        // An already sent invoice asks first; the success view follows.
        Invoice *sent = nullptr;
        for (Invoice *candidate : context().fetch<Invoice>()) {
            if (candidate->invoiceNumber() == u"0011"_s)
                sent = candidate;
        }
        SendInvoiceSheetModel resend(deps, sent);
        const QVariantMap resendProps {{u"sheetModel"_s, QVariant::fromValue(&resend)}};
        shoot(sendSheetQml, resendProps, QSize(560, 560), u"send-resend"_s, [&resend](QQuickView &) {
            QCOMPARE(resend.recipientEmail(), u"ap@acme.test"_s);
            QCOMPARE(resend.title(), u"Re-send Invoice"_s);
        });
        auth->backend().functions().add(
            u"send-invoice"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder r) {
                r.send({200, {{"Content-Type", "application/json"}},
                    R"({"success":true,"message_id":"local-9"})"});
            });
        QSignalSpy resent(&resend, &SendInvoiceSheetModel::sendFinished);
        resend.handleSendTapped();
        QVERIFY(resend.showResendConfirmation());
        resend.confirmResend();
        QVERIFY(resent.wait(10000));
        QVERIFY(resend.showSuccessMessage());
        shoot(sendSheetQml, resendProps, QSize(560, 560), u"send-success"_s,
            [](QQuickView &view) { QVERIFY(KitViewFixture::item(view, u"successView"_s)->isVisible()); });
    }
};

QTEST_MAIN(InvoicesViewsTest)
#include "tst_invoicesviews.moc"
