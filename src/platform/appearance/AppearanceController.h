#pragma once

#include <QObject>
#include <QString>

class Settings;
class SystemPalette;

/// Applies the light, dark or system appearance stored under "appearanceMode" to the whole
/// application, so every window, the popover and the settings follow it.
class AppearanceController : public QObject {
    Q_OBJECT
    Q_PROPERTY(Appearance appearance READ appearance NOTIFY appearanceChanged)
public:
    /// System means no appearance of our own: the desktop's palette applies and follows it.
    enum class Appearance { System, Light, Dark };
    Q_ENUM(Appearance)

    static inline const QString settingsKey = QStringLiteral("appearanceMode");
    static inline const QString defaultMode = QStringLiteral("system");

    explicit AppearanceController(Settings *settings, QObject *parent = nullptr);

    /// Reads the setting, says so on standard output and applies it on the next event-loop turn.
    Q_INVOKABLE void applyStoredAppearance();
    /// Applies at once; any text other than exactly "light" or "dark" means the system's.
    Q_INVOKABLE void applyAppearanceMode(const QString &mode);

    static Appearance appearanceForMode(const QString &mode);
    Appearance appearance() const { return m_appearance; }
    /// The desktop's palette, also while a light or dark one of ours is applied.
    SystemPalette *systemPalette() const { return m_systemPalette; }

Q_SIGNALS:
    void appearanceChanged();

private:
    Settings *m_settings;
    SystemPalette *m_systemPalette;
    Appearance m_appearance = Appearance::System;
};
