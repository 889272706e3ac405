#pragma once

#include "platform/foundation/AppNotification.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class NotificationCenter;

/// Keeps one observation alive; destroying or releasing it ends the observation. Move-only.
class NotificationObservation {
public:
    NotificationObservation() = default;
    NotificationObservation(NotificationObservation &&other) noexcept;
    NotificationObservation &operator=(NotificationObservation &&other) noexcept;
    NotificationObservation(const NotificationObservation &) = delete;
    NotificationObservation &operator=(const NotificationObservation &) = delete;
    ~NotificationObservation();

    void release();
    bool isActive() const;

private:
    friend class NotificationCenter;
    NotificationObservation(NotificationCenter *center, quint64 id);

    QPointer<NotificationCenter> m_center;
    quint64 m_id = 0;
};

/// The app-wide notification bus: screens, services, intents and menus talk through named
/// notifications without holding each other. One instance, owned by the application and
/// handed to whoever posts or listens. Delivery is on the centre's (main) thread: a post
/// from there is delivered at once, a post from another thread is queued to it.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const AppNotification &)>;

    explicit NotificationCenter(QObject *parent = nullptr);
    ~NotificationCenter() override;

    /// Safe from any thread.
    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});

    /// Calls `handler` for each notification named `name` until the returned observation is
    /// released or destroyed, or `receiver` is destroyed. Listening is by name only.
    [[nodiscard]] NotificationObservation observe(
        const QString &name, const QObject *receiver, Handler handler);

private:
    friend class NotificationObservation;
    struct Observer {
        quint64 id;
        QString name;
        QPointer<const QObject> receiver;
        Handler handler;
        QMetaObject::Connection receiverGone;
    };

    void deliver(const AppNotification &notification);
    void removeObserver(quint64 id);
    bool hasObserver(quint64 id) const;

    std::vector<Observer> m_observers;
    quint64 m_nextId = 1;
};
