#pragma once

#include <QtGlobal>

/// The finalised length of a stopped entry.
namespace TimerRounding {
/// `rawSeconds` (0 when negative) rounded up to the next whole multiple of `stepMinutes`; an exact
/// multiple and 0 stay; a step of 0 or less leaves the length as it is.
double finalizedDuration(double rawSeconds, qint64 stepMinutes);
} // namespace TimerRounding
