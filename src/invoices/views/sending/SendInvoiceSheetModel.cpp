#include "invoices/views/sending/SendInvoiceSheetModel.h"

#include "invoices/pdf/InvoicePdfInput.h"
#include "invoices/pdf/InvoicePdfWorker.h"
#include "invoices/sending/SendInvoiceService.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "money/CurrencySymbols.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "sync/invoices/InvoiceSyncError.h"
#include "sync/invoices/InvoiceSyncService.h"

#include <QPointer>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString pdfFailure
    = u"Could not generate the PDF invoice attachment. Please preview or export the invoice "
      u"PDF, then try sending again."_s;

} // namespace

SendInvoiceSheetModel::SendInvoiceSheetModel(Dependencies dependencies, Invoice *invoice, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_invoice(invoice)
{
}

SendInvoiceSheetModel::~SendInvoiceSheetModel() = default;

QDateTime SendInvoiceSheetModel::now() const
{
    return m_deps.clock ? m_deps.clock->now() : QDateTime::currentDateTimeUtc();
}

Invoice *SendInvoiceSheetModel::invoice() const
{
    return m_invoice.get();
}

const Client *SendInvoiceSheetModel::client() const
{
    const Invoice *current = invoice();
    if (!current || !current->clientSupabaseId())
        return nullptr;
    const Client *found = nullptr;
    for (const Client *client : m_deps.context->fetch<Client>()) {
        if (client->supabaseId() == current->clientSupabaseId() && (!found || client->name() < found->name()))
            found = client;
    }
    return found;
}

bool SendInvoiceSheetModel::isAlreadySent() const
{
    const Invoice *current = invoice();
    return current && current->status() == u"sent"_s;
}

QString SendInvoiceSheetModel::title() const
{
    return isAlreadySent() ? u"Re-send Invoice"_s : u"Send Invoice"_s;
}

QString SendInvoiceSheetModel::sendTitle() const
{
    return isAlreadySent() ? u"Re-send"_s : u"Send Invoice"_s;
}

QString SendInvoiceSheetModel::invoiceTitle() const
{
    const Invoice *current = invoice();
    return current ? current->invoicePrefix() + current->invoiceNumber() : QString();
}

QString SendInvoiceSheetModel::clientName() const
{
    const Client *found = client();
    return found ? found->name() : u"Unknown Client"_s;
}

QString SendInvoiceSheetModel::amountText() const
{
    const Invoice *current = invoice();
    if (!current)
        return {};
    // The one symbol table: an unknown code shows as itself, never as "$".
    return CurrencySymbols::symbol(current->currency()) + current->total().toString(2);
}

QString SendInvoiceSheetModel::clientEmail() const
{
    const Client *found = client();
    return found && found->email() ? *found->email() : QString();
}

void SendInvoiceSheetModel::setRecipientEmail(const QString &text)
{
    if (m_recipient == text)
        return;
    m_recipient = text;
    m_validationError
        = text.trimmed().isEmpty() ? QString() : SendInvoiceService::validateEmail(text).value_or(QString());
    Q_EMIT changed();
}

bool SendInvoiceSheetModel::canSend() const
{
    return !m_isSending && !SendInvoiceService::validateEmail(m_recipient);
}

QString SendInvoiceSheetModel::successText() const
{
    return u"The invoice has been sent to "_s + m_sentTo + u'.';
}

void SendInvoiceSheetModel::setShowResendConfirmation(bool show)
{
    if (m_showResend == show)
        return;
    m_showResend = show;
    Q_EMIT changed();
}

void SendInvoiceSheetModel::prefillRecipientEmail()
{
    const QString email = clientEmail();
    if (!email.isEmpty())
        setRecipientEmail(email);
}

void SendInvoiceSheetModel::useClientEmail()
{
    setRecipientEmail(clientEmail());
}

void SendInvoiceSheetModel::handleSendTapped()
{
    if (isAlreadySent()) {
        setShowResendConfirmation(true);
        return;
    }
    start([](SendInvoiceSheetModel *sheet) { return sheet->performSend(); });
}

void SendInvoiceSheetModel::confirmResend()
{
    setShowResendConfirmation(false);
    start([](SendInvoiceSheetModel *sheet) { return sheet->performSend(); });
}

void SendInvoiceSheetModel::retry()
{
    const bool saveOnly = m_errorAction == u"Save"_s;
    m_errorMessage.clear();
    m_errorAction.clear();
    Q_EMIT changed();
    if (saveOnly)
        start([](SendInvoiceSheetModel *sheet) { return sheet->saveAgain(); });
    else
        start([](SendInvoiceSheetModel *sheet) { return sheet->performSend(); });
}

void SendInvoiceSheetModel::start(std::function<QCoro::Task<>(SendInvoiceSheetModel *)> flow)
{
    // The send service lives as long as the program: a send carries on when the sheet closes.
    BackgroundTask::start(m_deps.sendService,
        [flow, sheet = QPointer(this)](QPointer<SendInvoiceService>, CancellationToken) -> QCoro::Task<> {
            if (sheet)
                co_await flow(sheet.data());
        });
}

void SendInvoiceSheetModel::fail(const QString &message, const QString &action)
{
    m_isSending = false;
    m_errorMessage = message;
    m_errorAction = action;
    Q_EMIT changed();
    Q_EMIT sendFinished();
}

std::shared_ptr<const WorkspaceInvoiceSettings> SendInvoiceSheetModel::settingsInForce() const
{
    const std::optional<QUuid> workspace = m_deps.workspaceId ? m_deps.workspaceId() : std::nullopt;
    if (workspace) {
        if (const WorkspaceInvoiceSettings *own
            = WorkspaceInvoiceSettings::forWorkspace(*m_deps.context, workspace))
            return std::static_pointer_cast<const WorkspaceInvoiceSettings>(own->shared_from_this());
    }
    // Never inserted: defaults in the invoice's own currency.
    const Invoice *current = invoice();
    return WorkspaceInvoiceSettings::make({.defaultCurrency = current ? current->currency() : u"USD"_s});
}

std::optional<QUrl> SendInvoiceSheetModel::payLink(
    const QUrl &backendUrl, const WorkspaceInvoiceSettings &settings, const std::optional<QUuid> &invoiceId)
{
    const std::optional<QString> &account = settings.stripeConnectedAccountId();
    if (!invoiceId || !account || account->trimmed().isEmpty() || !backendUrl.isValid())
        return std::nullopt;
    QString base = backendUrl.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + u"/functions/v1/invoice-pay/"_s + invoiceId->toString(QUuid::WithoutBraces).toLower());
}

