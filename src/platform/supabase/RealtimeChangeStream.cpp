#include "platform/supabase/RealtimeChangeStream.h"

#include "platform/supabase/NextEmission.h"

QCoro::Task<std::optional<PostgresChange>> RealtimeChangeStream::next()
{
    while (m_pending.empty() && !m_finished)
        co_await NextEmission(this, &RealtimeChangeStream::changeArrived);
    if (m_pending.empty())
        co_return std::nullopt;
    PostgresChange change = std::move(m_pending.front());
    m_pending.pop_front();
    co_return change;
}

void RealtimeChangeStream::push(const PostgresChange &change)
{
    if (m_finished)
        return;
    m_pending.push_back(change);
    Q_EMIT changeArrived();
}

void RealtimeChangeStream::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT changeArrived();
    Q_EMIT finished();
}
