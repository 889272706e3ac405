#include "app/shell/mainwindow/MainWindowModel.h"

#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Settings.h"
#include "timer/TimerEngine.h"
#include "voice/VoiceTrace.h"

#include <QGuiApplication>
#include <QTimer>

Q_LOGGING_CATEGORY(lcMainWindow, "com.fernlake.Velto.MainWindow")

using namespace Qt::StringLiterals;

MainWindowModel::MainWindowModel(const Dependencies &dependencies, QObject *parent)
    : QObject(parent)
    , m_auth(dependencies.auth)
    , m_releaseFlags(dependencies.releaseFlags)
    , m_timerEngine(dependencies.timerEngine)
    , m_center(dependencies.center)
    , m_settings(dependencies.settings)
    , m_clock(dependencies.clock)
    , m_rootState(new MainWindowRootState(m_clock, m_auth->authState().kind(), this))
    , m_navigation(new MainWindowNavigation(m_center, m_settings, m_clock, this))
{
    observeRequests();
    followAuthController();
    followTimerEngine();
    if (m_releaseFlags) {
        m_navigation->setReleaseFlags(m_releaseFlags->flags());
        connect(m_releaseFlags, &ReleaseFlagService::flagsChanged, this,
            [this] { m_navigation->setReleaseFlags(m_releaseFlags->flags()); });
    }
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refreshCurrentUser();
    });
}

MainWindowModel::~MainWindowModel() = default;

std::optional<NewTaskSheetPrefill> &MainWindowModel::pendingNewTaskPrefill()
{
    static std::optional<NewTaskSheetPrefill> slot;
    return slot;
}

bool MainWindowModel::isSignedIn() const
{
    return m_auth && m_auth->isSignedIn();
}

void MainWindowModel::observe(const QString &name, std::function<void(const AppNotification &)> handler)
{
    m_observations.push_back(m_center->observe(name, this, std::move(handler)));
}

void MainWindowModel::observeRequests()
{
    observe(AppNotificationName::requestNewTask, [this](const AppNotification &) {
        m_newTaskPrefill.reset();
        m_showNewTaskSheet = true;
        Q_EMIT presentationChanged();
    });
    observe(AppNotificationName::requestNewTaskWithPrefill,
        [this](const AppNotification &notification) { openNewTaskSheet(notification); });
    observe(AppNotificationName::requestAIReportGeneration, [this](const AppNotification &) {
        m_navigation->setSidebarSelection(SidebarItem::AiReports);
        setShowNewTaskSheet(false);
    });
    observe(AppNotificationName::requestAIReportsView,
        [this](const AppNotification &) { m_navigation->setSidebarSelection(SidebarItem::AiReports); });
    observe(AppNotificationName::commandPalette, [this](const AppNotification &) {
        // A new identity for every request: a second request replaces the open palette.
        m_commandPaletteSession = QUuid::createUuid();
        m_showCommandPalette = true;
        Q_EMIT presentationChanged();
    });
    observe(AppNotificationName::navigateToSidebarItem,
        [this](const AppNotification &notification) { m_navigation->navigate(notification); });
    observe(AppNotificationName::navigateToWorkspaceSection, [this](const AppNotification &notification) {
        m_navigation->navigateToWorkspaceSection(notification);
    });
    observe(AppNotificationName::openAIChat, [this](const AppNotification &) { setShowAIChat(true); });
    observe(AppNotificationName::openAIChatWithPrompt, [this](const AppNotification &notification) {
        m_pendingAIChatPrompt = notification.objectAs<QString>();
        m_showAIChat = true;
        Q_EMIT presentationChanged();
    });
    observe(AppNotificationName::presentExternalWorkProjectAssociation,
        [this](const AppNotification &notification) {
            // Any other object leaves the request as it is, so no sheet opens.
            if (const auto request = notification.objectAs<ExternalWorkProjectAssociationRequest>()) {
                m_externalWorkAssociationRequest = request;
                Q_EMIT presentationChanged();
            }
        });
    observe(
        AppNotificationName::requestOnboarding, [this](const AppNotification &) { setShowOnboarding(true); });
    observe(AppNotificationName::requestWhatsNew,
        [this](const AppNotification &notification) { requestWhatsNew(notification); });
}

