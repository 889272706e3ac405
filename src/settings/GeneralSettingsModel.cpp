#include "settings/GeneralSettingsModel.h"

#include "backend/AuthController.h"
#include "backend/AuthErrors.h"
#include "backend/ReleaseFlagService.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/appearance/SystemPalette.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/foundation/Waits.h"
#include "settings/SettingsEnvironment.h"
#include "settings/SupportDebugInfo.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

GeneralSettingsModel::GeneralSettingsModel(QObject *parent)
    : SettingsTabModel(parent)
{
}

void GeneralSettingsModel::wire()
{
    Settings *settings = this->settings();
    settings->watch(appearanceModeKey, this, [this] {
        Q_EMIT appearanceModeChanged();
        if (!isShown())
            return;
        this->settings()->sync();
        if (AppearanceController *appearance = environment()->services().appearance)
            appearance->applyAppearanceMode(appearanceMode());
    });
    if (AppearanceController *appearance = environment()->services().appearance) {
        connect(appearance->systemPalette(), &SystemPalette::changed, this,
            &GeneralSettingsModel::systemPreviewChanged);
    }
    settings->watch(accentKey, this, [this] { Q_EMIT accentHexChanged(); });
    settings->watch(menuBarDisplayModeKey, this, [this] { Q_EMIT menuBarChanged(); });
    settings->watch(menuBarShowsTaskDetailsKey, this, [this] { Q_EMIT menuBarChanged(); });
    if (AuthController *auth = environment()->services().auth) {
        connect(auth, &AuthController::authStateChanged, this, &GeneralSettingsModel::accountChanged);
        connect(auth, &AuthController::workspaceIdChanged, this, &GeneralSettingsModel::accountChanged);
    }
}

void GeneralSettingsModel::appeared()
{
    refreshLoginItemStatus();
    if (AppearanceController *appearance = environment()->services().appearance)
        appearance->applyAppearanceMode(appearanceMode());
}

QString GeneralSettingsModel::appearanceMode() const
{
    return settings() ? settings()->text(appearanceModeKey).value_or(u"system"_s) : u"system"_s;
}

void GeneralSettingsModel::selectAppearance(const QString &mode)
{
    settings()->setValue(appearanceModeKey, mode);
    settings()->sync();
    if (AppearanceController *appearance = environment()->services().appearance)
        appearance->applyAppearanceMode(mode);
}

QVariantMap GeneralSettingsModel::systemPreview() const
{
    AppearanceController *appearance = environment() ? environment()->services().appearance : nullptr;
    const QPalette palette = appearance ? appearance->systemPalette()->palette() : QGuiApplication::palette();
    const QColor window = palette.color(QPalette::Window);
    // The kit's separator (the text colour, faint) at the 60 % the thumbnail's bars use.
    QColor bar = palette.color(QPalette::WindowText);
    bar.setAlphaF((window.lightnessF() < 0.5 ? 0.16f : 0.12f) * 0.6f);
    return {{u"window"_s, palette.color(QPalette::Base)}, {u"titleBar"_s, window}, {u"bar"_s, bar}};
}

QString GeneralSettingsModel::accentHex() const
{
    return settings() ? settings()->text(accentKey).value_or(u"#007AFF"_s) : u"#007AFF"_s;
}

void GeneralSettingsModel::setAccentHex(const QString &hex)
{
    settings()->setValue(accentKey, hex);
}

QStringList GeneralSettingsModel::accentPresets() const
{
    return {u"#DFFE62"_s, u"#007AFF"_s, u"#FF4406"_s, u"#34C759"_s, u"#FF9500"_s, u"#AF52DE"_s, u"#FF2D55"_s,
        u"#5AC8FA"_s, u"#5856D6"_s, u"#8E8E93"_s};
}

void GeneralSettingsModel::setLaunchAtLogin(bool enabled)
{
    const LaunchAtLogin &entry = environment()->services().launchAtLogin;
    // A failure is not shown: the status read after it puts the switch back to what is there.
    if (enabled)
        entry.registerEntry();
    else
        entry.unregisterEntry();
    refreshLoginItemStatus();
}

void GeneralSettingsModel::refreshLoginItemStatus()
{
    const bool enabled = environment()->services().launchAtLogin.status() == LaunchAtLogin::Status::Enabled;
    if (m_launchAtLogin == enabled) {
        // The switch may have moved on its own: tell it the value again.
        Q_EMIT launchAtLoginChanged();
        return;
    }
    m_launchAtLogin = enabled;
    Q_EMIT launchAtLoginChanged();
}

