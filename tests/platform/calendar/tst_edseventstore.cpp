#include "EventLines.h"
#include "PrivateBus.h"
#include "platform/calendar/DesktopEventStore.h"
#include "platform/calendar/EdsEventStore.h"

#include <QColor>
#include <QCoroTask>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QTimeZone berlin("Europe/Berlin");
const QString registryPath = u"/usr/libexec/evolution-source-registry"_s;
const QString factoryPath = u"/usr/libexec/evolution-calendar-factory"_s;

template <typename T> struct Unref {
    void operator()(T *object) const { g_object_unref(object); }
};
template <typename T> using GRef = std::unique_ptr<T, Unref<T>>;

QByteArray message(GError *error)
{
    const QByteArray text = error ? QByteArray(error->message) : QByteArray("unknown error");
    g_clear_error(&error);
    return text;
}

GRef<ICalComponent> vevent(const QByteArray &lines)
{
    QByteArray text = "BEGIN:VEVENT\n" + lines + "DTSTAMP:20260101T000000Z\nEND:VEVENT\n";
    text.replace("\n", "\r\n");
    return GRef<ICalComponent>(i_cal_component_new_from_string(text.constData()));
}
} // namespace

// The desktop's calendar store on a bus of the test's own, with its daemons keeping their data in
// a temporary home.
class TestEdsEventStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<PrivateBus> m_bus;
    QProcess m_registryDaemon;
    QProcess m_factoryDaemon;
    GRef<ESourceRegistry> m_registry;
    QString m_calendarId;

    bool waitForName(const QString &name)
    {
        const QDBusConnection bus = m_bus->connect(u"watch-"_s + name);
        return QTest::qWaitFor([&] { return bus.interface()->isServiceRegistered(name).value(); }, 20000);
    }

    // Adds an event, or with `occurrence` changes one occurrence of a series.
    void put(ECalClient *client, const QByteArray &lines, bool occurrence = false)
    {
        const auto event = vevent(lines);
        QVERIFY(event);
        GError *error = nullptr;
        if (occurrence) {
            QVERIFY2(e_cal_client_modify_object_sync(
                         client, event.get(), E_CAL_OBJ_MOD_THIS, E_CAL_OPERATION_FLAG_NONE, nullptr, &error),
                message(error).constData());
            return;
        }
        QVERIFY2(e_cal_client_create_object_sync(
                     client, event.get(), E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error),
            message(error).constData());
    }

    // A local calendar, committed to the registry; its id, empty on failure.
    QString addCalendar(const char *name)
    {
        GError *error = nullptr;
        GRef<ESource> scratch(e_source_new(nullptr, nullptr, &error));
        if (!scratch) {
            qWarning() << message(error);
            return {};
        }
        e_source_set_parent(scratch.get(), "local-stub");
        e_source_set_display_name(scratch.get(), name);
        auto *extension = static_cast<ESourceCalendar *>(
            e_source_get_extension(scratch.get(), E_SOURCE_EXTENSION_CALENDAR));
        e_source_backend_set_backend_name(E_SOURCE_BACKEND(extension), "local");
        e_source_selectable_set_color(E_SOURCE_SELECTABLE(extension), "#3366cc");
        if (!e_source_registry_commit_source_sync(m_registry.get(), scratch.get(), nullptr, &error)) {
            qWarning() << message(error);
            return {};
        }
        return QString::fromUtf8(e_source_get_uid(scratch.get()));
    }

    GRef<ESource> source(const QString &id)
    {
        GRef<ESource> found;
        const bool known = QTest::qWaitFor(
            [&] {
                found.reset(e_source_registry_ref_source(m_registry.get(), id.toUtf8().constData()));
                return bool(found);
            },
            10000);
        return known ? std::move(found) : GRef<ESource>();
    }

    // The test's own connection to a calendar; null if it could not be opened.
    GRef<EClient> connectCalendar(const QString &id)
    {
        const GRef<ESource> calendar = source(id);
        if (!calendar)
            return {};
        // The calendar factory learns of a new source from the registry on its own time: on a busy
        // machine it may not know it yet, and the connection fails until it does. Each attempt can wait
        // for the backend, so it is not a QTRY expression (that evaluates it several times): qWaitFor
        // asks once a turn and stops at the first success.
        GRef<EClient> client;
        QByteArray connectError;
        const bool connected = QTest::qWaitFor(
            [&] {
                GError *attempt = nullptr;
                client.reset(e_cal_client_connect_sync(
                    calendar.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 15, nullptr, &attempt));
                connectError = message(attempt);
                return bool(client);
            },
            20000);
        if (!connected)
            qWarning() << connectError;
        return client;
    }

    static QStringList calendarIds(EdsEventStore &store)
    {
        QStringList ids;
        for (const EventStoreCalendar &calendar : QCoro::waitFor(store.calendars()))
            ids.append(calendar.id);
        return ids;
    }

    void startFactory()
    {
        m_factoryDaemon.start(factoryPath, {});
        QVERIFY(m_factoryDaemon.waitForStarted(5000));
        QVERIFY2(
            waitForName(u"org.gnome.evolution.dataserver.Calendar8"_s), "the calendar factory did not start");
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
            QSKIP("dbus-daemon is not installed");
        if (!QFile::exists(registryPath) || !QFile::exists(factoryPath))
            QSKIP("the evolution-data-server daemons are not installed");
        QVERIFY(m_home.isValid());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QString path = m_home.filePath(QString::fromLatin1(name));
            QVERIFY(QDir().mkpath(path));
            qputenv(name, QFile::encodeName(path));
        }
        qputenv("GSETTINGS_BACKEND", "memory");
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY(m_bus->isRunning());
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());

        m_registryDaemon.start(registryPath, {});
        QVERIFY(m_registryDaemon.waitForStarted(5000));
        QVERIFY2(
            waitForName(u"org.gnome.evolution.dataserver.Sources5"_s), "the source registry did not start");
        startFactory();
        if (QTest::currentTestFailed())
            return;

        GError *error = nullptr;
        m_registry.reset(e_source_registry_new_sync(nullptr, &error));
        QVERIFY2(m_registry, message(error).constData());

        // A local calendar the test fills.
        m_calendarId = addCalendar("Work");
        QVERIFY(!m_calendarId.isEmpty());
        GRef<EClient> client = connectCalendar(m_calendarId);
        QVERIFY(client);
        auto *calendar = E_CAL_CLIENT(client.get());
        for (const char *zone : {"Europe/Berlin", "America/New_York"}) {
            QVERIFY2(e_cal_client_add_timezone_sync(
                         calendar, i_cal_timezone_get_builtin_timezone(zone), nullptr, &error),
                message(error).constData());
        }

        // Berlin keeps winter time until 29 March while New York has summer time from 8 March.
        put(calendar,
            "UID:daily@test\nSUMMARY:Standup\nDTSTART;TZID=Europe/Berlin:20260301T090000\n"
            "DTEND;TZID=Europe/Berlin:20260301T093000\nRRULE:FREQ=DAILY;COUNT=30\n");
        put(calendar,
            "UID:daily@test\nSUMMARY:Standup moved\nRECURRENCE-ID;TZID=Europe/Berlin:20260310T090000\n"
            "DTSTART;TZID=Europe/Berlin:20260310T110000\nDTEND;TZID=Europe/Berlin:20260310T113000\n",
            true);
        put(calendar,
            "UID:daily@test\nSUMMARY:Standup\nSTATUS:CANCELLED\n"
            "RECURRENCE-ID;TZID=Europe/Berlin:20260311T090000\n"
            "DTSTART;TZID=Europe/Berlin:20260311T090000\nDTEND;TZID=Europe/Berlin:20260311T093000\n",
            true);
        put(calendar,
            "UID:holiday@test\nSUMMARY:Holiday\nDTSTART;VALUE=DATE:20260310\nDTEND;VALUE=DATE:20260311\n");
        put(calendar,
            "UID:ny@test\nSUMMARY:Call with New York\nDTSTART;TZID=America/New_York:20260309T100000\n"
            "DTEND;TZID=America/New_York:20260309T110000\n");
        put(calendar,
            "UID:dropped@test\nSUMMARY:Dropped\nSTATUS:CANCELLED\nDTSTART:20260309T120000Z\nDTEND:"
            "20260309T130000Z\n");
        put(calendar, "UID:later@test\nSUMMARY:Later\nDTSTART:20260312T120000Z\nDTEND:20260312T130000Z\n");
    }

    void cleanupTestCase()
    {
        m_registry.reset();
        for (QProcess *daemon : {&m_factoryDaemon, &m_registryDaemon}) {
            if (daemon->state() != QProcess::NotRunning) {
                daemon->terminate();
                if (!daemon->waitForFinished(5000))
                    daemon->kill();
            }
        }
        m_bus.reset();
    }

    void choosesTheStoreWhileItsRegistryRuns()
    {
        QVERIFY(EdsEventStore::registryAnswers());
        std::unique_ptr<EventStore> store(createDesktopEventStore());
        QVERIFY(qobject_cast<EdsEventStore *>(store.get()));
        QCOMPARE(store->authorizationStatus(), CalendarAuthorizationStatus::FullAccess);
        QVERIFY(QCoro::waitFor(store->requestFullAccess()).granted);
    }

    void listsEnabledCalendarsWithTheirAccounts()
    {
        EdsEventStore store(berlin);
        const QList<EventStoreCalendar> calendars = QCoro::waitFor(store.calendars());
        const auto work = std::find_if(calendars.begin(), calendars.end(),
            [this](const EventStoreCalendar &c) { return c.id == m_calendarId; });
        QVERIFY(work != calendars.end());
        QCOMPARE(work->title, u"Work"_s);
        QCOMPARE(work->sourceTitle, EdsEventStore::localAccountTitle);
        QVERIFY(work->color);
        QCOMPARE(work->color->size(), 4);
        const QList<double> &rgba = *work->color;
        QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2], rgba[3]).name(QColor::HexArgb), u"#ff3366cc"_s);
        QVERIFY(work->allowsContentModifications);
        QVERIFY(!work->isBirthdayCalendar);
    }

    // A series with a moved and a cancelled occurrence, a whole day, another zone, a cancelled
    // event and one past the window.
    void readsTheWindowsEvents()
    {
        EdsEventStore store(berlin);
        const QDateTime start(QDate(2026, 3, 9), QTime(0, 0), berlin);
        const QList<EventStoreEvent> events
            = QCoro::waitFor(store.events({m_calendarId}, start.toUTC(), start.addDays(3).toUTC()));
        QCOMPARE(describe(events),
            (QStringList {
                u"daily@test/20260309T080000Z 2026-03-09T08:00:00Z 2026-03-09T08:30:00Z Standup"_s,
                u"daily@test/20260310T080000Z 2026-03-10T10:00:00Z 2026-03-10T10:30:00Z Standup moved"_s,
                u"holiday@test 2026-03-09T23:00:00Z 2026-03-10T23:00:00Z Holiday all-day"_s,
                u"ny@test 2026-03-09T14:00:00Z 2026-03-09T15:00:00Z Call with New York"_s,
            }));
        for (const EventStoreEvent &event : events)
            QCOMPARE(event.calendarId, m_calendarId);
    }

    // One store kept across reads, as the calendar monitor's: calendars added and removed meanwhile,
    // and events added to a calendar it read before, show in its next reads.
    void followsTheStoreBetweenReads()
    {
        EdsEventStore store(berlin);
        QVERIFY(calendarIds(store).contains(m_calendarId));
        const QString side = addCalendar("Side");
        QVERIFY(!side.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(calendarIds(store).contains(side), 10000);

        GRef<EClient> client = connectCalendar(side);
        QVERIFY(client);
        const QDateTime start(QDate(2026, 3, 9), QTime(0, 0), berlin);
        const auto read
            = [&] { return describe(QCoro::waitFor(store.events({side}, start, start.addDays(1)))); };
        put(E_CAL_CLIENT(client.get()),
            "UID:side@test\nSUMMARY:Side\nDTSTART:20260309T150000Z\nDTEND:20260309T160000Z\n");
        QCOMPARE(read(), QStringList {u"side@test 2026-03-09T15:00:00Z 2026-03-09T16:00:00Z Side"_s});
        put(E_CAL_CLIENT(client.get()),
            "UID:late@test\nSUMMARY:Late\nDTSTART:20260309T170000Z\nDTEND:20260309T180000Z\n");
        QCOMPARE(read(),
            (QStringList {u"late@test 2026-03-09T17:00:00Z 2026-03-09T18:00:00Z Late"_s,
                u"side@test 2026-03-09T15:00:00Z 2026-03-09T16:00:00Z Side"_s}));

        client.reset();
        GError *error = nullptr;
        QVERIFY2(e_source_remove_sync(source(side).get(), nullptr, &error), message(error).constData());
        QTRY_VERIFY_WITH_TIMEOUT(!calendarIds(store).contains(side), 10000);
        QVERIFY(calendarIds(store).contains(m_calendarId));
    }

    // A calendar the store read through a backend that went away is read through the new one.
    void readsAgainAfterTheCalendarFactoryRestarts()
    {
        EdsEventStore store(berlin);
        const QDateTime start(QDate(2026, 3, 12), QTime(0, 0), berlin);
        const auto read = [&] {
            return describe(
                QCoro::waitFor(store.events({m_calendarId}, start.toUTC(), start.addDays(1).toUTC())));
        };
        const QStringList day = read();
        QCOMPARE(day,
            (QStringList {u"daily@test/20260312T080000Z 2026-03-12T08:00:00Z 2026-03-12T08:30:00Z Standup"_s,
                u"later@test 2026-03-12T12:00:00Z 2026-03-12T13:00:00Z Later"_s}));

        m_factoryDaemon.terminate();
        QVERIFY(m_factoryDaemon.waitForFinished(10000));
        startFactory();
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(read(), day, 30000);
    }

    // A store destroyed while it reads cancels the read rather than waiting for it to finish.
    void destroyingTheStoreCancelsItsLoad()
    {
        auto store = std::make_unique<EdsEventStore>(berlin);
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), berlin);
        auto load = store->events({}, start.toUTC(), start.addYears(1).toUTC());
        QElapsedTimer timer;
        timer.start();
        store.reset();
        QVERIFY2(timer.elapsed() < 5000, qPrintable(u"took %1 ms"_s.arg(timer.elapsed())));
        QCoro::waitFor(std::move(load));
    }
};

QTEST_GUILESS_MAIN(TestEdsEventStore)
#include "tst_edseventstore.moc"
