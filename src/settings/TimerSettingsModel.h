#pragma once

#include "settings/SettingsTabModel.h"

#include <QStringList>

/// The Timer tab: the idle threshold, the short-entry discard, the rounding step (which follows the
/// person through the preferences sync) and the long-timer alert. Each control writes its setting
/// at once, as the integer or boolean the timer engine reads; the tab fetches the person's
/// preferences when it appears and when the signed-in person changes, and sends every change of
/// the rounding step.
class TimerSettingsModel : public SettingsTabModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int idleMinutes READ idleMinutes WRITE setIdleMinutes NOTIFY idleMinutesChanged)
    Q_PROPERTY(int discardSeconds READ discardSeconds WRITE setDiscardSeconds NOTIFY discardSecondsChanged)
    Q_PROPERTY(
        bool roundingEnabled READ roundingEnabled WRITE setRoundingEnabled NOTIFY roundingEnabledChanged)
    Q_PROPERTY(
        int roundingMinutes READ roundingMinutes WRITE setRoundingMinutes NOTIFY roundingMinutesChanged)
    Q_PROPERTY(QStringList roundingChoices READ roundingChoices CONSTANT)
    /// Index of the stored step among the choices; -1 when it is none of them.
    Q_PROPERTY(int roundingIndex READ roundingIndex NOTIFY roundingMinutesChanged)
    Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled NOTIFY
            notificationsEnabledChanged)
    Q_PROPERTY(int longTimerHours READ longTimerHours WRITE setLongTimerHours NOTIFY longTimerHoursChanged)

public:
    static inline const QString idleThresholdKey = QStringLiteral("idleThresholdMinutes");
    static inline const QString discardThresholdKey = QStringLiteral("shortEntryDiscardThreshold");
    static inline const QString notificationsKey = QStringLiteral("notificationsEnabled");
    static inline const QString longTimerKey = QStringLiteral("longTimerThresholdHours");
    static constexpr int roundingSteps[] = {5, 10, 15, 30};

    using SettingsTabModel::SettingsTabModel;

    int idleMinutes() const;
    void setIdleMinutes(int minutes);
    int discardSeconds() const;
    void setDiscardSeconds(int seconds);
    bool roundingEnabled() const { return m_roundingEnabled; }
    void setRoundingEnabled(bool enabled);
    int roundingMinutes() const;
    void setRoundingMinutes(int minutes);
    QStringList roundingChoices() const;
    int roundingIndex() const;
    Q_INVOKABLE void chooseRounding(int index);
    bool notificationsEnabled() const;
    void setNotificationsEnabled(bool enabled);
    int longTimerHours() const;
    void setLongTimerHours(int hours);

Q_SIGNALS:
    void idleMinutesChanged();
    void discardSecondsChanged();
    void roundingEnabledChanged();
    void roundingMinutesChanged();
    void notificationsEnabledChanged();
    void longTimerHoursChanged();

protected:
    void wire() override;
    void appeared() override;

private:
    void fetchPreferences();
    /// Sends the stored week start and this step as the person's preferences.
    void pushRounding(int minutes);
    void setRoundingEnabledValue(bool enabled);

    bool m_roundingEnabled = false;
    /// Set while this tab writes the step itself: the write is sent by the writer.
    bool m_writingRounding = false;
};