QString GeneralSettingsModel::menuBarDisplayMode() const
{
    return settings() ? settings()->text(menuBarDisplayModeKey).value_or(u"currentEntry"_s)
                      : u"currentEntry"_s;
}

void GeneralSettingsModel::setMenuBarDisplayMode(const QString &mode)
{
    settings()->setValue(menuBarDisplayModeKey, mode);
}

QVariantList GeneralSettingsModel::menuBarModes() const
{
    return {QVariantMap {{u"value"_s, u"currentEntry"_s}, {u"title"_s, u"Current entry + elapsed time"_s}},
        QVariantMap {{u"value"_s, u"todayTotal"_s}, {u"title"_s, u"Today's total"_s}},
        QVariantMap {{u"value"_s, u"iconOnly"_s}, {u"title"_s, u"Icon only"_s}}};
}

bool GeneralSettingsModel::menuBarShowsTaskDetails() const
{
    return settings() && settings()->boolean(menuBarShowsTaskDetailsKey).value_or(false);
}

void GeneralSettingsModel::setMenuBarShowsTaskDetails(bool shows)
{
    settings()->setValue(menuBarShowsTaskDetailsKey, shows);
}

QString GeneralSettingsModel::trayCaption() const
{
    return u"Adds a compact two-line label to the tray icon's tooltip while tracking."_s;
}

bool GeneralSettingsModel::canDeleteAccount() const
{
    return !m_isDeletingAccount && environment() && environment()->signedInUserId().has_value();
}

void GeneralSettingsModel::runAccountDeletion()
{
    AuthController *auth = environment()->services().auth;
    if (!auth || m_isDeletingAccount)
        return;
    m_isDeletingAccount = true;
    m_accountDeletionError.clear();
    Q_EMIT accountChanged();
    BackgroundTask::start(this,
        [auth = QPointer<AuthController>(auth)](
            QPointer<GeneralSettingsModel> self, CancellationToken) -> QCoro::Task<> {
            QString failure;
            try {
                if (auth)
                    co_await auth->deleteAccount();
            } catch (const AccountDeletionError &error) {
                failure = error.message();
            } catch (const std::exception &error) {
                failure = QString::fromUtf8(error.what());
            }
            if (!self)
                co_return;
            self->m_accountDeletionError = failure;
            self->m_isDeletingAccount = false;
            Q_EMIT self->accountChanged();
        });
}

void GeneralSettingsModel::copySupportDebugInfo()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(supportDebugInfoText());
    // One reset, from the first press: a second press within the time does not extend it.
    if (!m_didCopyDebugInfo)
        Waits::callAfter(environment() ? environment()->services().clock : nullptr,
            std::chrono::milliseconds(copiedFeedbackMs), this, [this] { setDidCopy(false); });
    setDidCopy(true);
}

void GeneralSettingsModel::setDidCopy(bool copied)
{
    if (m_didCopyDebugInfo == copied)
        return;
    m_didCopyDebugInfo = copied;
    Q_EMIT didCopyDebugInfoChanged();
}

QString GeneralSettingsModel::supportDebugInfoText() const
{
    const SettingsEnvironment::Services &services = environment()->services();
    SupportDebugInfo info;
    info.generatedAt = services.clock ? services.clock->now() : QDateTime::currentDateTimeUtc();
    info.shortVersion = QCoreApplication::applicationVersion();
    info.buildNumber = services.buildNumber;
    if (const AuthController *auth = services.auth) {
        info.authenticated = auth->isSignedIn();
        info.userId = environment()->signedInUserId();
        if (auth->isSignedIn())
            info.email = auth->authState().userEmail();
        info.workspaceId = auth->workspaceId();
        info.workspaceName = auth->workspaceName();
        info.role = auth->userRole();
        info.workspaceOptions = auth->workspaceOptions();
    }
    if (const ReleaseFlagService *flags = services.releaseFlags) {
        info.flags = flags->flags();
        info.lastWorkspaceId = flags->lastWorkspaceId();
        info.lastUserId = flags->lastUserId();
        info.lastRefreshedAt = flags->lastRefreshedAt();
        info.lastError = flags->lastError();
    }
    info.backendUrl = services.backendUrl;
    return info.text();
}

QString GeneralSettingsModel::workspaceCaption() const
{
    const AuthController *auth = environment() ? environment()->services().auth : nullptr;
    const std::optional<QUuid> workspace = auth ? auth->workspaceId() : std::nullopt;
    return workspace ? u"Workspace: "_s + UuidText::upper(*workspace) : QString();
}

bool GeneralSettingsModel::hasBackupBlock() const
{
    return environment() && !environment()->backupView().isEmpty();
}
