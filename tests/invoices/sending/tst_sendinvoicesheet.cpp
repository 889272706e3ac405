// The send sheet over the local backend: what it shows (currency from the one table, the file name,
// the pay link), the address check while typing, a send that e-mails the PDF and marks the invoice
// "sent" here and on the backend, the re-send question, and the failures: the e-mail service's
// (Retry), the PDF's, and those after the e-mail was accepted (never "failed", never a second e-mail).
#include "SendingFixture.h"
#include "invoices/pdf/InvoicePdfInput.h"
#include "invoices/pdf/InvoicePdfWorker.h"
#include "invoices/sending/SendInvoiceService.h"
#include "invoices/views/sending/SendInvoiceSheetModel.h"
#include "sync/invoices/InvoiceSyncService.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

/// The renderer that cannot write a PDF.
QCoro::Task<std::optional<QByteArray>> noPdf(InvoicePdfInput)
{
    co_return std::nullopt;
}

struct SheetFixture : SendingFixture {
    SendInvoiceService sender {auth.client()};
    std::unique_ptr<InvoiceSyncService> sync = std::make_unique<InvoiceSyncService>(auth.client(), context());
    std::optional<QUuid> workspace = QUuid::fromString(studioId);
    /// Empty: the program's own renderer.
    SendInvoiceSheetModel::PdfRenderer renderer;

    std::unique_ptr<SendInvoiceSheetModel> sheet(Invoice *target)
    {
        return std::make_unique<SendInvoiceSheetModel>(
            SendInvoiceSheetModel::Dependencies {&context(), &sender, sync.get(),
                [this] { return workspace; }, auth.client().url(),
                [this](InvoicePdfInput input) {
                    return renderer ? renderer(std::move(input)) : InvoicePdfWorker::render(std::move(input));
                }},
            target);
    }

    Client *localClient(std::optional<QString> email)
    {
        return context().insert(Client::make({.supabaseId = QUuid::fromString(clientId),
            .workspaceId = QUuid::fromString(studioId),
            .name = u"Acme"_s,
            .email = std::move(email)}));
    }
};

bool runSend(SendInvoiceSheetModel &sheet, const std::function<void()> &press)
{
    QSignalSpy finished(&sheet, &SendInvoiceSheetModel::sendFinished);
    press();
    return finished.size() > 0 || finished.wait(10000);
}

} // namespace

class SendInvoiceSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void whatItShows();
    void addressCheck();
    void sendsThePdfAndMarksSent();
    void resendAsksFirst();
    void closingTheSheetLetsTheSendFinish();
    void failuresBeforeTheEmail();
    void acceptedThenThePushFails();
    void acceptedThenTheSaveFails();
};

void SendInvoiceSheetTest::whatItShows()
{
    SheetFixture f;
    auto sheet = f.sheet(f.invoice);
    const QList<std::pair<QString, QString>> currencies {{u"JPY"_s, u"¥1234.57"_s},
        {u"CAD"_s, u"C$1234.57"_s}, {u"EUR"_s, u"€1234.57"_s}, {u"XYZ"_s, u"XYZ1234.57"_s}};
    f.invoice->setTotal(*Decimal::fromString(u"1234.567"_s));
    for (const auto &[code, text] : currencies) {
        f.invoice->setCurrency(code);
        QCOMPARE(sheet->amountText(), text);
    }
    QCOMPARE(sheet->clientName(), u"Unknown Client"_s);
    f.localClient(u"ap@acme.test"_s);
    QCOMPARE(sheet->clientName(), u"Acme"_s);
    QCOMPARE(sheet->invoiceTitle(), u"INV-0042"_s);
    QCOMPARE(sheet->title(), u"Re-send Invoice"_s);
    QCOMPARE(SendInvoiceSheetModel::attachmentFileName(u"2024/07:A"_s), u"Invoice-2024-07-A.pdf"_s);
    QCOMPARE(SendInvoiceSheetModel::attachmentFileName(u"1\\2"_s), u"Invoice-1-2.pdf"_s);
    QCOMPARE(SendInvoiceSheetModel::attachmentFileName(QString()), u"Invoice-.pdf"_s);

    // The pay link: only with a connected account, the workspace's own settings and a backend id.
    const QUuid id = *f.invoice->supabaseId();
    QVERIFY(!SendInvoiceSheetModel::payLink(f.auth.client().url(), *sheet->settingsInForce(), id));
    WorkspaceInvoiceSettings *settings = f.context().insert(WorkspaceInvoiceSettings::make(
        {.workspaceId = QUuid::fromString(f.studioId), .stripeConnectedAccountId = u"  \n"_s}));
    QVERIFY(!SendInvoiceSheetModel::payLink(f.auth.client().url(), *sheet->settingsInForce(), id));
    settings->setStripeConnectedAccountId(u"acct_1"_s);
    const std::optional<QUrl> link
        = SendInvoiceSheetModel::payLink(f.auth.client().url(), *sheet->settingsInForce(), id);
    QCOMPARE(link->toString(),
        f.auth.client().url().toString() + u"/functions/v1/invoice-pay/"_s
            + id.toString(QUuid::WithoutBraces).toLower());
    QVERIFY(!SendInvoiceSheetModel::payLink(f.auth.client().url(), *sheet->settingsInForce(), std::nullopt));
    f.workspace.reset();
    QVERIFY(!SendInvoiceSheetModel::payLink(f.auth.client().url(), *sheet->settingsInForce(), id));
    QCOMPARE(sheet->settingsInForce()->defaultCurrency(), u"XYZ"_s);
}

