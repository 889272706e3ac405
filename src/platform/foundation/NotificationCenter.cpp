#include "platform/foundation/NotificationCenter.h"

#include <QThread>

#include <algorithm>

NotificationObservation::NotificationObservation(NotificationCenter *center, quint64 id)
    : m_center(center)
    , m_id(id)
{
}

NotificationObservation::NotificationObservation(NotificationObservation &&other) noexcept
    : m_center(std::move(other.m_center))
    , m_id(std::exchange(other.m_id, 0))
{
    other.m_center.clear();
}

NotificationObservation &NotificationObservation::operator=(NotificationObservation &&other) noexcept
{
    if (this != &other) {
        release();
        m_center = std::move(other.m_center);
        other.m_center.clear();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

NotificationObservation::~NotificationObservation()
{
    release();
}

void NotificationObservation::release()
{
    if (m_center)
        m_center->removeObserver(m_id);
    m_center.clear();
    m_id = 0;
}

bool NotificationObservation::isActive() const
{
    return m_center && m_center->hasObserver(m_id);
}

NotificationCenter::NotificationCenter(QObject *parent)
    : QObject(parent)
{
}

NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    AppNotification notification {name, object, userInfo};
    if (QThread::currentThread() == thread()) {
        deliver(notification);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, notification = std::move(notification)] { deliver(notification); },
        Qt::QueuedConnection);
}

NotificationObservation NotificationCenter::observe(
    const QString &name, const QObject *receiver, Handler handler)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Q_ASSERT(receiver);
    const quint64 id = m_nextId++;
    const auto receiverGone
        = connect(receiver, &QObject::destroyed, this, [this, id] { removeObserver(id); });
    m_observers.push_back({id, name, receiver, std::move(handler), receiverGone});
    return NotificationObservation(this, id);
}

void NotificationCenter::deliver(const AppNotification &notification)
{
    // Handlers may observe or release while we deliver: walk a snapshot of ids and check
    // each is still registered when its turn comes.
    std::vector<quint64> ids;
    for (const Observer &observer : m_observers) {
        if (observer.name == notification.name)
            ids.push_back(observer.id);
    }
    for (quint64 id : ids) {
        const auto it = std::find_if(m_observers.begin(), m_observers.end(),
            [id](const Observer &observer) { return observer.id == id; });
        if (it == m_observers.end())
            continue;
        if (!it->receiver) {
            m_observers.erase(it);
            continue;
        }
        const Handler handler = it->handler; // the observer may be released inside the call
        handler(notification);
    }
}

void NotificationCenter::removeObserver(quint64 id)
{
    std::erase_if(m_observers, [id](const Observer &observer) {
        if (observer.id != id)
            return false;
        disconnect(observer.receiverGone);
        return true;
    });
}

bool NotificationCenter::hasObserver(quint64 id) const
{
    return std::any_of(m_observers.begin(), m_observers.end(),
        [id](const Observer &observer) { return observer.id == id && observer.receiver; });
}
