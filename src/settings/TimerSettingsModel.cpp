#include "settings/TimerSettingsModel.h"

#include "backend/AuthController.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Settings.h"
#include "settings/SettingsEnvironment.h"
#include "sync/preferences/UserPreferencesState.h"
#include "sync/preferences/UserPreferencesSyncService.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using Values = UserPreferenceValues;

namespace {

int storedWholeNumber(const Settings *settings, const QString &key, int fallback)
{
    return settings ? int(settings->integer(key).value_or(fallback)) : fallback;
}

} // namespace

void TimerSettingsModel::wire()
{
    Settings *settings = this->settings();
    settings->watch(idleThresholdKey, this, [this] { Q_EMIT idleMinutesChanged(); });
    settings->watch(discardThresholdKey, this, [this] { Q_EMIT discardSecondsChanged(); });
    settings->watch(notificationsKey, this, [this] { Q_EMIT notificationsEnabledChanged(); });
    settings->watch(longTimerKey, this, [this] { Q_EMIT longTimerHoursChanged(); });
    settings->watch(Values::timeRoundingMinutesKey, this, [this] {
        Q_EMIT roundingMinutesChanged();
        // A step stored by someone else (a fetch) is sent back once, as every change of it is.
        if (isShown() && !m_writingRounding)
            pushRounding(roundingMinutes());
    });
    if (AuthController *auth = environment()->services().auth) {
        connect(auth, &AuthController::authStateChanged, this,
            [this, previous = environment()->signedInUserId()]() mutable {
                const std::optional<QUuid> user = environment()->signedInUserId();
                if (user == previous)
                    return;
                previous = user;
                if (isShown())
                    fetchPreferences();
            });
    }
}

void TimerSettingsModel::appeared()
{
    setRoundingEnabledValue(roundingMinutes() > 0);
    fetchPreferences();
}

void TimerSettingsModel::fetchPreferences()
{
    BackgroundTask::start(this,
        [user = environment()->signedInUserId()](
            QPointer<TimerSettingsModel> self, CancellationToken) -> QCoro::Task<> {
            if (!self || !self->environment() || !self->environment()->services().preferences)
                co_return;
            try {
                co_await self->environment()->services().preferences->fetchPreferences(user);
            } catch (const UserPreferencesSyncError &) {
                // Signed out, offline or refused: the stored step stands.
            }
            if (self)
                self->setRoundingEnabledValue(self->roundingMinutes() > 0);
        });
}

void TimerSettingsModel::pushRounding(int minutes)
{
    UserPreferencesSyncService *preferences = environment()->services().preferences;
    const std::optional<QUuid> user = environment()->signedInUserId();
    if (!preferences || !user)
        return;
    // Not tied to the tab: a change is sent even when the window closes meanwhile.
    BackgroundTask::start(preferences,
        [user, minutes](QPointer<UserPreferencesSyncService> sync, CancellationToken) -> QCoro::Task<> {
            if (sync)
                co_await sync->updateRoundingMinutes(minutes, user);
        });
}

int TimerSettingsModel::idleMinutes() const
{
    return storedWholeNumber(settings(), idleThresholdKey, 5);
}

void TimerSettingsModel::setIdleMinutes(int minutes)
{
    settings()->setValue(idleThresholdKey, qint64(std::clamp(minutes, 1, 60)));
}

int TimerSettingsModel::discardSeconds() const
{
    return storedWholeNumber(settings(), discardThresholdKey, 5);
}

void TimerSettingsModel::setDiscardSeconds(int seconds)
{
    settings()->setValue(discardThresholdKey, qint64(std::clamp(seconds, 1, 30)));
}

void TimerSettingsModel::setRoundingEnabled(bool enabled)
{
    setRoundingEnabledValue(enabled);
    if (enabled && roundingMinutes() == 0)
        setRoundingMinutes(5);
    else if (!enabled)
        setRoundingMinutes(0);
}

void TimerSettingsModel::setRoundingEnabledValue(bool enabled)
{
    if (m_roundingEnabled == enabled)
        return;
    m_roundingEnabled = enabled;
    Q_EMIT roundingEnabledChanged();
}

int TimerSettingsModel::roundingMinutes() const
{
    return storedWholeNumber(settings(), Values::timeRoundingMinutesKey, 0);
}

void TimerSettingsModel::setRoundingMinutes(int minutes)
{
    const int step = Values::normalizedRoundingMinutes(minutes);
    Settings *settings = this->settings();
    if (settings->integer(Values::timeRoundingMinutesKey) == step)
        return;
    m_writingRounding = true;
    const std::optional<QUuid> user = environment()->signedInUserId();
    UserPreferencesSyncService *preferences = environment()->services().preferences;
    if (user && preferences) {
        // The sync stores the step as the person's change, then sends it.
        BackgroundTask::start(preferences,
            [user, step](QPointer<UserPreferencesSyncService> sync, CancellationToken) -> QCoro::Task<> {
                if (sync)
                    co_await sync->updateRoundingMinutes(step, user);
            });
    } else {
        settings->setValue(Values::timeRoundingMinutesKey, qint64(step));
    }
    m_writingRounding = false;
}

QStringList TimerSettingsModel::roundingChoices() const
{
    QStringList choices;
    for (const int step : roundingSteps)
        choices.append(u"%1 min"_s.arg(step));
    return choices;
}

int TimerSettingsModel::roundingIndex() const
{
    const int stored = roundingMinutes();
    const auto found = std::find(std::begin(roundingSteps), std::end(roundingSteps), stored);
    return found == std::end(roundingSteps) ? -1 : int(found - std::begin(roundingSteps));
}

void TimerSettingsModel::chooseRounding(int index)
{
    if (index >= 0 && index < int(std::size(roundingSteps)))
        setRoundingMinutes(roundingSteps[index]);
}

bool TimerSettingsModel::notificationsEnabled() const
{
    return settings() && settings()->boolean(notificationsKey).value_or(false);
}

void TimerSettingsModel::setNotificationsEnabled(bool enabled)
{
    settings()->setValue(notificationsKey, enabled);
}

int TimerSettingsModel::longTimerHours() const
{
    return storedWholeNumber(settings(), longTimerKey, 2);
}

void TimerSettingsModel::setLongTimerHours(int hours)
{
    settings()->setValue(longTimerKey, qint64(std::clamp(hours, 1, 8)));
}
