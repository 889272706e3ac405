#pragma once

#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "app/shell/mainwindow/MainWindowRootState.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/ShownDataScope.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "platform/foundation/NotificationCenter.h"
#include "voice/NewTaskSheetPrefill.h"
#include "workmanagement/ExternalWorkProjectAssociationRequest.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

class AuthController;
class Clock;
class ReleaseFlagService;
class Settings;
class TimerEngine;

/// The main window's state: which root screen shows (rootState), where the window is
/// (navigation), and what it presents over its content (new-task sheet, onboarding, what's
/// new, command palette, assistant panel). It answers the app-wide requests and runs the
/// checks made each time the window appears.
class MainWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application object makes the main window model")
    Q_PROPERTY(MainWindowRootState *rootState READ rootState CONSTANT)
    Q_PROPERTY(MainWindowNavigation *navigation READ navigation CONSTANT)
    Q_PROPERTY(qint64 dataGeneration READ dataGeneration NOTIFY dataGenerationChanged)
    Q_PROPERTY(bool leadingSidebarVisible READ leadingSidebarVisible WRITE setLeadingSidebarVisible NOTIFY
            presentationChanged)
    Q_PROPERTY(
        bool showNewTaskSheet READ showNewTaskSheet WRITE setShowNewTaskSheet NOTIFY presentationChanged)
    Q_PROPERTY(QString newTaskPrefillId READ newTaskPrefillId NOTIFY presentationChanged)
    Q_PROPERTY(bool showExternalWorkAssociation READ showExternalWorkAssociation NOTIFY presentationChanged)
    Q_PROPERTY(QString externalWorkAssociationId READ externalWorkAssociationId NOTIFY presentationChanged)
    Q_PROPERTY(QString externalWorkImportError READ externalWorkImportErrorText NOTIFY presentationChanged)
    Q_PROPERTY(bool showOnboarding READ showOnboarding WRITE setShowOnboarding NOTIFY presentationChanged)
    Q_PROPERTY(OnboardingModel *onboarding READ onboarding NOTIFY presentationChanged)
    Q_PROPERTY(bool showWhatsNew READ showWhatsNew WRITE setShowWhatsNew NOTIFY presentationChanged)
    Q_PROPERTY(int whatsNewPresentationMode READ whatsNewPresentationModeValue NOTIFY presentationChanged)
    Q_PROPERTY(QString whatsNewEyebrow READ whatsNewEyebrow NOTIFY presentationChanged)
    Q_PROPERTY(QVariantMap whatsNewRelease READ whatsNewRelease CONSTANT)
    Q_PROPERTY(bool showCommandPalette READ showCommandPalette WRITE setShowCommandPalette NOTIFY
            presentationChanged)
    Q_PROPERTY(QString commandPaletteSession READ commandPaletteSessionText NOTIFY presentationChanged)
    Q_PROPERTY(bool showAIChat READ showAIChat WRITE setShowAIChat NOTIFY presentationChanged)
    Q_PROPERTY(QString pendingAIChatPrompt READ pendingAIChatPromptText NOTIFY presentationChanged)
    Q_PROPERTY(QString runningTimerGlowColorHex READ runningTimerGlowColorHex NOTIFY runningTimerChanged)
    Q_PROPERTY(bool timerRunning READ timerRunning NOTIFY runningTimerChanged)
    Q_PROPERTY(int shellSidebarToCardSpacing READ shellSidebarToCardSpacingValue CONSTANT)
    Q_PROPERTY(int shellWindowMargin READ shellWindowMarginValue CONSTANT)

