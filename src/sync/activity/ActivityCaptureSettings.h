#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class Settings;

/// The settings of activity capture, read afresh on every call with the defaults the settings
/// screens show.
class ActivityCaptureSettings {
public:
    static constexpr QStringView enabledKey = u"activityContextEnabled";
    static constexpr QStringView windowTitlesKey = u"activityCaptureWindowTitles";
    static constexpr QStringView excludedAppsKey = u"activityExcludedApps";
    static constexpr QStringView retentionDaysKey = u"activityRetentionDays";
    static constexpr QStringView localOnlyKey = u"activityLocalOnlyMode";
    static constexpr QStringView shareSummariesKey = u"activityShareSummaries";
    static constexpr QStringView weekStartDayKey = u"weekStartDay";
    static constexpr qint64 defaultRetentionDays = 30;
    static constexpr qint64 maximumRetentionDays = 180;

    explicit ActivityCaptureSettings(const Settings *settings)
        : m_settings(settings)
    {
    }

    /// The desktop ids kept out of capture when the person never chose: settings, keyring and
    /// password managers.
    static QStringList defaultExcludedApps();

    bool captureEnabled() const;
    bool captureWindowTitles() const;
    /// The person's exclusions, lower-cased and trimmed, one per line of the setting.
    QSet<QString> excludedApps() const;
    /// Days of captured activity kept: 30 when absent or below 1, at most 180.
    qint64 retentionDays() const;
    /// Raw activity stays on this computer; on unless the person turned it off.
    bool localOnly() const;
    bool shareSummaries() const;
    /// Qt::Monday unless the setting is an integer other than 1, which means Sunday.
    Qt::DayOfWeek firstDayOfWeek() const;

private:
    const Settings *m_settings;
};
