#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class SupabaseClient;

/// Reads the log of payment reminders the backend sent (`invoice_reminders`), newest first. Each
/// caller makes one for a load; it keeps nothing. Failures are the backend client's, unchanged.
class InvoiceReminderLogService {
public:
    /// One reminder e-mail.
    struct ReminderEntry {
        QUuid id;
        QUuid invoiceId;
        QUuid workspaceId;
        std::optional<QUuid> clientId;
        QDateTime sentAt;
        std::optional<QUuid> sentByUserId;
        QString recipientEmail;
        std::optional<QString> messageId;
        qint64 daysPastDue = 0;

        /// Throws RemoteDecodingError.
        static ReminderEntry fromJson(const QJsonValue &json);
        bool operator==(const ReminderEntry &) const = default;
    };

    explicit InvoiceReminderLogService(SupabaseClient &client);

    QCoro::Task<QList<ReminderEntry>> fetchRemindersForClient(QUuid clientId, int limit);
    QCoro::Task<QList<ReminderEntry>> fetchRemindersForInvoice(QUuid invoiceId, int limit);
    /// The limit applies to the whole answer; no request for an empty list.
    QCoro::Task<QList<ReminderEntry>> fetchRemindersForInvoices(QList<QUuid> invoiceIds, int limit);

private:
    SupabaseClient &m_client;
};
