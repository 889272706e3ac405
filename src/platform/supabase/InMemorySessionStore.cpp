#include "platform/supabase/SessionStore.h"

QCoro::Task<std::optional<QByteArray>> InMemorySessionStore::load(const QString &key)
{
    if (!m_values.contains(key))
        co_return std::nullopt;
    co_return m_values.value(key);
}

QCoro::Task<> InMemorySessionStore::save(const QString &key, const QByteArray &value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<> InMemorySessionStore::remove(const QString &key)
{
    m_values.remove(key);
    co_return;
}
