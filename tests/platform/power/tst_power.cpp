#include "EventLoopWaits.h"
#include "PrivateBus.h"

#include "platform/power/LogindActivityAssertion.h"
#include "platform/power/LogindPowerEvents.h"
#include "platform/power/RecordingActivityAssertion.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Just enough of systemd-logind: inhibitor locks as pipes whose far end it keeps, so a test
// sees when the program closes its end.
class StandInLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    struct Lock {
        QString what, who, why, mode;
        int readEnd = -1;
    };

    explicit StandInLogind(QDBusConnection bus)
        : m_bus(bus)
    {
        m_bus.registerObject(u"/org/freedesktop/login1"_s, this, QDBusConnection::ExportAllSlots);
        m_bus.registerService(u"org.freedesktop.login1"_s);
    }
    ~StandInLogind() override
    {
        for (const Lock &lock : std::as_const(m_locks))
            ::close(lock.readEnd);
    }

    QList<Lock> locks() const { return m_locks; }
    bool isHeld(int index) const
    {
        pollfd end {m_locks.at(index).readEnd, POLLIN, 0};
        return ::poll(&end, 1, 0) == 0;
    }
    static void prepareForSleep(QDBusConnection from, bool start)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s);
        signal << start;
        from.send(signal);
    }
    void prepareForSleep(bool start) { prepareForSleep(m_bus, start); }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(
        const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        m_locks.append({what, who, why, mode, ends[0]});
        QDBusUnixFileDescriptor handedOut(ends[1]); // a duplicate
        ::close(ends[1]);
        return handedOut;
    }

private:
    QDBusConnection m_bus;
    QList<Lock> m_locks;
};

// Counts the PrepareForSleep signals that reach a connection, whoever sent them.
class SleepSignalWatch : public QObject {
    Q_OBJECT

public:
    int seen = 0;

    explicit SleepSignalWatch(QDBusConnection bus)
    {
        bus.connect(QString(), u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s,
            u"PrepareForSleep"_s, this, SLOT(onPrepareForSleep(bool)));
    }

public Q_SLOTS:
    void onPrepareForSleep(bool) { ++seen; }
};

// Whether every call `asker` made to logind has had its answer handled (each answer's watcher is
// deleted once handled).
bool logindAnswered(const QObject &asker)
{
    return asker.findChildren<QDBusPendingCallWatcher *>().isEmpty();
}

} // namespace

class PowerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<StandInLogind> m_logind;

    QDBusConnection program() { return m_bus->connect(u"program"_s); }

