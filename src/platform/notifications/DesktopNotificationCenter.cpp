#include "platform/notifications/DesktopNotificationCenter.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Waits.h"
#include "platform/notifications/UserNotificationCenterLog.h"

#include <cmath>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcUserNotifications, "com.fernlake.Velto.UserNotifications")

DesktopNotificationCenter::DesktopNotificationCenter(
    const Clock *clock, NotificationPresenter *presenter, const QString &pendingFilePath, QObject *parent)
    : UserNotificationCenter(parent)
    , m_clock(clock)
    , m_presenter(presenter)
    , m_file(pendingFilePath)
{
    connect(m_presenter, &NotificationPresenter::activated, this, [this](quint32 presentedId) {
        const QString identifier = m_delivered.key(presentedId);
        if (!identifier.isEmpty())
            Q_EMIT activated(identifier);
    });
    connect(m_presenter, &NotificationPresenter::closed, this,
        [this](quint32 presentedId) { m_delivered.remove(m_delivered.key(presentedId)); });
    // All are listed before any wait starts: one already due is saved away at once, and
    // that save must still hold the others.
    for (const PendingUserNotification &notification : m_file.load()) {
        if (indexOfPending(notification.request.identifier) < 0)
            m_pending.append({notification, nullptr});
    }
    for (const PendingUserNotification &notification : pendingRequests())
        startWait(notification.request.identifier, notification.fireAt);
}

void DesktopNotificationCenter::requestAuthorization(AuthorizationOptions, AuthorizationCompletion completion)
{
    // The desktop has no per-program permission to ask for: a running server is the answer.
    m_presenter->checkAvailable([completion = std::move(completion)](const QString &error) {
        if (!completion)
            return;
        if (error.isEmpty())
            completion(true, std::nullopt);
        else
            completion(false, UserNotificationError(UserNotificationError::Kind::serviceUnavailable, error));
    });
}

void DesktopNotificationCenter::add(const UserNotificationRequest &request, AddCompletion completion)
{
    if (request.interval && (!(*request.interval > 0) || !std::isfinite(*request.interval))) {
        answerLater(
            std::move(completion), UserNotificationError(UserNotificationError::Kind::invalidInterval));
        return;
    }
    removePendingRequests({request.identifier});
    if (!request.interval) {
        present(request, std::move(completion));
        return;
    }
    const qint64 delayMs = std::llround(*request.interval * 1000.0);
    arm({request, m_clock->now().addMSecs(delayMs)});
    std::optional<QString> saveError = savePending();
    // The request stays armed for this run even when the file could not be written.
    answerLater(std::move(completion),
        saveError
            ? std::optional(UserNotificationError(UserNotificationError::Kind::pendingNotSaved, *saveError))
            : std::nullopt);
}

void DesktopNotificationCenter::removePendingRequests(const QStringList &identifiers)
{
    bool removed = false;
    for (const QString &identifier : identifiers) {
        const qsizetype index = indexOfPending(identifier);
        if (index < 0)
            continue;
        if (m_pending.at(index).wait)
            m_pending.at(index).wait->cancel();
        m_pending.removeAt(index);
        removed = true;
    }
    if (removed)
        savePending();
}

void DesktopNotificationCenter::removeDeliveredNotifications(const QStringList &identifiers)
{
    for (const QString &identifier : identifiers) {
        ++m_deliveredRemovals[identifier];
        if (const auto found = m_delivered.constFind(identifier); found != m_delivered.constEnd()) {
            m_presenter->close(found.value());
            m_delivered.erase(found);
        }
    }
}

QList<PendingUserNotification> DesktopNotificationCenter::pendingRequests() const
{
    QList<PendingUserNotification> pending;
    for (const Pending &each : m_pending)
        pending.append(each.notification);
    return pending;
}

void DesktopNotificationCenter::arm(const PendingUserNotification &notification)
{
    m_pending.append({notification, nullptr});
    startWait(notification.request.identifier, notification.fireAt);
}

void DesktopNotificationCenter::startWait(const QString &identifier, const QDateTime &fireAt)
{
    // A wait already due fires (and leaves m_pending) before start() returns.
    BackgroundTask *wait = BackgroundTask::start(this,
        [clock = QPointer<const Clock>(m_clock), identifier, fireAt](
            QPointer<DesktopNotificationCenter> self, CancellationToken token) -> QCoro::Task<> {
            if (!co_await Waits::waitUntil(clock.data(), fireAt, token) || !self || token.isCancelled())
                co_return;
            self->fire(identifier);
        });
    if (const qsizetype index = indexOfPending(identifier); index >= 0)
        m_pending[index].wait = wait;
}

void DesktopNotificationCenter::fire(const QString &identifier)
{
    const qsizetype index = indexOfPending(identifier);
    if (index < 0)
        return;
    const UserNotificationRequest request = m_pending.takeAt(index).notification.request;
    savePending();
    present(request, [identifier](std::optional<UserNotificationError> error) {
        if (error)
            veltoWarning(lcUserNotifications, "UserNotificationCenter")
                << "Could not show " << identifier << ": " << error->message();
    });
}

void DesktopNotificationCenter::present(const UserNotificationRequest &request, AddCompletion completion)
{
    const QString identifier = request.identifier;
    const quint64 removals = m_deliveredRemovals.value(identifier);
    m_presenter->show(request, m_delivered.value(identifier),
        [self = QPointer(this), identifier, removals, completion = std::move(completion)](
            quint32 presentedId, const QString &error) {
            if (self && error.isEmpty()) {
                // Removed while the desktop was still putting it up: take it down again.
                if (self->m_deliveredRemovals.value(identifier) != removals)
                    self->m_presenter->close(presentedId);
                else
                    self->m_delivered.insert(identifier, presentedId);
            }
            if (!completion)
                return;
            if (error.isEmpty())
                completion(std::nullopt);
            else
                completion(UserNotificationError(UserNotificationError::Kind::notShown, error));
        });
}

std::optional<QString> DesktopNotificationCenter::savePending() const
{
    std::optional<QString> error = m_file.save(pendingRequests());
    if (error)
        veltoWarning(lcUserNotifications, "UserNotificationCenter")
            << "Could not save pending notifications to " << m_file.path() << ": " << *error;
    return error;
}

qsizetype DesktopNotificationCenter::indexOfPending(const QString &identifier) const
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).notification.request.identifier == identifier)
            return i;
    }
    return -1;
}

void DesktopNotificationCenter::answerLater(
    AddCompletion completion, std::optional<UserNotificationError> error)
{
    if (!completion)
        return;
    QMetaObject::invokeMethod(
        this, [completion = std::move(completion), error = std::move(error)] { completion(error); },
        Qt::QueuedConnection);
}
