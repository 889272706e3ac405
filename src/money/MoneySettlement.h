#pragma once

#include "platform/foundation/Decimal.h"

/// When an amount owed is paid: in the currency's minor unit, as people read it. A total kept
/// exact (15.04 h × 85 is 1278.4113…) is settled by payments of what it shows (1278.41): a
/// balance that reads 0.00 is paid. Stored values stay exact; only the comparison rounds.
namespace MoneySettlement {

/// Places of the minor unit every amount shows with (cents; the money rule writes two for all).
inline constexpr int minorUnitPlaces = 2;

/// The amount in whole minor units, ties to even as the invoice screens write it.
inline Decimal inMinorUnits(const Decimal &amount)
{
    return amount.rounded(minorUnitPlaces, RoundingMode::HalfEven);
}

/// Nothing is left to pay of `total` once `paid` is in.
inline bool isSettled(const Decimal &total, const Decimal &paid)
{
    return !(inMinorUnits(total - paid) > Decimal());
}

/// What is still owed: the exact balance, 0 when it shows as 0.00; an overpaid one stays below 0.
inline Decimal outstanding(const Decimal &total, const Decimal &paid)
{
    return inMinorUnits(total - paid).isZero() ? Decimal() : total - paid;
}

} // namespace MoneySettlement