void SendInvoiceSheetTest::addressCheck()
{
    SheetFixture f;
    f.localClient(u"not-an-address"_s);
    auto sheet = f.sheet(f.invoice);
    sheet->prefillRecipientEmail();
    // A client address that fails the check is prefilled all the same, with its message.
    QCOMPARE(sheet->recipientEmail(), u"not-an-address"_s);
    QCOMPARE(sheet->emailValidationError(), u"Please enter a valid email address."_s);
    QVERIFY(!sheet->canSend());
    sheet->setRecipientEmail(u"   "_s);
    QCOMPARE(sheet->emailValidationError(), QString());
    QVERIFY(!sheet->canSend());
    sheet->setRecipientEmail(u" billing@acme.test "_s);
    QCOMPARE(sheet->emailValidationError(), QString());
    QVERIFY(sheet->canSend());
    sheet->useClientEmail();
    QCOMPARE(sheet->recipientEmail(), u"not-an-address"_s);
}

void SendInvoiceSheetTest::sendsThePdfAndMarksSent()
{
    SheetFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    f.localClient(u"ap@acme.test"_s);
    Invoice *draft = f.addInvoice(u"draft"_s, u"0050"_s);
    f.context().save(u"fixture"_s);
    auto sheet = f.sheet(draft);
    QCOMPARE(sheet->title(), u"Send Invoice"_s);
    sheet->prefillRecipientEmail();
    sheet->setRecipientEmail(u"  ap@acme.test "_s);
    QVERIFY(runSend(*sheet, [&] { sheet->handleSendTapped(); }));
    QVERIFY(sheet->showSuccessMessage());
    QCOMPARE(sheet->successText(), u"The invoice has been sent to ap@acme.test."_s);
    QCOMPARE(sheet->successNote(), QString());
    // The header follows the new status.
    QCOMPARE(sheet->title(), u"Re-send Invoice"_s);
    QCOMPARE(draft->status(), u"sent"_s);
    QVERIFY(!f.context().hasChanges());
    QCOMPARE(f.auth.count(u"SELECT COUNT(*) FROM invoices WHERE id = ? AND status = 'sent'"_s,
                 {draft->supabaseId()->toString(QUuid::WithoutBraces)}),
        1);

    // The mailbox's PDF is the invoice: it opens and reads back.
    const auto mail = f.auth.backend().mailbox().messagesTo(u"ap@acme.test"_s);
    QCOMPARE(mail.size(), 1);
    QCOMPARE(mail.first().attachmentName, u"Invoice-0050.pdf"_s);
    QBuffer pdf;
    pdf.setData(mail.first().attachment);
    pdf.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&pdf);
    QCOMPARE(document.status(), QPdfDocument::Status::Ready);
    const QString text = document.getAllText(0).text();
    QVERIFY2(text.contains(u"INV-0050"_s) && text.contains(u"$1,234.00"_s), qPrintable(text));
    // The client gets the sent invoice, never one stamped as a draft: this one's due day has passed.
    QVERIFY2(text.contains(u"OVERDUE"_s) && !text.contains(u"DRAFT"_s), qPrintable(text));
}

void SendInvoiceSheetTest::resendAsksFirst()
{
    SheetFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    auto sheet = f.sheet(f.invoice);
    sheet->setRecipientEmail(u"ap@acme.test"_s);
    QCOMPARE(sheet->sendTitle(), u"Re-send"_s);
    sheet->handleSendTapped();
    QVERIFY(sheet->showResendConfirmation());
    QCOMPARE(f.auth.backend().mailbox().messages().size(), 0);
    QVERIFY(runSend(*sheet, [&] { sheet->confirmResend(); }));
    QVERIFY(sheet->showSuccessMessage());
    QCOMPARE(f.auth.backend().mailbox().messages().size(), 1);
}

