#pragma once

#include <QDateTime>
#include <QString>

/// "HH:MM:SS" of whole seconds (the fraction dropped, never rounded up); a negative value or one that
/// is not a number shows as zero, and hours run on past 24 and 99 ("100:00:00").
QString formatDurationHMS(double seconds);
/// "HH:MM" of the same whole seconds: the seconds are dropped, not rounded into the minutes.
QString formatDurationHM(double seconds);

/// The process's one-second tick anchor: the time of first use floored to a whole second, then fixed.
/// Every live elapsed-time display schedules its once-a-second refresh from it, so all of them change
/// on the same wall-clock second.
QDateTime timerTickAnchor();
