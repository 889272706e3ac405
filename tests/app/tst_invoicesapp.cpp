// The running program against the local backend with the demo account, on the Invoices section: the
// Overview with the seeded figures and the payments banner, Add Invoice and Ctrl+N there, the list
// opening an invoice, and Send Invoice from its detail: a client without e-mail is stopped before
// numbering; the draft is numbered from the workspace counter and mailed through the sheet over the
// main window, its PDF reading back with number and total; once a payments account is connected the
// mailed PDF carries the pay button. A process of its own, since the backend client is made once per process.
#include "AppWindowProbe.h"
#include "AwaitBlocking.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "invoices/NewInvoiceSheetPresenter.h"
#include "invoices/views/dashboard/InvoiceDashboardModel.h"
#include "invoices/views/detail/InvoiceDetailModel.h"
#include "invoices/views/home/InvoicesEnvironment.h"
#include "invoices/views/home/InvoicesHomeModel.h"
#include "invoices/views/list/InvoiceListModel.h"
#include "invoices/views/sending/SendInvoiceSheetModel.h"
#include "invoices/views/sending/SendInvoiceSheetPresenter.h"
#include "localbackend/Mailbox.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"
#include "timer/TimerEngine.h"

#include <QBuffer>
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

const QString mailbox = u"billing@northwind.test"_s;

/// The text of every page of the PDF mailed last to the demo client.
QString lastMailedPdf(localbackend::LocalBackend &backend, int expectedCount)
{
    const QList<localbackend::MailMessage> mail = backend.mailbox().messagesTo(mailbox);
    if (mail.size() != expectedCount)
        return u"<%1 messages>"_s.arg(mail.size());
    QBuffer buffer;
    buffer.setData(mail.last().attachment);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        return u"<no PDF>"_s;
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text() + u'\n';
    return text;
}

Invoice *invoiceNumbered(ModelContext &context, const QString &number)
{
    for (Invoice *invoice : context.fetch<Invoice>()) {
        if (invoice->invoiceNumber() == number)
            return invoice;
    }
    return nullptr;
}

} // namespace

class TestInvoicesApp : public QObject {
    Q_OBJECT

    QQuickWindow *m_main = nullptr;

    /// Opens the invoice from the list and answers its detail screen's model.
    InvoiceDetailModel *openDetail(InvoicesHomeModel &home, const Invoice &invoice)
    {
        home.setSelectedSection(u"Invoices"_s);
        QQuickItem *listView = nullptr;
        [&] { QTRY_VERIFY((listView = findItem(m_main->contentItem(), u"invoiceListView"_s))); }();
        if (!listView)
            return nullptr;
        auto *list = listView->property("list").value<InvoiceListModel *>();
        list->closeDetail();
        list->openInvoice(invoice.id().toString(QUuid::WithoutBraces));
        QQuickItem *view = nullptr;
        [&] { QTRY_VERIFY((view = findItem(m_main->contentItem(), u"invoiceDetailView"_s))); }();
        return view ? view->property("model").value<InvoiceDetailModel *>() : nullptr;
    }

    /// Presses the detail's Send Invoice button as a click does.
    void pressSend()
    {
        QQuickItem *button = findItem(m_main->contentItem(), u"sendInvoiceButton"_s);
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }

    void screenshotSheet(VeltoApp &app, const QString &name)
    {
        for (const QString &mode : {u"light"_s, u"dark"_s}) {
            app.appearance()->applyAppearanceMode(mode);
            save(m_main, u"app-invoices-%1-%2.png"_s.arg(name, mode));
        }
        app.appearance()->applyAppearanceMode(u"light"_s);
    }

private Q_SLOTS:
    void overviewAndSendingFromTheDetail()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        {
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;
        m_main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        auto *window = qobject_cast<MainWindowModel *>(app.mainWindowModel());
        auto *invoices = qobject_cast<InvoicesEnvironment *>(app.invoices());
        auto *presenter = qobject_cast<SendInvoiceSheetPresenter *>(app.sendInvoiceSheetPresenter());
        QVERIFY(invoices && presenter);
        ModelContext &context = app.services()->timerEngine()->modelContext();
        QTRY_VERIFY_WITH_TIMEOUT(!context.fetch<Client>().empty(), 10000);
        waitForSignInPullsToSettle(*app.authController());

        // Read at sign-in, before any invoice screen opened: the first detail and PDF have the sender.
        const QUuid workspaceId = *app.authController()->workspaceId();
        const auto senderKnown = [&] {
            const WorkspaceInvoiceSettings *settings
                = WorkspaceInvoiceSettings::forWorkspace(context, workspaceId);
            return settings && settings->companyName() == u"Demo Design Co."_s;
        };
        QTRY_VERIFY_WITH_TIMEOUT(senderKnown(), 10000);

        // The Overview: the seeded invoices' figures and the banner of a workspace not yet paid into.
        window->navigation()->select(u"Invoices"_s);
        QTRY_VERIFY_WITH_TIMEOUT(context.fetch<Invoice>().size() == 3, 10000);
        InvoiceDashboardModel *dashboard = invoices->dashboard();
        QTRY_VERIFY_WITH_TIMEOUT(dashboard->hasStats(), 10000);
        QTRY_COMPARE(dashboard->recentInvoices().size(), 3);
        QCOMPARE(dashboard->overdueClients().size(), 1);
        QVERIFY(findItem(m_main->contentItem(), u"paymentsBanner"_s));
        QVERIFY(!invoices->home()->isStripeConnected());
        save(m_main, u"app-invoices-overview.png"_s);

        // The Overview opens the new-invoice sheet too: the header's Add Invoice, then Ctrl+N.
        m_main->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        NewInvoiceSheetPresenter *overviewSheets = invoices->home()->sheets();
        QQuickItem *addInvoice = findItem(m_main->contentItem(), u"headerActionButton"_s);
        QVERIFY(addInvoice);
        QTest::mouseClick(m_main, Qt::LeftButton, {},
            addInvoice->mapToScene(QPointF(addInvoice->width() / 2, addInvoice->height() / 2)).toPoint());
        QTRY_VERIFY(overviewSheets->sheet());
        QTRY_VERIFY(findItem(m_main->contentItem(), u"newInvoiceSheet"_s));
        QTest::keyClick(m_main, Qt::Key_Escape);
        QTRY_VERIFY(!overviewSheets->sheet());
        QTest::keyClick(m_main, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(overviewSheets->sheet());
        QTRY_VERIFY(findItem(m_main->contentItem(), u"newInvoiceSheet"_s));
        QTest::keyClick(m_main, Qt::Key_Escape);
        QTRY_VERIFY(!findItem(m_main->contentItem(), u"newInvoiceSheet"_s));

        // A client without e-mail: the alert, and the draft stays unnumbered.
        Invoice *draft = invoiceNumbered(context, QString());
        QVERIFY(draft);
        InvoiceDetailModel *detail = openDetail(*invoices->home(), *draft);
        QVERIFY(detail);
        QVERIFY(detail->canOpenSendSheet());
        QVERIFY(detail->showsSender());
        Client *northwind = context.fetch<Client>().front();
        northwind->setEmail(u"  "_s);
        pressSend();
        QVERIFY(detail->showNoEmailAlert());
        QCOMPARE(draft->invoiceNumber(), QString());
        QVERIFY(!presenter->sheet());
        detail->dismissNoEmailAlert();
        northwind->setEmail(mailbox);

        // Send Invoice numbers the draft from the counter (3), then the sheet opens over the window
        // with the client's address; sending mails its PDF and marks it sent here and on the backend.
        pressSend();
        QTRY_VERIFY_WITH_TIMEOUT(presenter->sheet(), 10000);
        QCOMPARE(draft->invoicePrefix() + draft->invoiceNumber(), u"INV-3"_s);
        SendInvoiceSheetModel *sheet = presenter->sheet();
        QTRY_VERIFY(findItem(m_main->contentItem(), u"sendInvoiceSheet"_s));
        QCOMPARE(sheet->recipientEmail(), mailbox);
        QCOMPARE(sheet->title(), u"Send Invoice"_s);
        screenshotSheet(app, u"send-draft"_s);
        sheet->handleSendTapped();
        QTRY_VERIFY_WITH_TIMEOUT(sheet->showSuccessMessage(), 10000);
        screenshotSheet(app, u"send-success"_s);
        QString pdf = lastMailedPdf(*demo.backend, 1);
        QVERIFY2(pdf.contains(u"INV-3"_s) && pdf.contains(u"$450.00"_s) && pdf.contains(u"Demo Design Co."_s),
            qPrintable(pdf));
        QVERIFY2(!pdf.contains(u"Pay with"_s), qPrintable(pdf));
        QCOMPARE(draft->status(), u"sent"_s);
        const auto row
            = demo.backend->database().query(u"SELECT invoice_number, status FROM invoices WHERE id = ?"_s,
                {draft->supabaseId()->toString(QUuid::WithoutBraces)});
        QCOMPARE(row.rows.value(0).value(0).toString(), u"3"_s);
        QCOMPARE(row.rows.value(0).value(1).toString(), u"sent"_s);
        presenter->dismiss();
        QTRY_VERIFY(!findItem(m_main->contentItem(), u"sendInvoiceSheet"_s));

        // A paid invoice offers no Send Invoice.
        InvoiceDetailModel *paid = openDetail(*invoices->home(), *invoiceNumbered(context, u"2"_s));
        QVERIFY(paid && paid->isPaid());
        QTRY_VERIFY(!findItem(m_main->contentItem(), u"sendInvoiceButton"_s));

        // With a payments account connected, the re-sent overdue invoice carries the pay button.
        const QUuid workspace = *app.authController()->workspaceId();
        demo.backend->database().query(
            u"UPDATE workspace_invoice_settings SET stripe_connected_account_id = 'acct_local_1a2b3c4d'"
            u" WHERE workspace_id = ?"_s,
            {workspace.toString(QUuid::WithoutBraces)});
        awaitBlocking(app.services()->invoiceSettingsSyncService()->fetchSettings(workspace));
        Invoice *overdue = invoiceNumbered(context, u"1"_s);
        QVERIFY(openDetail(*invoices->home(), *overdue));
        pressSend();
        QTRY_VERIFY_WITH_TIMEOUT(presenter->sheet() && presenter->sheet() != sheet, 10000);
        sheet = presenter->sheet();
        QCOMPARE(sheet->title(), u"Re-send Invoice"_s);
        QTRY_VERIFY(findItem(m_main->contentItem(), u"sendInvoiceSheet"_s));
        screenshotSheet(app, u"resend"_s);
        sheet->handleSendTapped();
        QVERIFY(sheet->showResendConfirmation());
        sheet->confirmResend();
        QTRY_VERIFY_WITH_TIMEOUT(sheet->showSuccessMessage(), 10000);
        pdf = lastMailedPdf(*demo.backend, 2);
        QVERIFY2(pdf.contains(u"INV-1"_s) && pdf.contains(u"$1,200.00"_s) && pdf.contains(u"Pay with"_s),
            qPrintable(pdf));
        presenter->dismiss();
    }
};

QTEST_MAIN(TestInvoicesApp)
#include "tst_invoicesapp.moc"
