// E-mailing invoices and reminders and connecting the payments account, against the local backend:
// the services' answer tables, the stand-in functions' rules (who may send, what they check, the
// mailbox and the reminder log), concurrent sends, a signed-out caller, a backend that is down or
// silent, and a token that expired and is renewed for the request only.
#include "SendingFixture.h"
#include "invoices/sending/SendInvoiceReminderService.h"
#include "invoices/sending/SendInvoiceService.h"
#include "invoices/sending/StripeService.h"
#include "platform/links/BrowserOpener.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/SupabaseAuth.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

QByteArray samplePdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, u"Invoice 0042"_s);
    }
    return buffer.data();
}

namespace {

std::optional<InvoiceAttachment> pdfAttachment()
{
    return InvoiceAttachment {u"Invoice-0042.pdf"_s, QString::fromLatin1(samplePdf().toBase64())};
}

/// What a send ended in: the message id, or the error's message and whether it offers a retry.
struct SendOutcome {
    QString result;
    std::optional<SendInvoiceError> error;
};

SendOutcome sendOnce(SendInvoiceService &service, const Invoice &invoice, const QString &to,
    std::optional<InvoiceAttachment> attachment = std::nullopt)
{
    try {
        return {awaitBlocking(service.sendInvoice(invoice, to, std::move(attachment))), std::nullopt};
    } catch (const SendInvoiceError &error) {
        return {{}, error};
    }
}

int getStatus(const QUrl &url)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    finished.wait(10000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

} // namespace

class InvoiceSendingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendStatuses_data();
    void sendStatuses();
    void sendThroughTheStandIn();
    void concurrentSends();
    void signedOutDownAndSilent();
    void expiredTokenIsRenewedForTheRequestOnly();
    void reminderStatuses_data();
    void reminderStatuses();
    void remindersThroughTheStandIn();
    void paymentsOnboarding();
    void paymentsAnswers_data();
    void paymentsAnswers();
};

void InvoiceSendingTest::sendStatuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("retry");
    QTest::addRow("200 with id") << 200 << QByteArray(R"({"success":true,"message_id":"m-1"})") << u"m-1"_s
                                 << QString() << false;
    QTest::addRow("200 without id") << 200 << QByteArray(R"({"success":true})") << u"sent"_s << QString()
                                    << false;
    QTest::addRow("200, success false")
        << 200 << QByteArray(R"({"success":false,"message_id":"m-2"})") << u"m-2"_s << QString() << false;
    QTest::addRow("200 without success") << 200 << QByteArray(R"({"message_id":"m-3"})") << QString()
                                         << u"Failed to parse server response."_s << true;
    QTest::addRow("201") << 201 << QByteArray(R"({"success":true})") << QString()
                         << u"Unexpected status: 201"_s << true;
    QTest::addRow("400 empty") << 400 << QByteArray() << QString() << u"Invalid request."_s << true;
    QTest::addRow("401") << 401 << QByteArray(R"({"error":"expired"})") << QString()
                         << u"You need to be signed in to send invoices. Please sign in and try again."_s
                         << false;
    QTest::addRow("403 with text") << 403 << QByteArray(R"({"error":"Not yours"})") << QString()
                                   << u"Not yours"_s << true;
    QTest::addRow("403 empty") << 403 << QByteArray("{}") << QString()
                               << u"You are not authorized to send this invoice."_s << true;
    QTest::addRow("409 empty") << 409 << QByteArray() << QString()
                               << u"An email is already being sent for this invoice. Please wait."_s << true;
    QTest::addRow("502") << 502 << QByteArray("<html>") << QString()
                         << u"Server error. Please try again later."_s << true;
    QTest::addRow("404") << 404 << QByteArray() << QString() << u"Unexpected status: 404"_s << true;
}

