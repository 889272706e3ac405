#include "localbackend/RateLimiter.h"

namespace localbackend {

RateLimiter::RateLimiter(int perSecond, int burst)
    : m_perSecond(perSecond)
    , m_burst(burst)
{
    m_clock.start();
}

bool RateLimiter::allow(const QString &client)
{
    const qint64 now = m_clock.elapsed();
    auto it = m_buckets.find(client);
    if (it == m_buckets.end())
        it = m_buckets.insert(client, Bucket {m_burst, now});
    it->tokens = qMin(m_burst, it->tokens + (now - it->lastMs) * m_perSecond / 1000.0);
    it->lastMs = now;
    if (it->tokens < 1.0)
        return false;
    it->tokens -= 1.0;
    return true;
}

} // namespace localbackend
