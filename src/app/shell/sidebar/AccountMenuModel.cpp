#include "app/shell/sidebar/AccountMenuModel.h"

#include "app/shell/sidebar/SidebarImageRules.h"
#include "backend/AuthController.h"
#include "backend/AuthErrors.h"
#include "platform/foundation/BackgroundTask.h"

using namespace Qt::StringLiterals;

AccountMenuModel::AccountMenuModel(QObject *parent)
    : SidebarModel(parent)
{
    connect(this, &SidebarModel::environmentChanged, this, &AccountMenuModel::accountChanged);
    connect(this, &SidebarModel::environmentChanged, this, &AccountMenuModel::canDeleteAccountChanged);
}

void AccountMenuModel::followEnvironment(SidebarEnvironment &environment)
{
    if (AuthController *controller = environment.authController()) {
        follow(
            connect(controller, &AuthController::authStateChanged, this, &AccountMenuModel::accountChanged));
        follow(connect(
            controller, &AuthController::authStateChanged, this, &AccountMenuModel::canDeleteAccountChanged));
    }
}

QString AccountMenuModel::displayName() const
{
    return auth() ? auth()->userDisplayName() : AuthController::displayNameFor(nullptr);
}

QString AccountMenuModel::emailLine() const
{
    const AuthUser *user = auth() ? auth()->authState().user() : nullptr;
    return user && !user->email.isEmpty() ? user->email : signedInFallback;
}

QString AccountMenuModel::avatarInitial() const
{
    return SidebarImageRules::avatarInitial(displayName());
}

bool AccountMenuModel::hasAvatar() const
{
    return auth() && auth()->userAvatarURL().has_value();
}

QUrl AccountMenuModel::avatarSource() const
{
    if (!hasAvatar())
        return {};
    return SidebarImageRules::displayableImageUrl(environment()->backendUrl(), *auth()->userAvatarURL());
}

void AccountMenuModel::setAccountMenuPresented(bool presented)
{
    if (m_isAccountMenuPresented == presented)
        return;
    m_isAccountMenuPresented = presented;
    Q_EMIT isAccountMenuPresentedChanged();
}

bool AccountMenuModel::canDeleteAccount() const
{
    return !m_isDeletingAccount && auth() && auth()->isSignedIn();
}

void AccountMenuModel::beginAccountDeletion()
{
    if (!canDeleteAccount())
        return;
    setAccountMenuPresented(false);
    setShowDeleteAccountConfirmation(true);
}

void AccountMenuModel::cancelAccountDeletion()
{
    setShowDeleteAccountConfirmation(false);
}

void AccountMenuModel::confirmAccountDeletion()
{
    setShowDeleteAccountConfirmation(false);
    AuthController *controller = auth();
    if (!controller || m_isDeletingAccount)
        return;
    setDeletingAccount(true);
    setAccountDeletionError(std::nullopt);
    BackgroundTask::start(this,
        [controller = QPointer(controller)](
            QPointer<AccountMenuModel> self, CancellationToken) -> QCoro::Task<> {
            std::optional<QString> failure;
            try {
                if (!controller)
                    throw AccountDeletionError::notAuthenticated();
                co_await controller->deleteAccount();
            } catch (...) {
                failure = AuthErrors::description(std::current_exception());
            }
            if (!self)
                co_return;
            if (failure)
                self->setAccountDeletionError(failure);
            self->setDeletingAccount(false);
        });
}

void AccountMenuModel::clearAccountDeletionError()
{
    setAccountDeletionError(std::nullopt);
}

void AccountMenuModel::signOut()
{
    setAccountMenuPresented(false);
    if (AuthController *controller = auth())
        controller->requestSignOut();
}

void AccountMenuModel::setShowDeleteAccountConfirmation(bool show)
{
    if (m_showDeleteAccountConfirmation == show)
        return;
    m_showDeleteAccountConfirmation = show;
    Q_EMIT showDeleteAccountConfirmationChanged();
}

void AccountMenuModel::setDeletingAccount(bool deleting)
{
    if (m_isDeletingAccount == deleting)
        return;
    m_isDeletingAccount = deleting;
    Q_EMIT isDeletingAccountChanged();
    Q_EMIT canDeleteAccountChanged();
}

void AccountMenuModel::setAccountDeletionError(const std::optional<QString> &error)
{
    if (m_accountDeletionError == error)
        return;
    m_accountDeletionError = error;
    Q_EMIT accountDeletionErrorChanged();
}
