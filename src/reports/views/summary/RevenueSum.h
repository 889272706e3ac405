#pragma once

#include "platform/foundation/Decimal.h"

#include <optional>

/// Rate × hours summed exactly: each duration is taken in whole microseconds (an integer, no text
/// on the way) and the sum is divided by 3 600 000 000 once, at the end.
///
///     RevenueSum sum;
///     sum.add(rate, entry.effectiveDuration(now));
///     Decimal revenue = sum.total();
class RevenueSum {
public:
    void add(const Decimal &hourlyRate, double seconds);
    /// Adds nothing without a rate.
    void add(const std::optional<Decimal> &hourlyRate, double seconds)
    {
        if (hourlyRate)
            add(*hourlyRate, seconds);
    }
    Decimal total() const;

private:
    Decimal m_rateMicroseconds;
};