private Q_SLOTS:
    void init()
    {
        m_bus = std::make_unique<PrivateBus>();
        if (!m_bus->isRunning())
            QSKIP("dbus-daemon is not installed, so no private bus for a stand-in logind");
        m_logind = std::make_unique<StandInLogind>(m_bus->connect(u"logind"_s));
    }

    void cleanup()
    {
        m_logind.reset();
        m_bus.reset();
    }

    void sleepAndWakeArriveWhileTheDelayLockIsHeld()
    {
        LogindPowerEvents events(program());
        QTRY_COMPARE(m_logind->locks().size(), 1);
        const StandInLogind::Lock delay = m_logind->locks().at(0);
        QCOMPARE(delay.what, u"sleep"_s);
        QCOMPARE(delay.who, u"Velto"_s);
        QCOMPARE(delay.mode, u"delay"_s);
        QTRY_VERIFY(events.holdsSleepDelay());

        QList<bool> heldAtWillSleep;
        connect(&events, &PowerEvents::willSleep, this, [&] { heldAtWillSleep.append(m_logind->isHeld(0)); });
        QSignalSpy woke(&events, &PowerEvents::didWake);

        m_logind->prepareForSleep(true);
        QTRY_COMPARE(heldAtWillSleep, QList<bool> {true});
        QVERIFY(!m_logind->isHeld(0)); // released once the program has noted the sleep
        QCOMPARE(woke.size(), 0);

        m_logind->prepareForSleep(false);
        QTRY_COMPARE(woke.size(), 1);
        // A new delay lock for the next sleep.
        QTRY_COMPARE(m_logind->locks().size(), 2);
        QTRY_VERIFY(events.holdsSleepDelay());
        QVERIFY(m_logind->isHeld(1));
        QCOMPARE(heldAtWillSleep.size(), 1);
    }

    void ignoresSleepSignalsFromOthersThanLogind()
    {
        QDBusConnection bus = program();
        LogindPowerEvents events(bus);
        QTRY_VERIFY(events.holdsSleepDelay());
        QSignalSpy slept(&events, &PowerEvents::willSleep);
        SleepSignalWatch anyone(bus);
        // A call answered after the bus took this connection's match rules.
        QVERIFY(bus.interface()->isServiceRegistered(u"org.freedesktop.login1"_s).value());
        StandInLogind::prepareForSleep(m_bus->connect(u"impostor"_s), true);
        // Then logind's own wake, which is delivered.
        QSignalSpy woke(&events, &PowerEvents::didWake);
        m_logind->prepareForSleep(false);
        // Both reached the program's connection, which hands a signal to all its receivers at once.
        QTRY_COMPARE(anyone.seen, 2);
        QTRY_COMPARE(woke.size(), 1);
        EventLoopWaits::runDueEvents();
        QCOMPARE(slept.size(), 0);
    }

    void activityHoldsAnIdleLockUntilItEnds()
    {
        LogindActivityAssertion assertion(program());
        std::unique_ptr<ActivityToken> token = assertion.begin(u"Active timer"_s);
        QTRY_COMPARE(m_logind->locks().size(), 1);
        const StandInLogind::Lock lock = m_logind->locks().at(0);
        QCOMPARE(lock.what, u"idle"_s);
        QCOMPARE(lock.who, u"Velto"_s);
        QCOMPARE(lock.why, u"Active timer"_s);
        QCOMPARE(lock.mode, u"block"_s);
        // The lock reaches the token once logind's answer is handled.
        QTRY_VERIFY(logindAnswered(assertion));
        QVERIFY(m_logind->isHeld(0));

        token->end();
        QVERIFY(!m_logind->isHeld(0));
        token.reset(); // a second end does nothing
    }

    void activityEndedBeforeLogindAnswersReleasesTheLock()
    {
        LogindActivityAssertion assertion(program());
        assertion.begin(u"Active timer"_s).reset();
        QTRY_COMPARE(m_logind->locks().size(), 1);
        QTRY_VERIFY(!m_logind->isHeld(0));
    }

    void withoutLogindNothingIsHeldAndNothingFails()
    {
        m_logind.reset(); // the bus runs, nobody answers for logind
        LogindActivityAssertion assertion(program());
        std::unique_ptr<ActivityToken> token = assertion.begin(u"Active timer"_s);
        LogindPowerEvents events(program());
        QTRY_VERIFY(logindAnswered(events) && logindAnswered(assertion));
        QVERIFY(!events.holdsSleepDelay());
        token->end();

        LogindActivityAssertion noBus(QDBusConnection(u"not connected"_s));
        noBus.begin(u"Active timer"_s)->end();
    }

    void recordingAssertionCountsHeldActivities()
    {
        auto recorder = std::make_unique<RecordingActivityAssertion>();
        std::unique_ptr<ActivityToken> first = recorder->begin(u"Active timer"_s);
        std::unique_ptr<ActivityToken> second = recorder->begin(u"Export"_s);
        QCOMPARE(recorder->heldCount(), 2);
        first.reset();
        first.reset();
        QCOMPARE(recorder->heldCount(), 1);
        QCOMPARE(recorder->events(),
            (QStringList {u"begin Active timer"_s, u"begin Export"_s, u"end Active timer"_s}));
        recorder.reset();
        second->end(); // outliving the recorder is harmless
    }
};

QTEST_GUILESS_MAIN(PowerTest)
#include "tst_power.moc"
