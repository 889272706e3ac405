#pragma once

#include "calendar/CalendarStore.h"
#include "platform/autostart/LaunchAtLogin.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppearanceController;
class AuthController;
class FrontmostWindowLayer;
class Clock;
class GlobalShortcutRegistrar;
class ModelContext;
class ReleaseFlagService;
class Settings;
class SettingsTabs;
class TimerEngine;
class UserPreferencesSyncService;
class WorkManagementService;
class WorkspaceInvoiceSettingsSyncService;

/// What the settings window's tabs work with: the services, made once by the application, and the
/// tab list. Every tab's root takes it as its one required property `environment`; its view model
/// reads the services from it. An area that adds a tab adds its row to tabs() and its objects here.
class SettingsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_MOC_INCLUDE("backend/AuthController.h")
    Q_MOC_INCLUDE("settings/SettingsTabs.h")
    Q_PROPERTY(AuthController *authController READ authController CONSTANT)
    Q_PROPERTY(SettingsTabs *tabs READ tabs CONSTANT)
    Q_PROPERTY(QObject *backupSettings READ backupSettings NOTIFY backupSettingsChanged)
    Q_PROPERTY(QUrl backupView READ backupView CONSTANT)

public:
    struct Services {
        AuthController *auth = nullptr;
        ReleaseFlagService *releaseFlags = nullptr;
        TimerEngine *timer = nullptr;
        UserPreferencesSyncService *preferences = nullptr;
        Settings *settings = nullptr;
        Clock *clock = nullptr;
        GlobalShortcutRegistrar *shortcuts = nullptr;
        AppearanceController *appearance = nullptr;
        WorkManagementService *workManagement = nullptr;
        /// The Invoice tab's store and settings sync.
        ModelContext *context = nullptr;
        WorkspaceInvoiceSettingsSyncService *invoiceSettingsSync = nullptr;
        /// The Calendar tab makes its own calendar service over a store from here.
        CalendarStore::EventStoreFactory calendarStore;
        LaunchAtLogin launchAtLogin {QString(), QString()};
        /// The backend's base URL, as the diagnostic text names it.
        QUrl backendUrl;
        /// The build number the diagnostic text gives beside the version.
        QString buildNumber;
        /// The backup block shown on the General tab: its view (a QML file of the application) and
        /// its model; none shows no block.
        QUrl backupView;
        /// The Activity tab says why capture cannot run on this desktop; none says nothing.
        const FrontmostWindowLayer *frontmost = nullptr;
        /// Replaces the Labs gate (tests show the tab with it).
        std::function<bool()> labsGate;
    };

    static inline const QString generalTitle = QStringLiteral("General");

    explicit SettingsEnvironment(Services services, QObject *parent = nullptr);

    const Services &services() const { return m_services; }
    AuthController *authController() const { return m_services.auth; }
    SettingsTabs *tabs() const { return m_tabs; }
    QObject *backupSettings() const { return m_backupSettings; }
    /// The backup block's model exists once the store is open.
    void setBackupSettings(QObject *model);
    QUrl backupView() const { return m_services.backupView; }

    /// The signed-in person, none in every other state.
    std::optional<QUuid> signedInUserId() const;
    /// The Labs gate: release-flag decisions that single out testers. No decision does yet.
    bool labsGatePasses() const;

Q_SIGNALS:
    void backupSettingsChanged();

private:
    void addOwnTabs();

    Services m_services;
    SettingsTabs *m_tabs;
    QPointer<QObject> m_backupSettings;
};