QString SendInvoiceSheetModel::attachmentFileName(const QString &invoiceNumber)
{
    QString number = invoiceNumber;
    number.replace(QRegularExpression(u"[/\\\\:]"_s), u"-"_s);
    return u"Invoice-"_s + number + u".pdf"_s;
}

QCoro::Task<std::optional<InvoiceAttachment>> SendInvoiceSheetModel::buildPDFAttachment() const
{
    const Invoice *current = invoice();
    if (!current)
        co_return std::nullopt;
    // Only values go on: the drawing runs on the PDF worker, and the sheet may close meanwhile.
    const std::shared_ptr<const WorkspaceInvoiceSettings> settings = settingsInForce();
    InvoicePdfInput input = InvoicePdfInput::take(
        *current, *settings, client(), payLink(m_deps.backendUrl, *settings, current->supabaseId()));
    // What the client receives is the sent invoice, not a draft: the send marks it sent.
    if (current->invoiceStatus() == InvoiceStatus::Draft) {
        input.status = rawValue(InvoiceStatus::Sent);
        input.isOverdue = current->dueAt().isValid() && current->dueAt() < now();
    }
    const QString fileName = attachmentFileName(current->invoiceNumber());
    const PdfRenderer render = m_deps.renderPdf ? m_deps.renderPdf : PdfRenderer(&InvoicePdfWorker::render);
    const std::optional<QByteArray> pdf = co_await render(std::move(input));
    if (!pdf || pdf->isEmpty())
        co_return std::nullopt;
    co_return InvoiceAttachment {fileName, QString::fromLatin1(pdf->toBase64())};
}

QCoro::Task<> SendInvoiceSheetModel::performSend()
{
    QPointer<SendInvoiceSheetModel> self = this;
    m_errorMessage.clear();
    m_errorAction.clear();
    const QString recipient = m_recipient.trimmed();
    if (const std::optional<QString> problem = SendInvoiceService::validateEmail(recipient)) {
        m_validationError = *problem;
        Q_EMIT changed();
        Q_EMIT sendFinished();
        co_return;
    }
    m_isSending = true;
    Q_EMIT changed();
    // What the rest of the flow needs, held here: closing the sheet does not stop a running send.
    const Persistence persistence {m_deps.context, m_deps.syncService, m_invoice};
    const QPointer<SendInvoiceService> sender = m_deps.sendService;
    const Clock *clock = m_deps.clock;
    const std::optional<InvoiceAttachment> attachment = co_await buildPDFAttachment();
    Invoice *current = persistence.invoice.get();
    if (!attachment || !current || !sender) {
        if (self)
            self->fail(pdfFailure, {});
        co_return;
    }
    try {
        co_await sender->sendInvoice(*current, recipient, attachment);
    } catch (const SendInvoiceError &error) {
        if (self)
            self->fail(error.message(), error.offersRetry() ? u"Retry"_s : QString());
        co_return;
    }
    // Accepted: the invoice is "sent" from here on, whatever happens to the save or the push.
    if (Invoice *accepted = persistence.invoice.get()) {
        accepted->setStatus(u"sent"_s);
        accepted->setNeedsSync(true);
        accepted->setUpdatedAt(clock ? clock->now() : QDateTime::currentDateTimeUtc());
    }
    if (self)
        self->m_sentTo = recipient;
    co_await saveAndPush(self, persistence);
}

QCoro::Task<> SendInvoiceSheetModel::saveAgain()
{
    m_isSending = true;
    Q_EMIT changed();
    co_await saveAndPush(QPointer(this), {m_deps.context, m_deps.syncService, m_invoice});
}

QCoro::Task<> SendInvoiceSheetModel::saveAndPush(
    QPointer<SendInvoiceSheetModel> sheet, Persistence persistence)
{
    try {
        persistence.context->save(u"send invoice"_s);
    } catch (const StoreError &error) {
        if (sheet)
            sheet->fail(u"The invoice was emailed but could not be saved: "_s + error.message(), u"Save"_s);
        co_return;
    }
    QString note;
    if (Invoice *saved = persistence.invoice.get(); saved && persistence.sync) {
        try {
            co_await persistence.sync->updateInvoice(*saved);
        } catch (...) {
            // Stays pending: the next sync pass writes it.
            note = u"The invoice is saved as sent and will sync when the connection returns."_s;
        }
    }
    if (!sheet)
        co_return;
    sheet->m_isSending = false;
    sheet->m_showSuccess = true;
    sheet->m_successNote = note;
    Q_EMIT sheet->changed();
    Q_EMIT sheet->sendFinished();
}
