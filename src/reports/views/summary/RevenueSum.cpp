#include "reports/views/summary/RevenueSum.h"

#include <cmath>

void RevenueSum::add(const Decimal &hourlyRate, double seconds)
{
    if (!(seconds > 0) || !std::isfinite(seconds))
        return;
    m_rateMicroseconds += hourlyRate * Decimal(qint64(std::llround(seconds * 1e6)));
}

Decimal RevenueSum::total() const
{
    return m_rateMicroseconds / Decimal(qint64(3'600'000'000));
}
