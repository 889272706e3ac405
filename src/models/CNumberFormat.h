#pragma once

#include <QString>

/// Numbers as C's printf writes them ("%.1f"): a full stop whatever the locale, no grouping, and
/// a tie rounded as the binary value says (2.25 gives "2.2", where QString::number gives "2.3").
///
///     CNumberFormat::fixed(12.345, 1)  // "12.3"
///     CNumberFormat::hours(1234.56)    // "1234.6h"
namespace CNumberFormat {

/// "%.Nf" of the value; "nan" and "inf" as C writes them.
QString fixed(double value, int places);
/// "%.1fh": hours with one decimal and the letter h.
QString hours(double hours);

} // namespace CNumberFormat
