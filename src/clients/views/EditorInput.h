#pragma once

#include "platform/foundation/Decimal.h"

#include <QString>

#include <exception>
#include <optional>

/// How the editors read and show what people type.
namespace EditorInput {

/// Without spaces (every Unicode space separator) and tabs at either end; line breaks stay.
QString trimmed(const QString &text);

/// A typed rate: empty clears it, a plain decimal number ("." separator, optional sign, no
/// grouping, no exponent) sets it, anything else does not read.
struct RateReading {
    bool readable = true;
    std::optional<Decimal> rate;
};
RateReading readRate(const QString &text);
/// The rate as plain decimal text, or the empty text without one.
QString rateText(const std::optional<Decimal> &rate);
/// Shown under a rate field whose text does not read.
QString rateErrorMessage();

/// Typed estimated hours: empty clears them; otherwise a finite number of 0 or more in the
/// POSIX number syntax, or the message that refuses the text.
struct HoursReading {
    std::optional<double> hours;
    std::optional<QString> error;
};
HoursReading readHours(const QString &text);
/// Shortest text that reads back as the same number, whole numbers with ".0" (8 → "8.0").
QString hoursText(const std::optional<double> &hours);

/// The user-facing text of a failed save: a sync error's message, a store error's own text.
QString describe(const std::exception_ptr &error);

} // namespace EditorInput
