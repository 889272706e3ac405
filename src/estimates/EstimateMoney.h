#pragma once

#include "platform/foundation/Decimal.h"

#include <QString>

/// Money texts of the estimate screens, in the estimate's own currency, by the money rule's one
/// symbol table.
namespace EstimateMoney {
/// "$12,480": whole units, half to even, the locale's grouping.
QString wholeUnits(const Decimal &amount, const QString &currency);
/// "$12,500.00": two places.
QString twoPlaces(const Decimal &amount, const QString &currency);
} // namespace EstimateMoney
