#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/Mailbox.h"
#include "money/MoneyText.h"
#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

constexpr qint64 maxPdfBytes = 10 * 1024 * 1024;

HttpResponse mailError(int status, const QString &message)
{
    return jsonReply(status, QJsonObject {{u"error"_s, message}});
}

bool mailAddressValid(const QString &address)
{
    static const QRegularExpression pattern(u"^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"_s);
    return pattern.match(address).hasMatch();
}

/// The invoice a caller may write: its row, or the refusal (404 for an invoice they cannot see,
/// 403 for one they see but may not write; members see no invoices, so they get 404 too).
struct MailInvoice {
    QString id, workspaceId, clientId, number, prefix, status, currency, workspaceName;
    Decimal total;
    QDateTime dueAt;

    /// The total as the client reads it: rounded to cents, with its currency's symbol.
    QString amountText() const
    {
        return MoneyText::format(total, currency, QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

std::variant<MailInvoice, HttpResponse> mailInvoiceFor(
    Database &db, const QJsonObject &body, const QString &userId)
{
    const QUuid id = QUuid::fromString(body.value(u"invoice_id"_s).toString());
    if (id.isNull())
        return mailError(400, u"invoice_id must be an id"_s);
    const SqlRows rows
        = db.query(u"SELECT i.id, i.workspace_id, i.client_id, i.invoice_number, i.invoice_prefix, "
                   u"i.status, i.currency, i.total, i.due_at, w.name FROM invoices i "
                   u"JOIN workspaces w ON w.id = i.workspace_id WHERE i.id = ?"_s,
            {id.toString(QUuid::WithoutBraces).toLower()});
    if (rows.rows.isEmpty())
        return mailError(404, u"Invoice not found"_s);
    const QVariantList &row = rows.rows.first();
    const SqlRows role
        = db.query(u"SELECT role FROM workspace_members WHERE workspace_id = ? AND user_id = ? "
                   u"UNION ALL SELECT 'owner' FROM workspaces WHERE id = ? AND owner_id = ?"_s,
            {row.at(1), userId, row.at(1), userId});
    QSet<QString> roles;
    for (const QVariantList &r : role.rows)
        roles.insert(r.value(0).toString());
    if (roles.isEmpty())
        return mailError(404, u"Invoice not found"_s);
    if (!roles.contains(u"owner"_s) && !roles.contains(u"admin"_s))
        return mailError(403, u"You are not allowed to send this workspace's invoices"_s);
    return MailInvoice {row.at(0).toString(), row.at(1).toString(), row.at(2).toString(),
        row.at(3).toString(), row.at(4).toString(), row.at(5).toString(), row.at(6).toString(),
        row.at(9).toString(), ColumnCodec::storedDecimal(row.at(7)).value_or(Decimal()),
        QDateTime::fromString(row.at(8).toString(), Qt::ISODateWithMs)};
}

/// Sends, in the local mailbox, what the hosted functions would e-mail; nothing leaves the machine.
class InvoiceMail {
public:
    explicit InvoiceMail(const FunctionServices &services)
        : m_services(services)
    {
    }

    void sendInvoice(FunctionCall &call, HttpResponder responder);
    void sendReminder(FunctionCall &call, HttpResponder responder);

private:
    QString nextMessageId() { return u"local-%1"_s.arg(++m_sent); }
    QString keepAttachment(const QString &messageId, const QString &fileName, const QByteArray &pdf) const;

    const FunctionServices &m_services;
    QSet<QString> m_sending;
    int m_sent = 0;
};

QString InvoiceMail::keepAttachment(
    const QString &messageId, const QString &fileName, const QByteArray &pdf) const
{
    const QString dataPath = m_services.settings.dataPath;
    if (dataPath.isEmpty() || dataPath == u":memory:"_s)
        return {};
    // The invoices are the person's: only they read the folder and its files.
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QDir folder(QFileInfo(dataPath).absolutePath() + u"/mail"_s);
    if ((!folder.exists() && !QDir().mkdir(folder.path(), ownerOnly | QFile::ExeOwner))
        || !QFile::setPermissions(folder.path(), ownerOnly | QFile::ExeOwner))
        return {};
    // The file name is the caller's: only its last part, and only plain characters of it.
    QString safe = QFileInfo(fileName).fileName();
    safe.replace(QRegularExpression(u"[^A-Za-z0-9._-]"_s), u"_"_s);
    QFile file(folder.filePath(messageId + u'-' + (safe.isEmpty() ? u"invoice.pdf"_s : safe)));
    if (!file.open(QIODevice::WriteOnly, ownerOnly) || !file.setPermissions(ownerOnly)
        || file.write(pdf) != pdf.size())
        return {};
    return file.fileName();
}

void InvoiceMail::sendInvoice(FunctionCall &call, HttpResponder responder)
{
    if (!call.context.isUser())
        return responder.send(mailError(401, u"Not authenticated"_s));
    const QJsonObject body = call.body.toObject();
    auto found = mailInvoiceFor(call.db, body, call.context.userId);
    if (auto *refusal = std::get_if<HttpResponse>(&found))
        return responder.send(*refusal);
    const MailInvoice invoice = std::get<MailInvoice>(found);
    const QString recipient = body.value(u"recipient_email"_s).toString().trimmed();
    if (!mailAddressValid(recipient))
        return responder.send(mailError(400, u"A valid recipient_email is required"_s));
    QString fileName;
    QByteArray pdf;
    if (body.contains(u"pdf_attachment"_s)) {
        const QJsonObject attachment = body.value(u"pdf_attachment"_s).toObject();
        fileName = attachment.value(u"filename"_s).toString();
        const auto decoded
            = QByteArray::fromBase64Encoding(attachment.value(u"content_base64"_s).toString().toLatin1(),
                QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || !decoded.decoded.startsWith("%PDF-") || decoded.decoded.size() > maxPdfBytes)
            return responder.send(mailError(400, u"pdf_attachment must be a PDF under 10 MB in Base64"_s));
        pdf = decoded.decoded;
    }
    if (m_sending.contains(invoice.id))
        return responder.send(mailError(409, u"An email is already being sent for this invoice."_s));
    m_sending.insert(invoice.id);
    const QString messageId = nextMessageId();
    MailMessage message;
    message.to = recipient;
    message.subject = u"Invoice %1%2 from %3"_s.arg(invoice.prefix, invoice.number, invoice.workspaceName);
    message.body = u"Please find invoice %1%2 for %3 attached."_s.arg(
        invoice.prefix, invoice.number, invoice.amountText());
    message.attachmentName = fileName;
    message.attachment = pdf;
    message.attachmentPath = pdf.isEmpty() ? QString() : keepAttachment(messageId, fileName, pdf);
    // Handing over takes a moment, as a mail service does; a second send meanwhile is refused.
    QTimer::singleShot(m_services.settings.invoiceMailDelayMs,
        [this, message, messageId, id = invoice.id, responder]() mutable {
            m_sending.remove(id);
            if (m_services.mailbox)
                m_services.mailbox->deliver(message);
            responder.send(jsonReply(200, QJsonObject {{u"success"_s, true}, {u"message_id"_s, messageId}}));
        });
}

void InvoiceMail::sendReminder(FunctionCall &call, HttpResponder responder)
{
    if (!call.context.isUser())
        return responder.send(mailError(401, u"Not authenticated"_s));
    const QJsonObject body = call.body.toObject();
    auto found = mailInvoiceFor(call.db, body, call.context.userId);
    if (auto *refusal = std::get_if<HttpResponse>(&found))
        return responder.send(*refusal);
    const MailInvoice invoice = std::get<MailInvoice>(found);
    if (invoice.status == u"paid"_s)
        return responder.send(mailError(422, u"This invoice is already paid."_s));
    QString recipient = body.value(u"recipient_email"_s).toString().trimmed();
    if (recipient.isEmpty()) {
        const SqlRows client = call.db.query(u"SELECT email FROM clients WHERE id = ?"_s, {invoice.clientId});
        recipient = client.rows.isEmpty() ? QString() : client.rows.first().value(0).toString().trimmed();
        if (recipient.isEmpty())
            return responder.send(mailError(422, u"This client has no email on file."_s));
    }
    if (!mailAddressValid(recipient))
        return responder.send(mailError(400, u"A valid recipient_email is required"_s));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 daysPastDue
        = invoice.dueAt.isValid() && invoice.dueAt < now ? invoice.dueAt.secsTo(now) / 86400 : 0;
    const QString messageId = nextMessageId();
    call.db.query(u"INSERT INTO invoice_reminders (invoice_id, workspace_id, client_id, sent_by_user_id, "
                  u"recipient_email, message_id, days_past_due) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
        {invoice.id, invoice.workspaceId, invoice.clientId, call.context.userId, recipient, messageId,
            daysPastDue});
    MailMessage message;
    message.to = recipient;
    message.subject
        = u"Reminder: invoice %1%2 from %3"_s.arg(invoice.prefix, invoice.number, invoice.workspaceName);
    message.body = daysPastDue > 0 ? u"Invoice %1%2 for %3 is %4 days past due."_s.arg(
                       invoice.prefix, invoice.number, invoice.amountText(), QString::number(daysPastDue))
                                   : u"Invoice %1%2 for %3 is awaiting payment."_s.arg(
                                       invoice.prefix, invoice.number, invoice.amountText());
    if (m_services.mailbox)
        m_services.mailbox->deliver(message);
    responder.send(jsonReply(200,
        QJsonObject {{u"success"_s, true}, {u"message_id"_s, messageId}, {u"recipient_email"_s, recipient}}));
}

} // namespace

// "send-invoice" and "send-invoice-reminder": what the hosted functions e-mail goes to the local
// mailbox (printed by the backend), with the invoice's PDF kept in the data folder.
void registerInvoiceMailFunctions(FunctionRegistry &registry)
{
    auto mail = registry.keep(std::make_shared<InvoiceMail>(registry.services()));
    registry.add(u"send-invoice"_s, [mail](FunctionCall &call, HttpResponder responder) {
        mail->sendInvoice(call, std::move(responder));
    });
    registry.add(u"send-invoice-reminder"_s, [mail](FunctionCall &call, HttpResponder responder) {
        mail->sendReminder(call, std::move(responder));
    });
}

} // namespace localbackend