void InvoiceSendingTest::sendStatuses()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, result);
    QFETCH(QString, message);
    QFETCH(bool, retry);
    SendingFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    QList<localbackend::HttpRequest> asked;
    f.script(u"send-invoice"_s, status, body, &asked);
    SendInvoiceService service(f.auth.client());
    const SendOutcome outcome = sendOnce(service, *f.invoice, u"  ap@acme.test \n"_s);
    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.error ? outcome.error->message() : QString(), message);
    if (outcome.error) {
        QCOMPARE(outcome.error->offersRetry(), retry);
        QCOMPARE(service.lastError(), outcome.error);
    }
    QVERIFY(!service.isSending());
    // The body: the upper-case id and the trimmed address, nothing else without an attachment.
    const QJsonObject sent = SendingFixture::bodyOf(asked.last());
    QCOMPARE(sent.keys(), (QStringList {u"invoice_id"_s, u"recipient_email"_s}));
    QCOMPARE(sent.value(u"invoice_id"_s).toString(),
        f.invoice->supabaseId()->toString(QUuid::WithoutBraces).toUpper());
    QCOMPARE(sent.value(u"recipient_email"_s).toString(), u"ap@acme.test"_s);
}

void InvoiceSendingTest::sendThroughTheStandIn()
{
    SendingFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    SendInvoiceService service(f.auth.client(), [&f] { return f.auth.controller().isSignedIn(); });
    const std::optional<InvoiceAttachment> attachment = pdfAttachment();
    QCOMPARE(sendOnce(service, *f.invoice, u"billing@acme.test"_s, attachment).result, u"local-1"_s);
    const auto mail = f.auth.backend().mailbox().messagesTo(u"billing@acme.test"_s);
    QCOMPARE(mail.size(), 1);
    QCOMPARE(mail.first().attachmentName, u"Invoice-0042.pdf"_s);
    QCOMPARE(mail.first().attachment, QByteArray::fromBase64(attachment->contentBase64.toLatin1()));
    QVERIFY2(mail.first().subject.contains(u"INV-0042"_s), qPrintable(mail.first().subject));

    // Checked here before anything is sent.
    QCOMPARE(
        sendOnce(service, *f.invoice, u"a@b.c"_s).error->kind(), SendInvoiceError::Kind::InvalidEmailFormat);
    QCOMPARE(sendOnce(service, *f.invoice, u"first last@acme.test"_s).error->kind(),
        SendInvoiceError::Kind::InvalidEmailFormat);
    QCOMPARE(
        sendOnce(service, *f.invoice, u"  "_s).error->kind(), SendInvoiceError::Kind::RecipientEmailRequired);
    Invoice *local = f.context().insert(Invoice::make({.invoiceNumber = u"7"_s}));
    QCOMPARE(sendOnce(service, *local, u"a@acme.test"_s).error->message(),
        u"Invoice must be synced before sending."_s);
    QVERIFY(!SendInvoiceService::validateEmail(u"first.last+bills@mail.acme.co.uk"_s));

    // The stand-in's own checks: a broken attachment, and callers who may not send.
    QCOMPARE(sendOnce(service, *f.invoice, u"a@acme.test"_s, InvoiceAttachment {u"x.pdf"_s, u"aGVsbG8="_s})
                 .error->message(),
        u"pdf_attachment must be a PDF under 10 MB in Base64"_s);
    const QString strangerId = f.auth.createUser(u"cy@example.com"_s);
    const QString elsewhere = f.auth.createWorkspace(strangerId, u"Elsewhere"_s);
    const QString otherClient = QUuid::createUuid().toString(QUuid::WithoutBraces);
    f.auth.backend().database().query(
        u"INSERT INTO clients (id, workspace_id, name) VALUES (?, ?, 'Other')"_s, {otherClient, elsewhere});
    f.studioId = elsewhere;
    Invoice *unseen = f.addInvoice(u"sent"_s, u"9"_s, otherClient);
    QCOMPARE(sendOnce(service, *unseen, u"a@acme.test"_s).error->message(), u"Invoice not found"_s);
    awaitBlocking(f.auth.controller().signOut());
    f.auth.signIn(SendingFixture::boEmail);
    QCOMPARE(sendOnce(service, *f.invoice, u"a@acme.test"_s).error->message(),
        u"You are not allowed to send this workspace's invoices"_s);
    QCOMPARE(f.auth.backend().mailbox().messages().size(), 1);
}

