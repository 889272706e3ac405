#pragma once

// The base class reads the environment through a QPointer, which needs the whole type.
#include "settings/SettingsEnvironment.h"
#include "settings/SettingsTabModel.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

class SettingsTabs;

/// The AI tab: the defaults of new reports, the export format, the report schedule (stored only)
/// and the report notification switches. Every control writes its key at once, as the raw text,
/// number or flag the other readers of the key expect; a key never written reads as its default.
class AISettingsTabModel : public SettingsTabModel {
    Q_OBJECT
    QML_ELEMENT
    /// {title, caption} per detail level, in order.
    Q_PROPERTY(QVariantList detailLevels READ detailLevels CONSTANT)
    /// -1 when the stored text is none of the options.
    Q_PROPERTY(int detailLevelIndex READ detailLevelIndex NOTIFY valuesChanged)
    Q_PROPERTY(bool privacyMode READ privacyMode WRITE setPrivacyMode NOTIFY valuesChanged)
    Q_PROPERTY(bool deepAnalysis READ deepAnalysis WRITE setDeepAnalysis NOTIFY valuesChanged)
    Q_PROPERTY(bool hideFinancials READ hideFinancials WRITE setHideFinancials NOTIFY valuesChanged)
    Q_PROPERTY(QStringList exportFormats READ exportFormats CONSTANT)
    Q_PROPERTY(int exportFormatIndex READ exportFormatIndex NOTIFY valuesChanged)
    Q_PROPERTY(QStringList schedules READ schedules CONSTANT)
    Q_PROPERTY(int scheduleIndex READ scheduleIndex NOTIFY valuesChanged)
    /// The schedule is anything but "none": the time and the note show.
    Q_PROPERTY(bool showScheduleDetails READ showScheduleDetails NOTIFY valuesChanged)
    /// The schedule is "weekly": the day shows too.
    Q_PROPERTY(bool showDayPicker READ showDayPicker NOTIFY valuesChanged)
    /// The weekday names from the locale, its first day of the week first.
    Q_PROPERTY(QStringList dayTitles READ dayTitles NOTIFY valuesChanged)
    Q_PROPERTY(int dayIndex READ dayIndex NOTIFY valuesChanged)
    Q_PROPERTY(QStringList hourTitles READ hourTitles CONSTANT)
    Q_PROPERTY(int hourIndex READ hourIndex NOTIFY valuesChanged)
    Q_PROPERTY(
        bool notifyOnCompletion READ notifyOnCompletion WRITE setNotifyOnCompletion NOTIFY valuesChanged)
    Q_PROPERTY(bool notifyOnError READ notifyOnError WRITE setNotifyOnError NOTIFY valuesChanged)
    Q_PROPERTY(bool showDockBadge READ showDockBadge WRITE setShowDockBadge NOTIFY valuesChanged)
    Q_PROPERTY(bool notifySound READ notifySound WRITE setNotifySound NOTIFY valuesChanged)
    Q_PROPERTY(bool notifyBackground READ notifyBackground WRITE setNotifyBackground NOTIFY valuesChanged)

public:
    static inline const QString dayOfWeekKey = QStringLiteral("aiAutoReportDayOfWeek");
    static inline const QString timeHourKey = QStringLiteral("aiAutoReportTimeHour");
    static inline const QString tabTitle = QStringLiteral("AI");

    using SettingsTabModel::SettingsTabModel;

    /// Adds the AI tab to the settings window's tabs, after Invoice: `page` puts the tab's sections
    /// (AISettingsTab.qml) on a tab page over this model.
    static void addTab(SettingsTabs &tabs, const QUrl &page);

    QVariantList detailLevels() const;
    int detailLevelIndex() const;
    Q_INVOKABLE void chooseDetailLevel(int index);
    bool privacyMode() const;
    void setPrivacyMode(bool on);
    bool deepAnalysis() const;
    void setDeepAnalysis(bool on);
    bool hideFinancials() const;
    void setHideFinancials(bool on);
    QStringList exportFormats() const;
    int exportFormatIndex() const;
    Q_INVOKABLE void chooseExportFormat(int index);
    QStringList schedules() const;
    int scheduleIndex() const;
    Q_INVOKABLE void chooseSchedule(int index);
    bool showScheduleDetails() const;
    bool showDayPicker() const;
    QStringList dayTitles() const;
    int dayIndex() const;
    Q_INVOKABLE void chooseDay(int index);
    QStringList hourTitles() const;
    int hourIndex() const;
    Q_INVOKABLE void chooseHour(int index);
    bool notifyOnCompletion() const;
    void setNotifyOnCompletion(bool on);
    bool notifyOnError() const;
    void setNotifyOnError(bool on);
    bool showDockBadge() const;
    void setShowDockBadge(bool on);
    bool notifySound() const;
    void setNotifySound(bool on);
    bool notifyBackground() const;
    void setNotifyBackground(bool on);

    /// The weekday names come from this locale (the system's unless a test sets one).
    void setLocale(const QLocale &locale);
    /// The stored day (1 Sunday … 7 Saturday) of each day option, in the order shown.
    QList<int> dayValues() const;

Q_SIGNALS:
    void valuesChanged();

protected:
    void wire() override;
    void appeared() override;

private:
    bool flag(const QString &key, bool fallback) const;
    void setFlag(const QString &key, bool on);
    QString text(const QString &key, const QString &fallback) const;
    void setText(const QString &key, const QString &value);
    int number(const QString &key, int fallback) const;

    QLocale m_locale;
};