QString MainWindowModel::externalWorkAssociationId() const
{
    return m_externalWorkAssociationRequest
        ? m_externalWorkAssociationRequest->id.toString(QUuid::WithoutBraces)
        : QString();
}

void MainWindowModel::finishExternalWorkAssociation(
    const QString &successMessage, const QString &errorMessage)
{
    Q_UNUSED(successMessage)
    m_externalWorkAssociationRequest.reset();
    // The sheet closes either way; a failed import must not vanish with it.
    if (!errorMessage.trimmed().isEmpty())
        m_externalWorkImportError = errorMessage;
    Q_EMIT presentationChanged();
}

void MainWindowModel::cancelExternalWorkAssociation()
{
    if (!m_externalWorkAssociationRequest)
        return;
    m_externalWorkAssociationRequest.reset();
    Q_EMIT presentationChanged();
}

void MainWindowModel::dismissExternalWorkImportError()
{
    if (!m_externalWorkImportError)
        return;
    m_externalWorkImportError.reset();
    Q_EMIT presentationChanged();
}

void MainWindowModel::openNewTaskSheet(const AppNotification &notification)
{
    // The slot is emptied either way, so no stale prefill waits there for a later request.
    std::optional<NewTaskSheetPrefill> pending = std::exchange(pendingNewTaskPrefill(), std::nullopt);
    std::optional<NewTaskSheetPrefill> prefill = notification.objectAs<NewTaskSheetPrefill>();
    if (!prefill)
        prefill = std::move(pending);

    QString task, project, client;
    if (prefill) {
        task = prefill->taskName;
        const Project *chosenProject = prefill->chosenProject();
        project = chosenProject ? chosenProject->name() : prefill->projectSearchText;
        const Client *chosenClient = prefill->chosenClient();
        client = chosenClient ? chosenClient->name() : prefill->clientSearchText;
    }
    voiceTrace(
        u"[MainWindow] requestNewTaskWithPrefill received task=\"%1\" project=\"%2\" client=\"%3\""_s.arg(
            task, project, client));

    m_newTaskPrefill = prefill;
    m_showNewTaskSheet = false;
    Q_EMIT presentationChanged();
    // On the next turn, so an open sheet closes and opens again with the new values.
    QTimer::singleShot(0, this, [this] { setShowNewTaskSheet(true); });
}

void MainWindowModel::requestWhatsNew(const AppNotification &notification)
{
    m_whatsNewMode
        = notification.objectAs<WhatsNewPresentationMode>().value_or(WhatsNewPresentationMode::Manual);
    m_showWhatsNew = true;
    Q_EMIT presentationChanged();
}

void MainWindowModel::followAuthController()
{
    connect(m_auth, &AuthController::authStateChanged, this,
        [this] { m_rootState->setAuthState(m_auth->authState().kind()); });
    m_navigation->setUserRole(m_auth->userRole());
    connect(m_auth, &AuthController::userRoleChanged, this,
        [this] { m_navigation->setUserRole(m_auth->userRole()); });
    followDataGeneration();
}

void MainWindowModel::followDataGeneration()
{
    m_shownGeneration = m_auth->dataGeneration();
    const auto noteScope = [this] { m_shownScope.note(m_auth->authState().userId(), m_auth->workspaceId()); };
    noteScope();
    connect(m_auth, &AuthController::authStateChanged, this, noteScope);
    connect(m_auth, &AuthController::workspaceIdChanged, this, noteScope);
    connect(m_auth, &AuthController::dataGenerationChanged, this, [this, noteScope] {
        noteScope();
        if (!m_shownScope.takeReplacement())
            return;
        m_shownGeneration = m_auth->dataGeneration();
        m_navigation->resetForNewData();
        Q_EMIT dataGenerationChanged();
    });
}

void MainWindowModel::followTimerEngine()
{
    if (!m_timerEngine)
        return;
    connect(m_timerEngine, &TimerEngine::currentEntryChanged, this, &MainWindowModel::runningTimerChanged);
}

bool MainWindowModel::timerRunning() const
{
    return m_timerEngine && m_timerEngine->isRunning();
}

QString MainWindowModel::runningTimerGlowColorHex() const
{
    if (!timerRunning())
        return {};
    const TimeEntry *entry = m_timerEngine->currentEntry();
    const TaskItem *task = entry ? entry->task() : nullptr;
    return task ? task->displayColorHex() : QString();
}

