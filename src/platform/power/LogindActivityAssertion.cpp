#include "platform/power/LogindActivityAssertion.h"

#include "platform/foundation/Logging.h"
#include "platform/power/LogindNames.h"
#include "platform/power/LogindPowerEvents.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

using namespace Qt::StringLiterals;

namespace {
// The lock lives as long as its file descriptor stays open.
struct HeldLock {
    QDBusUnixFileDescriptor descriptor;
    bool ended = false;
};
} // namespace

LogindActivityAssertion::LogindActivityAssertion(QObject *parent)
    : LogindActivityAssertion(QDBusConnection::systemBus(), parent)
{
}

LogindActivityAssertion::LogindActivityAssertion(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

std::unique_ptr<ActivityToken> LogindActivityAssertion::begin(const QString &reason)
{
    auto lock = std::make_shared<HeldLock>();
    auto token = std::make_unique<ActivityToken>([lock] {
        lock->ended = true;
        lock->descriptor = QDBusUnixFileDescriptor();
    });
    if (!m_bus.isConnected())
        return token;

    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        LogindNames::service, LogindNames::path, LogindNames::manager, u"Inhibit"_s);
    inhibit << u"idle"_s << LogindNames::who << reason << u"block"_s;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(inhibit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [lock, reason](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
        if (reply.isError()) {
            veltoDebug(lcPower, "ActivityAssertion")
                << "No idle lock for " << reason << ": " << reply.error().message();
            return;
        }
        if (!lock->ended)
            lock->descriptor = reply.value();
    });
    return token;
}
