#include "settings/PrivacyAutomationSettingsModel.h"

#include "platform/foundation/Settings.h"
#include "platform/frontmost/FrontmostWindowLayer.h"
#include "settings/SettingsEnvironment.h"
#include "sync/activity/ActivityCaptureSettings.h"

using namespace Qt::StringLiterals;

void PrivacyAutomationSettingsModel::wire()
{
    Settings *settings = this->settings();
    for (const QStringView key : {ActivityCaptureSettings::enabledKey,
             ActivityCaptureSettings::windowTitlesKey, ActivityCaptureSettings::localOnlyKey,
             ActivityCaptureSettings::shareSummariesKey, ActivityCaptureSettings::retentionDaysKey})
        settings->watch(key.toString(), this, [this] { Q_EMIT valuesChanged(); });
}

bool PrivacyAutomationSettingsModel::captureEnabled() const
{
    return ActivityCaptureSettings(settings()).captureEnabled();
}

void PrivacyAutomationSettingsModel::setCaptureEnabled(bool enabled)
{
    settings()->setValue(ActivityCaptureSettings::enabledKey.toString(), enabled);
}

bool PrivacyAutomationSettingsModel::captureWindowTitles() const
{
    return ActivityCaptureSettings(settings()).captureWindowTitles();
}

void PrivacyAutomationSettingsModel::setCaptureWindowTitles(bool enabled)
{
    settings()->setValue(ActivityCaptureSettings::windowTitlesKey.toString(), enabled);
}

bool PrivacyAutomationSettingsModel::localOnly() const
{
    return ActivityCaptureSettings(settings()).localOnly();
}

void PrivacyAutomationSettingsModel::setLocalOnly(bool enabled)
{
    // Sharing keeps its stored value; the tab only greys it out.
    settings()->setValue(ActivityCaptureSettings::localOnlyKey.toString(), enabled);
}

bool PrivacyAutomationSettingsModel::shareSummaries() const
{
    return ActivityCaptureSettings(settings()).shareSummaries();
}

void PrivacyAutomationSettingsModel::setShareSummaries(bool enabled)
{
    settings()->setValue(ActivityCaptureSettings::shareSummariesKey.toString(), enabled);
}

int PrivacyAutomationSettingsModel::retentionDays() const
{
    return int(ActivityCaptureSettings(settings()).retentionDays());
}

void PrivacyAutomationSettingsModel::setRetentionDays(int days)
{
    settings()->setValue(ActivityCaptureSettings::retentionDaysKey.toString(),
        qint64(std::clamp(days, minimumRetentionDays, maximumRetentionDays)));
}

QString PrivacyAutomationSettingsModel::unavailableText() const
{
    const FrontmostWindowLayer *layer = environment() ? environment()->services().frontmost : nullptr;
    if (!layer)
        return {};
    const FrontmostAvailability availability = layer->availability();
    if (availability.available)
        return {};
    if (availability.reason.contains(u"Wayland"_s))
        return waylandText;
    return u"App capture needs an X11 desktop session. Velto cannot see the active window here (%1) and "
           "records no app activity."_s.arg(availability.reason);
}
