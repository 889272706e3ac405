#include "sync/invoices/InvoiceReminderLogService.h"

#include "platform/supabase/SupabaseClient.h"
#include "sync/RemoteJson.h"

using namespace Qt::StringLiterals;

namespace {

QList<InvoiceReminderLogService::ReminderEntry> reminderEntries(const QJsonArray &rows)
{
    return RemoteRowReader::rows<InvoiceReminderLogService::ReminderEntry>(rows);
}

} // namespace

InvoiceReminderLogService::ReminderEntry InvoiceReminderLogService::ReminderEntry::fromJson(
    const QJsonValue &json)
{
    const RemoteRowReader row(json);
    ReminderEntry entry;
    entry.id = row.uuid(u"id"_s);
    entry.invoiceId = row.uuid(u"invoice_id"_s);
    entry.workspaceId = row.uuid(u"workspace_id"_s);
    entry.clientId = row.optionalUuid(u"client_id"_s);
    entry.sentAt = row.timestamp(u"sent_at"_s);
    entry.sentByUserId = row.optionalUuid(u"sent_by_user_id"_s);
    entry.recipientEmail = row.text(u"recipient_email"_s);
    entry.messageId = row.optionalText(u"message_id"_s);
    entry.daysPastDue = row.integer(u"days_past_due"_s);
    return entry;
}

InvoiceReminderLogService::InvoiceReminderLogService(SupabaseClient &client)
    : m_client(client)
{
}

QCoro::Task<QList<InvoiceReminderLogService::ReminderEntry>>
InvoiceReminderLogService::fetchRemindersForClient(QUuid clientId, int limit)
{
    co_return reminderEntries(
        co_await m_client.from(u"invoice_reminders"_s)
            .select(u"*"_s)
            .eq(u"client_id"_s, clientId)
            .order(u"sent_at"_s, PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
            .limit(limit)
            .executeArray());
}

QCoro::Task<QList<InvoiceReminderLogService::ReminderEntry>>
InvoiceReminderLogService::fetchRemindersForInvoice(QUuid invoiceId, int limit)
{
    co_return reminderEntries(
        co_await m_client.from(u"invoice_reminders"_s)
            .select(u"*"_s)
            .eq(u"invoice_id"_s, invoiceId)
            .order(u"sent_at"_s, PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
            .limit(limit)
            .executeArray());
}

QCoro::Task<QList<InvoiceReminderLogService::ReminderEntry>>
InvoiceReminderLogService::fetchRemindersForInvoices(QList<QUuid> invoiceIds, int limit)
{
    if (invoiceIds.isEmpty())
        co_return {};
    QList<PostgrestValue> ids;
    for (const QUuid &id : invoiceIds)
        ids.append(PostgrestValue(id));
    co_return reminderEntries(
        co_await m_client.from(u"invoice_reminders"_s)
            .select(u"*"_s)
            .in(u"invoice_id"_s, ids)
            .order(u"sent_at"_s, PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
            .limit(limit)
            .executeArray());
}
