#include "ai/views/settings/AISettingsTabModel.h"

#include "ai/AIReportNotificationCenter.h"
#include "ai/AIReportPreferences.h"
#include "ai/views/sheet/ReportGenerationSheetModel.h"
#include "platform/foundation/Settings.h"
#include "settings/SettingsTabs.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

void AISettingsTabModel::addTab(SettingsTabs &tabs, const QUrl &page)
{
    tabs.add({7, tabTitle, u"sparkle"_s, page, {}});
}

void AISettingsTabModel::wire() { }

void AISettingsTabModel::appeared()
{
    // Another window may have changed a key since the tab was last shown.
    Q_EMIT valuesChanged();
}

bool AISettingsTabModel::flag(const QString &key, bool fallback) const
{
    return settings() ? settings()->boolean(key).value_or(fallback) : fallback;
}

void AISettingsTabModel::setFlag(const QString &key, bool on)
{
    if (!settings() || flag(key, !on) == on)
        return;
    settings()->setValue(key, on);
    Q_EMIT valuesChanged();
}

QString AISettingsTabModel::text(const QString &key, const QString &fallback) const
{
    return settings() ? settings()->text(key).value_or(fallback) : fallback;
}

void AISettingsTabModel::setText(const QString &key, const QString &value)
{
    if (!settings() || (settings()->text(key) == value))
        return;
    settings()->setValue(key, value);
    Q_EMIT valuesChanged();
}

int AISettingsTabModel::number(const QString &key, int fallback) const
{
    return settings() ? int(settings()->integer(key).value_or(fallback)) : fallback;
}

QVariantList AISettingsTabModel::detailLevels() const
{
    QVariantList levels;
    for (const AIReportDetailLevel level : AIReportPreferences::allDetailLevels())
        levels.append(QVariantMap {{u"title"_s, AIReportPreferences::label(level)},
            {u"caption"_s, AIReportPreferences::caption(level)}});
    return levels;
}

int AISettingsTabModel::detailLevelIndex() const
{
    const auto level
        = AIReportPreferences::detailLevelFromRaw(text(AIReportPreferences::detailLevelKey, u"standard"_s));
    return level ? int(AIReportPreferences::allDetailLevels().indexOf(*level)) : -1;
}

void AISettingsTabModel::chooseDetailLevel(int index)
{
    const QList<AIReportDetailLevel> levels = AIReportPreferences::allDetailLevels();
    if (index >= 0 && index < levels.size())
        setText(AIReportPreferences::detailLevelKey, AIReportPreferences::rawValue(levels[index]));
}

bool AISettingsTabModel::privacyMode() const
{
    return flag(ReportGenerationSheetModel::defaultPrivacyModeKey, false);
}

void AISettingsTabModel::setPrivacyMode(bool on)
{
    setFlag(ReportGenerationSheetModel::defaultPrivacyModeKey, on);
}

bool AISettingsTabModel::deepAnalysis() const
{
    return flag(ReportGenerationSheetModel::defaultDeepAnalysisKey, false);
}

void AISettingsTabModel::setDeepAnalysis(bool on)
{
    setFlag(ReportGenerationSheetModel::defaultDeepAnalysisKey, on);
}

bool AISettingsTabModel::hideFinancials() const
{
    return flag(ReportGenerationSheetModel::defaultHideFinancialsKey, false);
}

void AISettingsTabModel::setHideFinancials(bool on)
{
    setFlag(ReportGenerationSheetModel::defaultHideFinancialsKey, on);
}

QStringList AISettingsTabModel::exportFormats() const
{
    QStringList titles;
    for (const AIReportExportPreference format : AIReportPreferences::allExportPreferences())
        titles.append(AIReportPreferences::label(format));
    return titles;
}

int AISettingsTabModel::exportFormatIndex() const
{
    const auto format
        = AIReportPreferences::exportPreferenceFromRaw(text(AIReportPreferences::exportFormatKey, u"pdf"_s));
    return format ? int(AIReportPreferences::allExportPreferences().indexOf(*format)) : -1;
}

void AISettingsTabModel::chooseExportFormat(int index)
{
    const QList<AIReportExportPreference> formats = AIReportPreferences::allExportPreferences();
    if (index >= 0 && index < formats.size())
        setText(AIReportPreferences::exportFormatKey, AIReportPreferences::rawValue(formats[index]));
}

