#include "EventLoopWaits.h"
#include "PrivateBus.h"

#include "platform/foundation/ManualClock.h"
#include "platform/notifications/DesktopNotificationCenter.h"
#include "platform/notifications/DesktopNotificationPresenter.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Just enough of a desktop notification server, on the test's private bus.
class StandInNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notified {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
    };
    QList<Notified> notified;
    QList<uint> closeRequests;
    QStringList capabilities {u"body"_s, u"actions"_s, u"body-markup"_s};

    explicit StandInNotificationServer(QDBusConnection bus)
        : m_bus(bus)
    {
        m_bus.registerObject(u"/org/freedesktop/Notifications"_s, this, QDBusConnection::ExportAllSlots);
        m_bus.registerService(u"org.freedesktop.Notifications"_s);
    }

    static void emitSignal(QDBusConnection from, const QString &name, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s, name);
        signal.setArguments(arguments);
        from.send(signal);
    }
    void invokeAction(uint id, const QString &key) { emitSignal(m_bus, u"ActionInvoked"_s, {id, key}); }
    void closed(uint id) { emitSignal(m_bus, u"NotificationClosed"_s, {id, 2u}); }

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &, const QString &summary,
        const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
    {
        notified.append({appName, replacesId, summary, body, actions, hints, expireTimeout});
        return replacesId ? replacesId : uint(100 + notified.size());
    }
    void CloseNotification(uint id) { closeRequests.append(id); }
    QStringList GetCapabilities() { return capabilities; }
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = u"Test"_s;
        version = u"1"_s;
        specVersion = u"1.2"_s;
        return u"stand-in"_s;
    }

private:
    QDBusConnection m_bus;
};

// Counts the notification server's ActionInvoked signals that reach a connection, whoever sent them.
class ActionSignalWatch : public QObject {
    Q_OBJECT

public:
    int seen = 0;

    explicit ActionSignalWatch(QDBusConnection bus)
    {
        bus.connect(QString(), u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s,
            u"ActionInvoked"_s, this, SLOT(onActionInvoked(uint, QString)));
    }

public Q_SLOTS:
    void onActionInvoked(uint, const QString &) { ++seen; }
};

UserNotificationRequest meetingAlert()
{
    UserNotificationRequest request;
    request.identifier = u"calendar-meeting-started-1"_s;
    request.title = u"Meeting starting"_s;
    request.body = u"\"R&D <sync>\" is starting now. Open Velto to start tracking it."_s;
    request.sound = true;
    return request;
}

} // namespace

class DesktopNotificationPresenterTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<StandInNotificationServer> m_server;

    void startBus()
    {
        m_bus = std::make_unique<PrivateBus>();
        if (!m_bus->isRunning())
            QSKIP("dbus-daemon is not installed, so no private bus for a stand-in notification server");
        m_server = std::make_unique<StandInNotificationServer>(m_bus->connect(u"server"_s));
    }