void InvoiceSendingTest::concurrentSends()
{
    SendingFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    SendInvoiceService service(f.auth.client());
    QSignalSpy sending(&service, &SendInvoiceService::isSendingChanged);
    auto first = service.sendInvoice(*f.invoice, u"a@acme.test"_s, pdfAttachment());
    QVERIFY(service.isSending());
    const SendOutcome second = sendOnce(service, *f.invoice, u"a@acme.test"_s);
    QCOMPARE(second.error->message(), u"An email is already being sent for this invoice."_s);
    QVERIFY(service.isSending());
    QCOMPARE(awaitBlocking(std::move(first)), u"local-1"_s);
    QVERIFY(!service.isSending());
    QCOMPARE(sending.size(), 2);

    // Two devices at once: the stand-in refuses whichever comes second while the first is handed over.
    SendInvoiceService other(f.auth.client());
    auto mine = service.sendInvoice(*f.invoice, u"a@acme.test"_s);
    const SendOutcome theirs = sendOnce(other, *f.invoice, u"a@acme.test"_s);
    SendOutcome own;
    try {
        own.result = awaitBlocking(std::move(mine));
    } catch (const SendInvoiceError &error) {
        own.error = error;
    }
    QCOMPARE(int(own.error.has_value()) + int(theirs.error.has_value()), 1);
    const SendInvoiceError refused = own.error ? *own.error : *theirs.error;
    QCOMPARE(refused.kind(), SendInvoiceError::Kind::ConcurrencyConflict);
    QCOMPARE(refused.message(), u"An email is already being sent for this invoice."_s);
    QCOMPARE(own.error ? theirs.result : own.result, u"local-2"_s);
    QCOMPARE(f.auth.backend().mailbox().messages().size(), 2);
}

void InvoiceSendingTest::signedOutDownAndSilent()
{
    SendingFixture f;
    SendInvoiceService service(f.auth.client());
    SendInvoiceReminderService reminders(f.auth.client());
    QCOMPARE(sendOnce(service, *f.invoice, u"a@acme.test"_s).error->kind(),
        SendInvoiceError::Kind::NotAuthenticated);

    // Signed in, then out: nothing is sent with the old token.
    f.auth.signIn(SendingFixture::annEmail);
    awaitBlocking(f.auth.controller().signOut());
    QCOMPARE(sendOnce(service, *f.invoice, u"a@acme.test"_s).error->message(),
        u"You need to be signed in to send invoices. Please sign in and try again."_s);
    try {
        awaitBlocking(reminders.sendReminder(*f.invoice->supabaseId(), std::nullopt));
        QFAIL("a reminder went out signed out");
    } catch (const ReminderError &error) {
        QCOMPARE(error.message(), u"You need to be signed in to send reminders."_s);
    }
    QVERIFY(reminders.inFlightInvoiceIds().isEmpty());
    QCOMPARE(f.auth.backend().mailbox().messages().size(), 0);

    // A function that never answers, then a backend that is gone.
    f.auth.signIn(SendingFixture::annEmail);
    f.auth.backend().functions().add(
        u"send-invoice"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder) {});
    service.setRequestTimeout(std::chrono::milliseconds(300));
    const SendOutcome silent = sendOnce(service, *f.invoice, u"a@acme.test"_s);
    QCOMPARE(silent.error->message(), u"The request timed out. Please try again."_s);
    QVERIFY(silent.error->offersRetry());
    f.auth.backend().stop();
    const SendOutcome down = sendOnce(service, *f.invoice, u"a@acme.test"_s);
    QVERIFY(down.error);
    QVERIFY2(down.error->kind() == SendInvoiceError::Kind::NetworkError
            || down.error->kind() == SendInvoiceError::Kind::NotAuthenticated,
        qPrintable(down.error->message()));
    try {
        awaitBlocking(reminders.sendReminder(*f.invoice->supabaseId(), std::nullopt));
        QFAIL("a reminder went out with the backend down");
    } catch (const ReminderError &error) {
        QVERIFY2(error.kind() == ReminderError::Kind::Network
                || error.kind() == ReminderError::Kind::NotAuthenticated,
            qPrintable(error.message()));
    }
}

