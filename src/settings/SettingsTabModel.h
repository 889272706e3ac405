#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

class Settings;
class SettingsEnvironment;

/// The base of a tab's view model: the tab sets `environment` once, and the model wires itself to
/// the services when the tab is complete. `shown` follows whether the tab is on screen: a tab reacts
/// to changes only while shown, and each showing counts as its appearance.
class SettingsTabModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_MOC_INCLUDE("settings/SettingsEnvironment.h")
    Q_PROPERTY(
        SettingsEnvironment *environment READ environment WRITE setEnvironment NOTIFY environmentChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)

public:
    explicit SettingsTabModel(QObject *parent = nullptr);

    SettingsEnvironment *environment() const { return m_environment; }
    void setEnvironment(SettingsEnvironment *environment);
    bool isShown() const { return m_shown; }
    void setShown(bool shown);

    void classBegin() override { }
    void componentComplete() override;
    /// For C++ callers: set the environment, then call this once.
    void start();

Q_SIGNALS:
    void environmentChanged();
    void shownChanged();

protected:
    /// The stored settings; null until the environment is set.
    Settings *settings() const;
    /// Connects to the services; called once with the environment set.
    virtual void wire() = 0;
    /// The tab appeared (again).
    virtual void appeared() { }

private:
    QPointer<SettingsEnvironment> m_environment;
    bool m_started = false;
    bool m_shown = false;
};