private Q_SLOTS:
    void cleanup()
    {
        m_server.reset();
        m_bus.reset();
    }

    void buildsTheNotifyCall_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::addColumn<bool>("bodyMarkup");
        QTest::addColumn<QString>("body");
        QTest::addRow("sound, plain-text server") << true << false << meetingAlert().body;
        QTest::addRow("silent, markup server")
            << false << true
            << u"&quot;R&amp;D &lt;sync&gt;&quot; is starting now. Open Velto to start tracking it."_s;
    }

    void buildsTheNotifyCall()
    {
        QFETCH(bool, sound);
        QFETCH(bool, bodyMarkup);
        QFETCH(QString, body);
        UserNotificationRequest request = meetingAlert();
        request.sound = sound;
        const QDBusMessage message = DesktopNotificationPresenter::notifyMessage(request, 7, bodyMarkup);
        QCOMPARE(message.service(), u"org.freedesktop.Notifications"_s);
        QCOMPARE(message.path(), u"/org/freedesktop/Notifications"_s);
        QCOMPARE(message.member(), u"Notify"_s);
        const QVariantList arguments = message.arguments();
        // The server's Notify is "susssasa{sv}i": a wrong integer type is a wrong method.
        QList<QMetaType> types;
        for (const QVariant &argument : arguments)
            types.append(argument.metaType());
        QCOMPARE(types,
            (QList<QMetaType> {QMetaType::fromType<QString>(), QMetaType::fromType<uint>(),
                QMetaType::fromType<QString>(), QMetaType::fromType<QString>(),
                QMetaType::fromType<QString>(), QMetaType::fromType<QStringList>(),
                QMetaType::fromType<QVariantMap>(), QMetaType::fromType<int>()}));
        QCOMPARE(arguments.at(0).toString(), u"Velto"_s);
        QCOMPARE(arguments.at(1).toUInt(), 7u);
        QCOMPARE(arguments.at(3).toString(), u"Meeting starting"_s);
        QCOMPARE(arguments.at(4).toString(), body);
        QCOMPARE(arguments.at(5).toStringList(), (QStringList {u"default"_s, u"Open Velto"_s}));
        const QVariantMap hints = arguments.at(6).toMap();
        QCOMPARE(hints.value(u"desktop-entry"_s).toString(), u"com.fernlake.Velto"_s);
        QCOMPARE(hints.value(u"urgency"_s).metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(hints.contains(u"sound-name"_s), sound);
        QCOMPARE(hints.value(u"suppress-sound"_s).toBool(), !sound);
        QCOMPARE(arguments.at(7).toInt(), -1);
    }

    void showsClosesAndReportsClicks()
    {
        startBus();
        DesktopNotificationPresenter presenter(m_bus->connect(u"program"_s));
        std::optional<quint32> shownAs;
        presenter.show(meetingAlert(), 0, [&](quint32 id, const QString &error) {
            QVERIFY(error.isEmpty());
            shownAs = id;
        });
        QTRY_VERIFY(shownAs);
        QCOMPARE(*shownAs, 101u);
        QCOMPARE(m_server->notified.size(), 1);
        const StandInNotificationServer::Notified notified = m_server->notified.at(0);
        QCOMPARE(notified.summary, u"Meeting starting"_s);
        QVERIFY(notified.body.startsWith(u"&quot;R&amp;D &lt;sync&gt;&quot;"_s)); // the server reads markup
        QCOMPARE(notified.hints.value(u"sound-name"_s).toString(), u"message-new-instant"_s);

        QSignalSpy activated(&presenter, &NotificationPresenter::activated);
        QSignalSpy closed(&presenter, &NotificationPresenter::closed);
        m_server->invokeAction(101, u"snooze"_s);
        m_server->invokeAction(101, u"default"_s);
        QTRY_COMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toUInt(), 101u);

        presenter.close(101);
        QTRY_COMPARE(m_server->closeRequests, QList<uint> {101});
        m_server->closed(101);
        QTRY_COMPARE(closed.size(), 1);

        QString availability = u"unanswered"_s;
        presenter.checkAvailable([&](const QString &error) { availability = error; });
        QTRY_VERIFY(availability.isEmpty());
    }

    void ignoresSignalsFromOthersThanTheServer()
    {
        startBus();
        QDBusConnection program = m_bus->connect(u"program"_s);
        DesktopNotificationPresenter presenter(program);
        QSignalSpy activated(&presenter, &NotificationPresenter::activated);
        ActionSignalWatch anyone(program);
        // A call answered after the bus took this connection's match rules.
        QVERIFY(program.interface()->isServiceRegistered(u"org.freedesktop.Notifications"_s).value());
        StandInNotificationServer::emitSignal(
            m_bus->connect(u"impostor"_s), u"ActionInvoked"_s, {101u, u"default"_s});
        m_server->invokeAction(102, u"default"_s);
        // Both reached the program's connection, which hands a signal to all its receivers at once.
        QTRY_COMPARE(anyone.seen, 2);
        QTRY_COMPARE(activated.size(), 1);
        EventLoopWaits::runDueEvents();
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toUInt(), 102u);
    }

    void withoutAServerNothingIsShown()
    {
        startBus();
        m_server.reset();
        DesktopNotificationPresenter presenter(m_bus->connect(u"program"_s));
        QString showError;
        presenter.show(meetingAlert(), 0, [&](quint32, const QString &error) { showError = error; });
        QString availability;
        presenter.checkAvailable([&](const QString &error) { availability = error; });
        QTRY_VERIFY(!showError.isEmpty());
        QTRY_VERIFY(!availability.isEmpty());

        DesktopNotificationPresenter noBus(QDBusConnection(u"not connected"_s));
        availability.clear();
        noBus.checkAvailable([&](const QString &error) { availability = error; });
        QTRY_VERIFY(!availability.isEmpty());
    }

    void scheduledAlertReachesTheServerAndIsWithdrawn()
    {
        startBus();
        QTemporaryDir dir;
        ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC));
        DesktopNotificationPresenter presenter(m_bus->connect(u"program"_s));
        DesktopNotificationCenter center(&clock, &presenter, dir.filePath(u"pending.json"_s));
        UserNotificationRequest alert;
        alert.identifier = u"long-running-timer"_s;
        alert.title = u"Timer still running"_s;
        alert.body = u"Your timer for \"Design\" has been running for 2 hours."_s;
        alert.sound = true;
        alert.interval = 7200;
        center.add(alert);
        clock.advance(7200 * 1000);
        QTRY_COMPARE(m_server->notified.size(), 1);
        QCOMPARE(m_server->notified.at(0).body,
            u"Your timer for &quot;Design&quot; has been running for 2 hours."_s);
        QTRY_COMPARE(center.deliveredIdentifiers(), QStringList {u"long-running-timer"_s});

        QSignalSpy activated(&center, &UserNotificationCenter::activated);
        m_server->invokeAction(101, u"default"_s);
        QTRY_COMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), u"long-running-timer"_s);

        center.removeDeliveredNotifications({u"long-running-timer"_s});
        QTRY_COMPARE(m_server->closeRequests, QList<uint> {101});
    }
};

QTEST_GUILESS_MAIN(DesktopNotificationPresenterTest)
#include "tst_desktopnotificationpresenter.moc"
