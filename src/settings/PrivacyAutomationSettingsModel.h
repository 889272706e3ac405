#pragma once

#include "settings/SettingsTabModel.h"

/// The Activity tab: whether capture runs while a timer does, whether window titles are read,
/// whether raw activity and learned rules stay on this computer, whether reviewed summaries may be
/// shared, and how many days captured activity is kept (1 to 180). Each control writes its
/// setting at once; capture and the Rules screen read them when they act.
class PrivacyAutomationSettingsModel : public SettingsTabModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool captureEnabled READ captureEnabled WRITE setCaptureEnabled NOTIFY valuesChanged)
    Q_PROPERTY(
        bool captureWindowTitles READ captureWindowTitles WRITE setCaptureWindowTitles NOTIFY valuesChanged)
    Q_PROPERTY(bool localOnly READ localOnly WRITE setLocalOnly NOTIFY valuesChanged)
    Q_PROPERTY(bool shareSummaries READ shareSummaries WRITE setShareSummaries NOTIFY valuesChanged)
    Q_PROPERTY(int retentionDays READ retentionDays WRITE setRetentionDays NOTIFY valuesChanged)
    /// Why this desktop session records no app activity; empty where capture can run.
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY valuesChanged)

public:
    static constexpr int minimumRetentionDays = 1;
    static constexpr int maximumRetentionDays = 180;
    static inline const QString waylandText = QStringLiteral(
        "App capture needs an X11 desktop session. In this Wayland session Velto cannot see the active "
        "window and records no app activity.");

    using SettingsTabModel::SettingsTabModel;

    bool captureEnabled() const;
    void setCaptureEnabled(bool enabled);
    bool captureWindowTitles() const;
    void setCaptureWindowTitles(bool enabled);
    bool localOnly() const;
    void setLocalOnly(bool enabled);
    bool shareSummaries() const;
    void setShareSummaries(bool enabled);
    /// The stored value as the stepper shows it: 30 when unset or below 1, at most 180.
    int retentionDays() const;
    void setRetentionDays(int days);
    QString unavailableText() const;

Q_SIGNALS:
    void valuesChanged();

protected:
    void wire() override;
};
