#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class Settings;

/// The stored "appAccentColorHex" for QML, as the singleton `AppAccentSetting`. Every engine
/// reads the Settings attached to it before its first view loads, so a change of the setting
/// restyles every visible accent at once.
class AppAccentSetting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString appAccentColorHex READ appAccentColorHex NOTIFY appAccentColorHexChanged)
public:
    static inline const QString settingsKey = QStringLiteral("appAccentColorHex");
    static inline const QString defaultHex = QStringLiteral("#007AFF");

    static AppAccentSetting *create(QQmlEngine *engine, QJSEngine *);
    /// Gives `engine`'s views the stored accent of `settings`.
    static void attach(QQmlEngine *engine, Settings *settings);

    QString appAccentColorHex() const;

Q_SIGNALS:
    void appAccentColorHexChanged();

private:
    explicit AppAccentSetting(Settings *settings);

    QPointer<Settings> m_settings;
};