void InvoiceSendingTest::expiredTokenIsRenewedForTheRequestOnly()
{
    SendingFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    const QString oldRefresh = f.auth.client().auth().currentSession()->refreshToken;
    f.auth.expireStoredSession();
    f.auth.relaunch();
    QList<localbackend::HttpRequest> asked;
    f.script(u"send-invoice"_s, 200, R"({"success":true,"message_id":"m"})", &asked);
    SendInvoiceService service(f.auth.client());
    QCOMPARE(sendOnce(service, *f.invoice, u"a@acme.test"_s).result, u"m"_s);
    const QByteArray bearer = asked.last().header("authorization").mid(7);
    // Renewed on the way (a new refresh token, a later expiry), and the request carried that token.
    const std::optional<AuthSession> renewed = f.auth.client().auth().currentSession();
    QVERIFY(renewed->refreshToken != oldRefresh);
    QVERIFY(renewed->expiresAt > QDateTime::currentSecsSinceEpoch());
    QCOMPARE(bearer, renewed->accessToken.toUtf8());
    QVERIFY(f.auth.backend().auth().contextForToken(bearer).value_or(localbackend::AuthContext()).isUser());
}

void InvoiceSendingTest::reminderStatuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    QTest::addRow("200 with id") << 200 << QByteArray(R"({"success":true,"message_id":"r-1"})") << u"r-1"_s
                                 << QString();
    QTest::addRow("success false") << 200 << QByteArray(R"({"success":false,"message_id":"r-2"})") << u"r-2"_s
                                   << QString();
    QTest::addRow("204 empty") << 204 << QByteArray() << QString() << QString();
    QTest::addRow("422 with text") << 422 << QByteArray(R"({"error":"This client has no email on file."})")
                                   << QString() << u"This client has no email on file."_s;
    QTest::addRow("500 empty") << 500 << QByteArray() << QString()
                               << u"Failed to send reminder (HTTP 500)."_s;
}

void InvoiceSendingTest::reminderStatuses()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, result);
    QFETCH(QString, message);
    SendingFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    QList<localbackend::HttpRequest> asked;
    f.script(u"send-invoice-reminder"_s, status, body, &asked);
    SendInvoiceReminderService service(f.auth.client());
    QString got;
    QString error;
    try {
        got = awaitBlocking(service.sendReminder(*f.invoice->supabaseId(), std::nullopt)).value_or(QString());
    } catch (const ReminderError &e) {
        error = e.message();
    }
    QCOMPARE(got, result);
    QCOMPARE(error, message);
    QVERIFY(service.inFlightInvoiceIds().isEmpty());
    QCOMPARE(SendingFixture::bodyOf(asked.last()).keys(), QStringList {u"invoice_id"_s});
}

void InvoiceSendingTest::remindersThroughTheStandIn()
{
    SendingFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    SendInvoiceReminderService service(f.auth.client());
    QSignalSpy changes(&service, &SendInvoiceReminderService::inFlightInvoiceIdsChanged);
    const QUuid id = *f.invoice->supabaseId();
    auto first = service.sendReminder(id, std::nullopt);
    QVERIFY(service.isInFlight(id));
    // The same invoice again while the first runs: nothing is sent.
    QCOMPARE(awaitBlocking(service.sendReminder(id, u"x@acme.test"_s)), std::nullopt);
    QVERIFY(awaitBlocking(std::move(first)).has_value());
    QVERIFY(service.inFlightInvoiceIds().isEmpty());
    QCOMPARE(changes.size(), 2);
    // Without an address the client's on file is used, and the log has the row.
    QCOMPARE(f.auth.backend().mailbox().messagesTo(u"ap@acme.test"_s).size(), 1);
    QCOMPARE(f.auth.count(u"SELECT COUNT(*) FROM invoice_reminders WHERE invoice_id = ? AND recipient_email "
                          u"= 'ap@acme.test' "
                          u"AND days_past_due = 20"_s,
                 {id.toString(QUuid::WithoutBraces)}),
        1);
    QCOMPARE(f.auth.backend().mailbox().messages().size(), 1);

    const auto refusal = [&](const QUuid &invoice) {
        try {
            awaitBlocking(service.sendReminder(invoice, std::nullopt));
        } catch (const ReminderError &error) {
            return error.message();
        }
        return QString();
    };
    f.auth.backend().database().query(u"UPDATE clients SET email = NULL WHERE id = ?"_s, {f.clientId});
    QCOMPARE(refusal(id), u"This client has no email on file."_s);
    QCOMPARE(refusal(*f.addInvoice(u"paid"_s, u"0043"_s)->supabaseId()), u"This invoice is already paid."_s);
    QCOMPARE(refusal(QUuid::createUuid()), u"Invoice not found"_s);
}

