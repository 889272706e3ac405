#include "platform/notifications/DesktopNotificationPresenter.h"

#include "platform/foundation/Logging.h"
#include "platform/notifications/UserNotificationCenterLog.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::StringLiterals;

namespace {
const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
const QString interface = u"org.freedesktop.Notifications"_s;
// The action servers invoke when the notification itself is clicked.
const QString defaultAction = u"default"_s;
} // namespace

DesktopNotificationPresenter::DesktopNotificationPresenter(QObject *parent)
    : DesktopNotificationPresenter(QDBusConnection::sessionBus(), parent)
{
}

DesktopNotificationPresenter::DesktopNotificationPresenter(const QDBusConnection &bus, QObject *parent)
    : NotificationPresenter(parent)
    , m_bus(bus)
{
    // Naming the service makes the bus deliver these signals from the server only.
    m_bus.connect(service, path, interface, u"ActionInvoked"_s, this, SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(
        service, path, interface, u"NotificationClosed"_s, this, SLOT(onNotificationClosed(uint, uint)));
}

QDBusMessage DesktopNotificationPresenter::notifyMessage(
    const UserNotificationRequest &request, quint32 replacesId, bool bodyMarkup)
{
    QVariantMap hints {
        {u"desktop-entry"_s, u"com.fernlake.Velto"_s},
        {u"urgency"_s, QVariant::fromValue(uchar(1))},
    };
    if (request.sound)
        hints.insert(u"sound-name"_s, u"message-new-instant"_s);
    else
        hints.insert(u"suppress-sound"_s, true);

    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, u"Notify"_s);
    message << u"Velto"_s << replacesId << QString() << request.title
            << (bodyMarkup ? request.body.toHtmlEscaped() : request.body)
            << QStringList {defaultAction, u"Open Velto"_s} << hints << qint32(-1);
    return message;
}

void DesktopNotificationPresenter::show(
    const UserNotificationRequest &request, quint32 replacesId, ShowCompletion completion)
{
    withCapabilities([this, request, replacesId, completion = std::move(completion)] {
        const QDBusMessage notify = notifyMessage(request, replacesId, m_bodyMarkup.value_or(false));
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
        connect(
            watcher, &QDBusPendingCallWatcher::finished, this, [completion](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError())
                    completion(0, reply.error().message());
                else
                    completion(reply.value(), QString());
            });
    });
}

void DesktopNotificationPresenter::close(quint32 presentedId)
{
    QDBusMessage closeCall = QDBusMessage::createMethodCall(service, path, interface, u"CloseNotification"_s);
    closeCall << presentedId;
    m_bus.send(closeCall);
}

void DesktopNotificationPresenter::checkAvailable(std::function<void(const QString &error)> completion)
{
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(
            this, [completion] { completion(u"There is no session bus."_s); }, Qt::QueuedConnection);
        return;
    }
    const QDBusMessage ask
        = QDBusMessage::createMethodCall(service, path, interface, u"GetServerInformation"_s);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [completion](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        completion(call->isError() ? call->error().message() : QString());
    });
}

void DesktopNotificationPresenter::withCapabilities(std::function<void()> then)
{
    if (m_bodyMarkup) {
        then();
        return;
    }
    m_waitingForCapabilities.append(std::move(then));
    if (m_waitingForCapabilities.size() > 1)
        return;
    const QDBusMessage ask = QDBusMessage::createMethodCall(service, path, interface, u"GetCapabilities"_s);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        // Unknown capabilities are asked again with the next notification.
        const bool known = !reply.isError();
        m_bodyMarkup = known && reply.value().contains(u"body-markup"_s);
        const QList<std::function<void()>> waiting = std::exchange(m_waitingForCapabilities, {});
        for (const std::function<void()> &each : waiting)
            each();
        if (!known)
            m_bodyMarkup.reset();
    });
}

void DesktopNotificationPresenter::onActionInvoked(uint presentedId, const QString &actionKey)
{
    if (actionKey == defaultAction)
        Q_EMIT activated(presentedId);
}

void DesktopNotificationPresenter::onNotificationClosed(uint presentedId, uint reason)
{
    Q_UNUSED(reason)
    Q_EMIT closed(presentedId);
}