public:
    static inline const QString lastSeenWhatsNewReleaseIdKey = QStringLiteral("lastSeenWhatsNewReleaseId");
    static constexpr int shellSidebarToCardSpacing = 18;
    static constexpr int shellWindowMargin = 16;

    struct Dependencies {
        AuthController *auth = nullptr;
        ReleaseFlagService *releaseFlags = nullptr;
        /// Absent where no timer runs (the glow stays off).
        TimerEngine *timerEngine = nullptr;
        NotificationCenter *center = nullptr;
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
    };

    explicit MainWindowModel(const Dependencies &dependencies, QObject *parent = nullptr);
    ~MainWindowModel() override;

    /// The process-wide prefill that a "requestNewTaskWithPrefill" without a usable object
    /// takes (and empties). Its poster stores the prefill here before posting.
    static std::optional<NewTaskSheetPrefill> &pendingNewTaskPrefill();

    MainWindowRootState *rootState() const { return m_rootState; }
    MainWindowNavigation *navigation() const { return m_navigation; }
    /// The session's data generation the shell was last made for: it follows the session's only
    /// when that generation replaced the data shown (see ShownDataScope).
    qint64 dataGeneration() const { return m_shownGeneration; }

    bool leadingSidebarVisible() const { return m_leadingSidebarVisible; }
    void setLeadingSidebarVisible(bool visible);
    bool showNewTaskSheet() const { return m_showNewTaskSheet; }
    void setShowNewTaskSheet(bool show);
    const std::optional<NewTaskSheetPrefill> &newTaskPrefill() const { return m_newTaskPrefill; }
    QString newTaskPrefillId() const;
    const std::optional<ExternalWorkProjectAssociationRequest> &externalWorkAssociationRequest() const
    {
        return m_externalWorkAssociationRequest;
    }
    bool showExternalWorkAssociation() const { return m_externalWorkAssociationRequest.has_value(); }
    QString externalWorkAssociationId() const;
    /// The association sheet finished: it closes, and an import that failed says why on the window.
    Q_INVOKABLE void finishExternalWorkAssociation(
        const QString &successMessage, const QString &errorMessage);
    Q_INVOKABLE void cancelExternalWorkAssociation();
    std::optional<QString> externalWorkImportError() const { return m_externalWorkImportError; }
    Q_INVOKABLE void dismissExternalWorkImportError();
    bool showOnboarding() const { return m_showOnboarding; }
    /// Closing onboarding runs the automatic what's-new check.
    void setShowOnboarding(bool show);
    OnboardingModel *onboarding() const { return m_onboarding; }
    bool showWhatsNew() const { return m_showWhatsNew; }
    /// Every dismissal of the what's-new sheet marks the release seen.
    void setShowWhatsNew(bool show);
    WhatsNewPresentationMode whatsNewPresentationMode() const { return m_whatsNewMode; }
    QString whatsNewEyebrow() const;
    QVariantMap whatsNewRelease() const;
    bool showCommandPalette() const { return m_showCommandPalette; }
    void setShowCommandPalette(bool show);
    QUuid commandPaletteSession() const { return m_commandPaletteSession; }
    bool showAIChat() const { return m_showAIChat; }
    void setShowAIChat(bool show);
    std::optional<QString> pendingAIChatPrompt() const { return m_pendingAIChatPrompt; }
    /// The assistant panel sent the handed-over prompt.
    Q_INVOKABLE void clearPendingAIChatPrompt();
    QString runningTimerGlowColorHex() const;
    bool timerRunning() const;

    /// The checks made each time the root content is shown anew: an already signed-in window
    /// shows the shell; a signed-in user without a workspace gets one set-up retry; then
    /// onboarding, else the automatic what's-new check.
    Q_INVOKABLE void appear();
    /// Shows this release's notes once to a signed-in user, unless onboarding or the notes
    /// already show.
    void presentWhatsNewIfNeeded();
    void markWhatsNewSeen();

Q_SIGNALS:
    void dataGenerationChanged();
    void presentationChanged();
    void runningTimerChanged();

private:
    void observe(const QString &name, std::function<void(const AppNotification &)> handler);
    void observeRequests();
    void openNewTaskSheet(const AppNotification &notification);
    void requestWhatsNew(const AppNotification &notification);
    void followAuthController();
    void followDataGeneration();
    void followTimerEngine();
    void startWorkspaceSetupRetry();
    void refreshCurrentUser();
    QString commandPaletteSessionText() const;
    QString externalWorkImportErrorText() const { return m_externalWorkImportError.value_or(QString()); }
    QString pendingAIChatPromptText() const { return m_pendingAIChatPrompt.value_or(QString()); }
    int whatsNewPresentationModeValue() const { return int(m_whatsNewMode); }
    bool isSignedIn() const;
    static int shellSidebarToCardSpacingValue() { return shellSidebarToCardSpacing; }
    static int shellWindowMarginValue() { return shellWindowMargin; }

    QPointer<AuthController> m_auth;
    QPointer<ReleaseFlagService> m_releaseFlags;
    QPointer<TimerEngine> m_timerEngine;
    NotificationCenter *m_center;
    Settings *m_settings;
    const Clock *m_clock;
    MainWindowRootState *m_rootState;
    MainWindowNavigation *m_navigation;
    ShownDataScope m_shownScope;
    qint64 m_shownGeneration = 0;
    std::vector<NotificationObservation> m_observations;

    bool m_leadingSidebarVisible = true;
    bool m_showNewTaskSheet = false;
    std::optional<NewTaskSheetPrefill> m_newTaskPrefill;
    std::optional<ExternalWorkProjectAssociationRequest> m_externalWorkAssociationRequest;
    std::optional<QString> m_externalWorkImportError;
    bool m_showOnboarding = false;
    OnboardingModel *m_onboarding = nullptr;
    bool m_showWhatsNew = false;
    WhatsNewPresentationMode m_whatsNewMode = WhatsNewPresentationMode::Automatic;
    bool m_showCommandPalette = false;
    QUuid m_commandPaletteSession = QUuid::createUuid();
    bool m_showAIChat = false;
    std::optional<QString> m_pendingAIChatPrompt;
};
