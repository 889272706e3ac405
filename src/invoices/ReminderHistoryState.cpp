#include "invoices/ReminderHistoryState.h"

#include "platform/supabase/SupabaseError.h"

using namespace Qt::StringLiterals;

QString ReminderHistoryState::noneSentText()
{
    return u"No customer notifications sent yet."_s;
}

void ReminderHistoryState::answered(const QList<QUuid> &invoiceIds)
{
    m_answered = QSet<QUuid>(invoiceIds.cbegin(), invoiceIds.cend());
    m_unreadText.clear();
}

void ReminderHistoryState::failed(const std::exception_ptr &error)
{
    bool unreachable = false;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const SupabaseError &failure) {
        unreachable = failure.kind() == SupabaseError::Kind::Network
            || failure.kind() == SupabaseError::Kind::Timeout;
    } catch (...) {
    }
    m_unreadText = unreachable ? u"Customer notifications can’t be read while offline."_s
                               : u"Customer notifications can’t be read right now."_s;
}

void ReminderHistoryState::clear()
{
    m_answered.clear();
    m_unreadText.clear();
}

QString ReminderHistoryState::emptyText(const std::optional<QUuid> &invoiceId) const
{
    if (!invoiceId || m_answered.contains(*invoiceId) || m_unreadText.isEmpty())
        return noneSentText();
    return m_unreadText;
}
