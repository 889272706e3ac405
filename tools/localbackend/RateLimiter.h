#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

namespace localbackend {

/// A token bucket per client address.
class RateLimiter {
public:
    RateLimiter(int perSecond, int burst);
    bool allow(const QString &client);

private:
    struct Bucket {
        double tokens = 0;
        qint64 lastMs = 0;
    };
    double m_perSecond;
    double m_burst;
    QElapsedTimer m_clock;
    QHash<QString, Bucket> m_buckets;
};

} // namespace localbackend