QStringList AISettingsTabModel::schedules() const
{
    QStringList titles;
    for (const AIAutoReportSchedule schedule : AIReportPreferences::allAutoReportSchedules())
        titles.append(AIReportPreferences::label(schedule));
    return titles;
}

int AISettingsTabModel::scheduleIndex() const
{
    const auto schedule = AIReportPreferences::autoReportScheduleFromRaw(
        text(AIReportPreferences::autoReportScheduleKey, u"none"_s));
    return schedule ? int(AIReportPreferences::allAutoReportSchedules().indexOf(*schedule)) : -1;
}

void AISettingsTabModel::chooseSchedule(int index)
{
    const QList<AIAutoReportSchedule> schedules = AIReportPreferences::allAutoReportSchedules();
    if (index >= 0 && index < schedules.size())
        setText(AIReportPreferences::autoReportScheduleKey, AIReportPreferences::rawValue(schedules[index]));
}

bool AISettingsTabModel::showScheduleDetails() const
{
    return text(AIReportPreferences::autoReportScheduleKey, u"none"_s) != u"none"_s;
}

bool AISettingsTabModel::showDayPicker() const
{
    return text(AIReportPreferences::autoReportScheduleKey, u"none"_s) == u"weekly"_s;
}

void AISettingsTabModel::setLocale(const QLocale &locale)
{
    m_locale = locale;
    Q_EMIT valuesChanged();
}

QList<int> AISettingsTabModel::dayValues() const
{
    // Stored 1 is Sunday, 7 Saturday, whatever the locale; only the order shown follows it.
    const int first = m_locale.firstDayOfWeek() % 7 + 1;
    QList<int> values;
    for (int i = 0; i < 7; ++i)
        values.append((first - 1 + i) % 7 + 1);
    return values;
}

QStringList AISettingsTabModel::dayTitles() const
{
    QStringList titles;
    for (const int day : dayValues())
        titles.append(m_locale.standaloneDayName(day == 1 ? 7 : day - 1, QLocale::LongFormat));
    return titles;
}

int AISettingsTabModel::dayIndex() const
{
    return int(dayValues().indexOf(number(dayOfWeekKey, 1)));
}

void AISettingsTabModel::chooseDay(int index)
{
    const QList<int> values = dayValues();
    if (!settings() || index < 0 || index >= values.size() || number(dayOfWeekKey, 1) == values[index])
        return;
    settings()->setValue(dayOfWeekKey, values[index]);
    Q_EMIT valuesChanged();
}

QStringList AISettingsTabModel::hourTitles() const
{
    QStringList titles;
    for (int hour = 0; hour < 24; ++hour)
        titles.append(QString::asprintf("%02d:00", hour));
    return titles;
}

int AISettingsTabModel::hourIndex() const
{
    const int hour = number(timeHourKey, 9);
    return hour >= 0 && hour < 24 ? hour : -1;
}

void AISettingsTabModel::chooseHour(int index)
{
    if (!settings() || index < 0 || index >= 24 || number(timeHourKey, 9) == index)
        return;
    settings()->setValue(timeHourKey, index);
    Q_EMIT valuesChanged();
}

bool AISettingsTabModel::notifyOnCompletion() const
{
    return flag(AIReportNotificationCenter::notifyOnCompletionKey, true);
}

void AISettingsTabModel::setNotifyOnCompletion(bool on)
{
    setFlag(AIReportNotificationCenter::notifyOnCompletionKey, on);
}

bool AISettingsTabModel::notifyOnError() const
{
    return flag(AIReportNotificationCenter::notifyOnErrorKey, true);
}

void AISettingsTabModel::setNotifyOnError(bool on)
{
    setFlag(AIReportNotificationCenter::notifyOnErrorKey, on);
}

bool AISettingsTabModel::showDockBadge() const
{
    return flag(AIReportNotificationCenter::showDockBadgeKey, true);
}

void AISettingsTabModel::setShowDockBadge(bool on)
{
    setFlag(AIReportNotificationCenter::showDockBadgeKey, on);
}

bool AISettingsTabModel::notifySound() const
{
    return flag(AIReportNotificationCenter::notifySoundKey, true);
}

void AISettingsTabModel::setNotifySound(bool on)
{
    setFlag(AIReportNotificationCenter::notifySoundKey, on);
}

bool AISettingsTabModel::notifyBackground() const
{
    return flag(AIReportNotificationCenter::notifyBackgroundKey, true);
}

void AISettingsTabModel::setNotifyBackground(bool on)
{
    setFlag(AIReportNotificationCenter::notifyBackgroundKey, on);
}
