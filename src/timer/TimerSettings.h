#pragma once

#include "platform/foundation/Decimal.h"

#include <QString>

#include <optional>

class Settings;

/// The timer's settings, read afresh at every use so a change in the settings window applies at
/// the next read. A value stored with the wrong type reads as absent and gives the default.
class TimerSettings {
public:
    explicit TimerSettings(const Settings *settings);

    static inline const QString shortEntryDiscardThresholdKey = QStringLiteral("shortEntryDiscardThreshold");
    static inline const QString longTimerThresholdHoursKey = QStringLiteral("longTimerThresholdHours");
    static inline const QString idleThresholdMinutesKey = QStringLiteral("idleThresholdMinutes");
    static inline const QString defaultHourlyRateKey = QStringLiteral("defaultHourlyRate");
    static inline const QString timeRoundingMinutesKey = QStringLiteral("timeRoundingMinutes");
    static inline const QString notificationsEnabledKey = QStringLiteral("notificationsEnabled");
    static inline const QString weekStartDayKey = QStringLiteral("weekStartDay");

    /// Seconds; entries shorter than this are discarded at the stop, and a new entry's first
    /// upload waits this long. 5 by default.
    double shortEntryDiscardThreshold() const;
    /// Whole hours, 2 by default.
    qint64 longTimerThresholdHours() const;
    /// Whole minutes, 5 by default.
    qint64 idleThresholdMinutes() const;
    /// idleThresholdMinutes in seconds; saturates rather than overflowing.
    double idleThresholdSeconds() const;
    /// The rounding step in minutes; a negative value counts as 0 (no rounding).
    qint64 timeRoundingMinutes() const;
    /// The setting as a decimal when it is above 0.
    std::optional<Decimal> defaultHourlyRate() const;
    /// False when never stored.
    bool notificationsEnabled() const;
    /// 1, absent or not an integer: Monday; any other integer: Sunday.
    bool weekStartsOnMonday() const;
    /// Past this a running entry counts as stale: 4 × longTimerThresholdHours, at least 8 hours.
    double staleCapSeconds() const;

private:
    const Settings *m_settings;
};