void MainWindowModel::appear()
{
    m_rootState->appear();
    if (isSignedIn() && !m_auth->workspaceId())
        startWorkspaceSetupRetry();
    if (!m_settings->boolean(OnboardingModel::hasCompletedOnboardingKey).value_or(false))
        setShowOnboarding(true);
    else
        presentWhatsNewIfNeeded();
}

void MainWindowModel::startWorkspaceSetupRetry()
{
    // The window does not wait: the auth controller reports its own outcome.
    BackgroundTask::start(this, [](QPointer<MainWindowModel> self, CancellationToken) -> QCoro::Task<> {
        if (self && self->m_auth)
            co_await self->m_auth->retryWorkspaceSetup();
    });
}

void MainWindowModel::refreshCurrentUser()
{
    BackgroundTask::start(this, [](QPointer<MainWindowModel> self, CancellationToken) -> QCoro::Task<> {
        if (self && self->m_auth)
            co_await self->m_auth->refreshCurrentUser();
    });
}

void MainWindowModel::presentWhatsNewIfNeeded()
{
    if (!isSignedIn())
        return;
    if (m_settings->text(lastSeenWhatsNewReleaseIdKey).value_or(QString()) == WhatsNewRelease::current().id)
        return;
    if (m_showOnboarding || m_showWhatsNew)
        return;
    m_whatsNewMode = WhatsNewPresentationMode::Automatic;
    m_showWhatsNew = true;
    Q_EMIT presentationChanged();
}

void MainWindowModel::markWhatsNewSeen()
{
    m_settings->setValue(lastSeenWhatsNewReleaseIdKey, WhatsNewRelease::current().id);
}

void MainWindowModel::setLeadingSidebarVisible(bool visible)
{
    if (m_leadingSidebarVisible == visible)
        return;
    m_leadingSidebarVisible = visible;
    Q_EMIT presentationChanged();
}

void MainWindowModel::setShowNewTaskSheet(bool show)
{
    if (m_showNewTaskSheet == show)
        return;
    m_showNewTaskSheet = show;
    Q_EMIT presentationChanged();
}

QString MainWindowModel::newTaskPrefillId() const
{
    return m_newTaskPrefill ? m_newTaskPrefill->id.toString(QUuid::WithoutBraces) : QString();
}

void MainWindowModel::setShowOnboarding(bool show)
{
    if (m_showOnboarding == show)
        return;
    m_showOnboarding = show;
    if (show) {
        // Every showing starts on the first page.
        delete m_onboarding;
        m_onboarding = new OnboardingModel(m_settings, this);
        connect(m_onboarding, &OnboardingModel::dismissRequested, this, [this] { setShowOnboarding(false); });
    }
    Q_EMIT presentationChanged();
    if (!show)
        presentWhatsNewIfNeeded();
}

void MainWindowModel::setShowWhatsNew(bool show)
{
    if (m_showWhatsNew == show)
        return;
    m_showWhatsNew = show;
    if (!show)
        markWhatsNewSeen();
    Q_EMIT presentationChanged();
}

QString MainWindowModel::whatsNewEyebrow() const
{
    return WhatsNewPresentationModes::eyebrow(m_whatsNewMode).toUpper();
}

QVariantMap MainWindowModel::whatsNewRelease() const
{
    const WhatsNewRelease &release = WhatsNewRelease::current();
    return {{u"id"_s, release.id}, {u"versionLabel"_s, release.versionLabel}, {u"title"_s, release.title},
        {u"subtitle"_s, release.subtitle}, {u"highlights"_s, release.highlightList()}};
}

void MainWindowModel::setShowCommandPalette(bool show)
{
    if (m_showCommandPalette == show)
        return;
    m_showCommandPalette = show;
    Q_EMIT presentationChanged();
}

QString MainWindowModel::commandPaletteSessionText() const
{
    return m_commandPaletteSession.toString(QUuid::WithoutBraces);
}

void MainWindowModel::clearPendingAIChatPrompt()
{
    if (!m_pendingAIChatPrompt)
        return;
    m_pendingAIChatPrompt.reset();
    Q_EMIT presentationChanged();
}

void MainWindowModel::setShowAIChat(bool show)
{
    if (m_showAIChat == show)
        return;
    m_showAIChat = show;
    Q_EMIT presentationChanged();
}