void InvoiceSendingTest::paymentsOnboarding()
{
    SendingFixture f;
    StripeService stripe(f.auth.client());
    const QUuid studio = QUuid::fromString(f.studioId);
    const auto attempt = [&] {
        try {
            return awaitBlocking(stripe.startConnectOnboarding(studio)).toString();
        } catch (const StripeError &error) {
            return u"error: "_s + error.message();
        }
    };
    QCOMPARE(attempt(), u"error: Please sign in to continue"_s);
    f.auth.signIn(SendingFixture::boEmail);
    QCOMPARE(attempt(), u"error: Only owners and admins can set up payments"_s);
    QCOMPARE(stripe.lastError(), std::optional(u"Only owners and admins can set up payments"_s));
    awaitBlocking(f.auth.controller().signOut());

    f.auth.signIn(SendingFixture::annEmail);
    QSignalSpy loading(&stripe, &StripeService::isLoadingChanged);
    const QUrl page(attempt());
    QVERIFY2(BrowserOpener::isSecurePage(page), qPrintable(page.toString()));
    QCOMPARE(loading.size(), 2);
    QVERIFY(!stripe.lastError());
    QCOMPARE(getStatus(page), 200);
    const QString account = u"acct_local_"_s + f.studioId.left(8);
    QCOMPARE(f.auth.count(u"SELECT COUNT(*) FROM workspace_invoice_settings WHERE workspace_id = ? AND "
                          u"stripe_connected_account_id = ?"_s,
                 {f.studioId, account}),
        1);
    // The page works once.
    QCOMPARE(getStatus(page), 410);
}

void InvoiceSendingTest::paymentsAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addRow("not an address") << 200 << QByteArray(R"({"url":"not a url"})")
                                    << u"Invalid checkout URL"_s;
    QTest::addRow("no body") << 201 << QByteArray() << u"Network error: Failed to parse response"_s;
    QTest::addRow("401") << 401 << QByteArray() << u"Please sign in to continue"_s;
    QTest::addRow("400 text") << 400 << QByteArray("  plain words \n") << u"plain words"_s;
    QTest::addRow("422 empty") << 422 << QByteArray() << u"Request failed"_s;
    QTest::addRow("503 empty") << 503 << QByteArray() << u"Server error: Server error"_s;
    QTest::addRow("302") << 302 << QByteArray() << u"Network error: Unexpected status: 302"_s;
}

void InvoiceSendingTest::paymentsAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    SendingFixture f;
    f.auth.signIn(SendingFixture::annEmail);
    f.script(u"stripe-connect-onboarding"_s, status, body);
    StripeService stripe(f.auth.client());
    try {
        awaitBlocking(stripe.startConnectOnboarding(QUuid::fromString(f.studioId)));
        QFAIL("the onboarding succeeded");
    } catch (const StripeError &error) {
        QCOMPARE(error.message(), message);
    }
    QVERIFY(!stripe.isLoading());
}

QTEST_MAIN(InvoiceSendingTest)
#include "tst_invoicesending.moc"
