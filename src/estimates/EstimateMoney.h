#pragma once

#include "platform/foundation/Decimal.h"

#include <QString>

/// Money texts of the estimate screens, in the estimate's own currency.
// SEAM(money rule): re-point to the shared currency table and formatter once they are on main.
namespace EstimateMoney {
/// "$12,480": whole units, half to even, the locale's grouping.
QString wholeUnits(const Decimal &amount, const QString &currency);
/// "$12,500.00": two places.
QString twoPlaces(const Decimal &amount, const QString &currency);
/// "$", "€", "£", else the code itself.
QString symbol(const QString &currency);
} // namespace EstimateMoney
