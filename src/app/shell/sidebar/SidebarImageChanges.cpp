#include "app/shell/sidebar/SidebarImageChanges.h"

#include "app/shell/sidebar/SidebarLogging.h"
#include "backend/AuthController.h"
#include "backend/AuthErrors.h"
#include "platform/foundation/BackgroundTask.h"

using namespace Qt::StringLiterals;

SidebarImageChanges::SidebarImageChanges(QObject *parent)
    : SidebarModel(parent)
{
}

void SidebarImageChanges::persistUserAvatar(const QUrl &fileUrl)
{
    run([fileUrl](AuthController &auth) -> QCoro::Task<> { co_await auth.uploadAvatar(fileUrl); },
        u"Failed to persist user avatar: "_s);
}

void SidebarImageChanges::persistWorkspaceLogo(const QUrl &fileUrl)
{
    run([fileUrl](AuthController &auth) -> QCoro::Task<> { co_await auth.uploadWorkspaceLogo(fileUrl); },
        u"Failed to persist workspace logo: "_s);
}

void SidebarImageChanges::removeAvatar()
{
    run([](AuthController &auth) { return auth.removeAvatar(); }, u"Failed to remove user avatar: "_s);
}

void SidebarImageChanges::removeWorkspaceLogo()
{
    run([](AuthController &auth) { return auth.removeWorkspaceLogo(); },
        u"Failed to remove workspace logo: "_s);
}

void SidebarImageChanges::dismissError()
{
    if (m_errorMessage.isEmpty())
        return;
    m_errorMessage.clear();
    Q_EMIT errorMessageChanged();
}

void SidebarImageChanges::run(Operation operation, const QString &logPrefix)
{
    AuthController *controller = auth();
    if (!controller)
        return;
    BackgroundTask::start(this,
        [auth = QPointer(controller), operation = std::move(operation), logPrefix](
            QPointer<SidebarImageChanges> self, CancellationToken) -> QCoro::Task<> {
            std::exception_ptr failure;
            try {
                co_await operation(*auth);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                const QString description = AuthErrors::description(failure);
                sidebarLog() << logPrefix << description;
                if (self && self->m_errorMessage != description) {
                    self->m_errorMessage = description;
                    Q_EMIT self->errorMessageChanged();
                }
            }
            if (self)
                Q_EMIT self->finished();
        });
}