void SendInvoiceSheetTest::closingTheSheetLetsTheSendFinish()
{
    SheetFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    Invoice *draft = f.addInvoice(u"draft"_s, u"0055"_s);
    f.context().save(u"fixture"_s);
    auto sheet = f.sheet(draft);
    sheet->setRecipientEmail(u"ap@acme.test"_s);
    sheet->handleSendTapped();
    QVERIFY(sheet->isSending());
    sheet.reset();
    QTRY_COMPARE(f.auth.count(u"SELECT COUNT(*) FROM invoices WHERE id = ? AND status = 'sent'"_s,
                     {draft->supabaseId()->toString(QUuid::WithoutBraces)}),
        1);
    QCOMPARE(draft->status(), u"sent"_s);
    QVERIFY(!f.context().hasChanges());
    QCOMPARE(f.auth.backend().mailbox().messages().size(), 1);
}

void SendInvoiceSheetTest::failuresBeforeTheEmail()
{
    SheetFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    Invoice *draft = f.addInvoice(u"draft"_s, u"0051"_s);
    auto sheet = f.sheet(draft);
    sheet->setRecipientEmail(u"ap@acme.test"_s);

    // No PDF: nothing is sent and nothing offered.
    f.renderer = noPdf;
    QVERIFY(runSend(*sheet, [&] { sheet->handleSendTapped(); }));
    QVERIFY(sheet->errorMessage().startsWith(u"Could not generate the PDF invoice attachment."_s));
    QCOMPARE(sheet->errorAction(), QString());
    f.renderer = {};

    // The service fails: Retry sends again; the invoice stays a draft meanwhile.
    QList<localbackend::HttpRequest> asked;
    f.script(u"send-invoice"_s, 503, R"({"error":"Mail service unavailable"})", &asked);
    QVERIFY(runSend(*sheet, [&] { sheet->handleSendTapped(); }));
    QCOMPARE(sheet->errorMessage(), u"Mail service unavailable"_s);
    QCOMPARE(sheet->errorAction(), u"Retry"_s);
    QCOMPARE(draft->status(), u"draft"_s);
    QVERIFY(runSend(*sheet, [&] { sheet->retry(); }));
    QCOMPARE(asked.size(), 2);
    QVERIFY(!sheet->isSending());

    // Not synced yet: the service's message, no Retry.
    Invoice *local = f.context().insert(Invoice::make({.invoiceNumber = u"0052"_s}));
    auto unsynced = f.sheet(local);
    unsynced->setRecipientEmail(u"ap@acme.test"_s);
    QVERIFY(runSend(*unsynced, [&] { unsynced->handleSendTapped(); }));
    QCOMPARE(unsynced->errorMessage(), u"Invoice must be synced before sending."_s);
    QCOMPARE(unsynced->errorAction(), QString());
}

void SendInvoiceSheetTest::acceptedThenThePushFails()
{
    SheetFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    Invoice *draft = f.addInvoice(u"draft"_s, u"0053"_s);
    f.context().save(u"fixture"_s);
    // The e-mail is accepted, then the backend goes away before the invoice is written.
    localbackend::LocalBackend &backend = f.auth.backend();
    backend.functions().add(
        u"send-invoice"_s, [&backend](localbackend::FunctionCall &, localbackend::HttpResponder r) {
            r.send({200, {{"Content-Type", "application/json"}}, R"({"success":true,"message_id":"m-1"})"});
            QTimer::singleShot(0, &backend, [&backend] { backend.stop(); });
        });
    auto sheet = f.sheet(draft);
    sheet->setRecipientEmail(u"ap@acme.test"_s);
    QVERIFY(runSend(*sheet, [&] { sheet->handleSendTapped(); }));
    QVERIFY(sheet->showSuccessMessage());
    QCOMPARE(sheet->errorMessage(), QString());
    QCOMPARE(
        sheet->successNote(), u"The invoice is saved as sent and will sync when the connection returns."_s);
    QCOMPARE(draft->status(), u"sent"_s);
    QVERIFY(draft->needsSync());
    QVERIFY(!f.context().hasChanges());
}

void SendInvoiceSheetTest::acceptedThenTheSaveFails()
{
    SheetFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    const QUuid id = f.addInvoice(u"draft"_s, u"0054"_s)->id();
    f.sync.reset();
    Invoice *draft = f.reopenReadOnly(id);
    f.sync = std::make_unique<InvoiceSyncService>(f.auth.client(), f.context());
    auto sheet = f.sheet(draft);
    sheet->setRecipientEmail(u"ap@acme.test"_s);
    QVERIFY(runSend(*sheet, [&] { sheet->handleSendTapped(); }));
    QVERIFY(sheet->errorMessage().startsWith(u"The invoice was emailed but could not be saved: "_s));
    QCOMPARE(sheet->errorAction(), u"Save"_s);
    QCOMPARE(draft->status(), u"sent"_s);
    // Saving again never e-mails again.
    QVERIFY(runSend(*sheet, [&] { sheet->retry(); }));
    QCOMPARE(sheet->errorAction(), u"Save"_s);
    QCOMPARE(f.auth.backend().mailbox().messages().size(), 1);
}

QTEST_MAIN(SendInvoiceSheetTest)
#include "tst_sendinvoicesheet.moc"
