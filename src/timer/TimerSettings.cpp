#include "timer/TimerSettings.h"

#include "platform/foundation/Settings.h"

#include <QJsonValue>

#include <algorithm>
#include <limits>

namespace {

// Far beyond any real setting, yet small enough that hours × 3600 stays exact in a double.
constexpr qint64 largestHours = qint64(1) << 40;

} // namespace

TimerSettings::TimerSettings(const Settings *settings)
    : m_settings(settings)
{
}

double TimerSettings::shortEntryDiscardThreshold() const
{
    return double(m_settings->integer(shortEntryDiscardThresholdKey).value_or(5));
}

qint64 TimerSettings::longTimerThresholdHours() const
{
    return m_settings->integer(longTimerThresholdHoursKey).value_or(2);
}

qint64 TimerSettings::idleThresholdMinutes() const
{
    return m_settings->integer(idleThresholdMinutesKey).value_or(5);
}

double TimerSettings::idleThresholdSeconds() const
{
    qint64 seconds = 0;
    if (qMulOverflow(idleThresholdMinutes(), qint64(60), &seconds))
        return idleThresholdMinutes() < 0 ? double(std::numeric_limits<qint64>::min())
                                          : double(std::numeric_limits<qint64>::max());
    return double(seconds);
}

qint64 TimerSettings::timeRoundingMinutes() const
{
    return std::max<qint64>(0, m_settings->integer(timeRoundingMinutesKey).value_or(0));
}

std::optional<Decimal> TimerSettings::defaultHourlyRate() const
{
    const double rate = m_settings->real(defaultHourlyRateKey).value_or(0);
    if (!(rate > 0))
        return std::nullopt;
    return Decimal::fromJson(QJsonValue(rate));
}

bool TimerSettings::notificationsEnabled() const
{
    return m_settings->boolean(notificationsEnabledKey).value_or(false);
}

bool TimerSettings::weekStartsOnMonday() const
{
    return m_settings->integer(weekStartDayKey).value_or(1) == 1;
}

double TimerSettings::staleCapSeconds() const
{
    const qint64 base = std::clamp<qint64>(longTimerThresholdHours(), 0, largestHours);
    return double(std::max<qint64>(4 * base, 8)) * 3600.0;
}
