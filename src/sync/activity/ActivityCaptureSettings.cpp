#include "sync/activity/ActivityCaptureSettings.h"

#include "models/DateRangePreset.h"
#include "platform/foundation/Settings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QStringList ActivityCaptureSettings::defaultExcludedApps()
{
    return {u"org.gnome.Settings"_s, u"gnome-control-center"_s, u"systemsettings"_s,
        u"org.kde.systemsettings"_s, u"org.gnome.seahorse.Application"_s, u"org.kde.kwalletmanager5"_s,
        u"org.keepassxc.KeePassXC"_s, u"bitwarden"_s, u"1password"_s};
}

bool ActivityCaptureSettings::captureEnabled() const
{
    return m_settings && m_settings->boolean(enabledKey.toString()).value_or(false);
}

bool ActivityCaptureSettings::captureWindowTitles() const
{
    return !m_settings || m_settings->boolean(windowTitlesKey.toString()).value_or(true);
}

QSet<QString> ActivityCaptureSettings::excludedApps() const
{
    QStringList lines = defaultExcludedApps();
    if (m_settings && m_settings->contains(excludedAppsKey.toString()))
        lines = m_settings->text(excludedAppsKey.toString()).value_or(QString()).split(u'\n');
    QSet<QString> excluded;
    for (const QString &line : std::as_const(lines)) {
        const QString id = line.trimmed().toLower();
        if (!id.isEmpty())
            excluded.insert(id);
    }
    return excluded;
}

qint64 ActivityCaptureSettings::retentionDays() const
{
    const qint64 days = m_settings ? m_settings->integer(retentionDaysKey.toString()).value_or(0) : 0;
    if (days < 1)
        return defaultRetentionDays;
    return std::min(days, maximumRetentionDays);
}

bool ActivityCaptureSettings::localOnly() const
{
    return !m_settings || m_settings->boolean(localOnlyKey.toString()).value_or(true);
}

bool ActivityCaptureSettings::shareSummaries() const
{
    return m_settings && m_settings->boolean(shareSummariesKey.toString()).value_or(false);
}

Qt::DayOfWeek ActivityCaptureSettings::firstDayOfWeek() const
{
    return ::firstDayOfWeek(m_settings ? m_settings->integer(weekStartDayKey.toString()) : std::nullopt);
}
