#pragma once

#include "platform/foundation/Decimal.h"

#include <QString>
#include <QStringView>

#include <optional>

/// The range every stored amount, rate and quantity lies in, the same in both backends: at most 15
/// digits before the point, 28 after it and 38 in all (what Decimal holds). Sums and products of such values
/// stay far inside what Decimal holds, so holding money to it keeps every figure computable.
namespace MoneyRange {

inline constexpr int maxIntegerDigits = 15;
inline constexpr int maxPlaces = Decimal::maxScale;

/// Whether @p value lies in the range.
bool holds(const Decimal &value);
/// Whether the number written in @p text ("12.5", "-3e2") lies in the range, counting its places
/// as written (a value with more places than kept is outside, not rounded in).
bool holds(QStringView text);

/// The number written in @p text (Decimal's plain form) when it lies in the range; nothing otherwise,
/// so an amount past the range reads as no amount, as a malformed one does.
std::optional<Decimal> parse(QStringView text);

/// The message a person reads for an amount outside the range.
QString outOfRangeMessage();

} // namespace MoneyRange
