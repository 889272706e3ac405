#include "EventLines.h"
#include "PermissionChecks.h"
#include "calendar/CalendarService.h"
#include "calendar/CalendarStore.h"
#include "platform/calendar/IcsCalendarFile.h"
#include "platform/calendar/IcsFolderEventStore.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
const QTimeZone berlin("Europe/Berlin");

// The day in Berlin, as the service asks for it.
std::pair<QDateTime, QDateTime> berlinDay(QDate day)
{
    const QDateTime start(day, QTime(0, 0), berlin);
    return {start.toUTC(), start.addDays(1).toUTC()};
}

QByteArray calendar(const QByteArray &body, const QByteArray &header = {})
{
    QByteArray text
        = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Velto tests//EN\n" + header + body + "END:VCALENDAR\n";
    return text.replace("\n", "\r\n");
}

QByteArray vevent(const QByteArray &lines)
{
    return "BEGIN:VEVENT\n" + lines + "END:VEVENT\n";
}

// Every load the service started has ended once its handles are gone.
bool loadsEnded(const CalendarService &service)
{
    return service.findChildren<BackgroundTask *>().isEmpty();
}

// A calendar of many events, so that reading it takes a while.
QByteArray longCalendar()
{
    QByteArray events;
    for (int i = 0; i < 100000; ++i)
        events += vevent("UID:long-" + QByteArray::number(i)
            + "\nSUMMARY:Long\nDTSTART:20261216T100000Z\nDTEND:20261216T110000Z\n");
    return calendar(events);
}

// Tells when a file in a folder is next opened, by anyone: the store's worker is then reading it.
class OpenWatch {
public:
    OpenWatch(const QString &folder, const QString &fileName)
        : m_fd(inotify_init1(IN_CLOEXEC))
        , m_fileName(fileName)
    {
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    /// Blocks until the file is opened.
    bool waitForOpen()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                return false;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && QFile::decodeName(event->name) == m_fileName)
                    return true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    QString m_fileName;
};

} // namespace

class TestIcsFolderEventStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString folder() const { return m_dir.filePath(u"calendars"_s); }
    void write(const QString &relativePath, const QByteArray &content)
    {
        const QString path = folder() + u'/' + relativePath;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QList<EventStoreEvent> eventsOn(QDate day, const QSet<QString> &calendars = {})
    {
        IcsFolderEventStore store(folder(), berlin);
        const auto [start, end] = berlinDay(day);
        return QCoro::waitFor(store.events(calendars, start, end));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(folder()).removeRecursively();
    }

    void seriesWithExceptions_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("expected");
        // A daily stand-up since 2019 at 09:00 Berlin; one day excluded, one moved, one cancelled.
        QTest::addRow("plain occurrence, series begun years ago")
            << QDate(2026, 12, 14)
            << QStringList {u"standup/20261214T080000Z 2026-12-14T08:00:00Z 2026-12-14T08:15:00Z Stand-up"_s};
        QTest::addRow("excluded day") << QDate(2026, 12, 15) << QStringList {};
        QTest::addRow("moved occurrence keeps its original id")
            << QDate(2026, 12, 16)
            << QStringList {
                   u"standup/20261216T080000Z 2026-12-16T13:00:00Z 2026-12-16T13:30:00Z Stand-up (late)"_s};
        QTest::addRow("cancelled occurrence") << QDate(2026, 12, 17) << QStringList {};
        QTest::addRow("summer time, same wall clock")
            << QDate(2026, 7, 1)
            << QStringList {u"standup/20260701T070000Z 2026-07-01T07:00:00Z 2026-07-01T07:15:00Z Stand-up"_s};
        QTest::addRow("after UNTIL") << QDate(2027, 1, 2) << QStringList {};
    }
    void seriesWithExceptions()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, expected);
        write(u"work.ics"_s,
            calendar(vevent("UID:standup\nSUMMARY:Stand-up\nDTSTART;TZID=Europe/Berlin:20190107T090000\n"
                            "DTEND;TZID=Europe/Berlin:20190107T091500\n"
                            "RRULE:FREQ=DAILY;UNTIL=20261231T225959Z\n"
                            "EXDATE;TZID=Europe/Berlin:20261215T090000,20261220T090000\n")
                + vevent(
                    "UID:standup\nRECURRENCE-ID;TZID=Europe/Berlin:20261216T090000\nSUMMARY:Stand-up (late)\n"
                    "DTSTART;TZID=Europe/Berlin:20261216T140000\nDTEND;TZID=Europe/Berlin:20261216T143000\n")
                + vevent("UID:standup\nRECURRENCE-ID:20261217T080000Z\nSTATUS:CANCELLED\nSUMMARY:Stand-up\n"
                         "DTSTART;TZID=Europe/Berlin:20261217T090000\nDTEND;TZID=Europe/"
                         "Berlin:20261217T091500\n")));
        QCOMPARE(describe(eventsOn(day)), expected);
    }

    // Series begun long ago are walked from the window, not from their first occurrence.
    void seriesBegunLongAgo_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("expected");
        QTest::addRow("weekly, on the day")
            << QByteArray("FREQ=WEEKLY;BYDAY=MO,WE") << QDate(2026, 12, 16) << 1;
        QTest::addRow("weekly, off the day")
            << QByteArray("FREQ=WEEKLY;BYDAY=MO,WE") << QDate(2026, 12, 15) << 0;
        QTest::addRow("every other week")
            << QByteArray("FREQ=WEEKLY;INTERVAL=2;BYDAY=TH") << QDate(2026, 12, 10) << 1;
        QTest::addRow("every other week, the week between")
            << QByteArray("FREQ=WEEKLY;INTERVAL=2;BYDAY=TH") << QDate(2026, 12, 17) << 0;
        QTest::addRow("monthly by day of month")
            << QByteArray("FREQ=MONTHLY;BYMONTHDAY=16") << QDate(2026, 12, 16) << 1;
        QTest::addRow("last Friday of the month")
            << QByteArray("FREQ=MONTHLY;BYDAY=-1FR") << QDate(2026, 12, 25) << 1;
        QTest::addRow("yearly") << QByteArray("FREQ=YEARLY") << QDate(2026, 1, 8) << 1;
        QTest::addRow("ten occurrences, long over")
            << QByteArray("FREQ=DAILY;COUNT=10") << QDate(2026, 12, 16) << 0;
    }
    void seriesBegunLongAgo()
    {
        QFETCH(QByteArray, rule);
        QFETCH(QDate, day);
        QFETCH(int, expected);
        // Thursday 8 January 2015, 09:00 in Berlin.
        write(u"work.ics"_s,
            calendar(vevent("UID:old\nSUMMARY:Old\nDTSTART;TZID=Europe/Berlin:20150108T090000\n"
                            "DTEND;TZID=Europe/Berlin:20150108T100000\nRRULE:"
                + rule + "\n")));
        const QList<EventStoreEvent> events = eventsOn(day);
        QCOMPARE(events.size(), expected);
        for (const EventStoreEvent &event : events)
            QCOMPARE(event.start.toTimeZone(berlin).time(), QTime(9, 0));
    }

    void allDayAndCancelled()
    {
        write(u"home.ics"_s,
            calendar(
                vevent(
                    "UID:holiday\nSUMMARY:Holiday\nDTSTART;VALUE=DATE:20261216\nDTEND;VALUE=DATE:20261217\n")
                + vevent("UID:trip\nSUMMARY:Trip\nDTSTART;VALUE=DATE:20261215\nDTEND;VALUE=DATE:20261218\n")
                + vevent("UID:gone\nSUMMARY:Called off\nSTATUS:CANCELLED\nDTSTART:20261216T100000Z\n"
                         "DTEND:20261216T110000Z\n")
                + vevent("UID:series-gone\nSUMMARY:Old series\nSTATUS:CANCELLED\nDTSTART:20261201T100000Z\n"
                         "DTEND:20261201T110000Z\nRRULE:FREQ=DAILY\n")
                + vevent("UID:kept\nSUMMARY:Review\nDTSTART:20261216T120000Z\nDTEND:20261216T130000Z\n")));
        const QList<EventStoreEvent> events = eventsOn(QDate(2026, 12, 16));
        QCOMPARE(describe(events),
            (QStringList {u"holiday 2026-12-15T23:00:00Z 2026-12-16T23:00:00Z Holiday all-day"_s,
                u"kept 2026-12-16T12:00:00Z 2026-12-16T13:00:00Z Review"_s,
                u"trip 2026-12-14T23:00:00Z 2026-12-17T23:00:00Z Trip all-day"_s}));
        // What the program shows: the timed event only.
        const QList<CalendarEventSnapshot> shown = CalendarStore::snapshots(events);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, u"Review"_s);
    }

    void zonesOnChangeOfClockDays_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("expected");
        // 23 hours: ends 22:00Z. New York's 17:00 is 23:00 in Berlin; 00:30 next day is outside.
        QTest::addRow("spring forward")
            << QDate(2026, 3, 29)
            << QStringList {u"file-zone-spring 2026-03-29T08:00:00Z 2026-03-29T09:00:00Z Own zone"_s,
                   u"ny-spring 2026-03-29T21:00:00Z 2026-03-29T21:30:00Z New York call"_s};
        // 25 hours: ends 23:00Z, so 23:30 in Berlin (22:30Z) is inside.
        QTest::addRow("fall back")
            << QDate(2026, 10, 25)
            << QStringList {u"file-zone-fall 2026-10-25T09:00:00Z 2026-10-25T10:00:00Z Own zone"_s,
                   u"late-fall 2026-10-25T22:30:00Z 2026-10-25T22:45:00Z Late"_s};
    }
    void zonesOnChangeOfClockDays()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, expected);
        // A zone the file defines under a name of its own, with Berlin's rules.
        const QByteArray ownZone
            = "BEGIN:VTIMEZONE\nTZID:Office Time\n"
              "BEGIN:STANDARD\nDTSTART:19701025T030000\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\n"
              "TZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\n"
              "BEGIN:DAYLIGHT\nDTSTART:19700329T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\n"
              "TZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nEND:DAYLIGHT\nEND:VTIMEZONE\n";
        write(u"zones.ics"_s,
            calendar(ownZone
                + vevent(
                    "UID:ny-spring\nSUMMARY:New York call\nDTSTART;TZID=America/New_York:20260329T170000\n"
                    "DTEND;TZID=America/New_York:20260329T173000\n")
                + vevent("UID:after-spring\nSUMMARY:Just after\nDTSTART;TZID=Europe/Berlin:20260330T003000\n"
                         "DTEND;TZID=Europe/Berlin:20260330T010000\n")
                + vevent("UID:file-zone-spring\nSUMMARY:Own zone\nDTSTART;TZID=Office Time:20260329T100000\n"
                         "DTEND;TZID=Office Time:20260329T110000\n")
                + vevent("UID:file-zone-fall\nSUMMARY:Own zone\nDTSTART;TZID=Office Time:20261025T100000\n"
                         "DTEND;TZID=Office Time:20261025T110000\n")
                + vevent("UID:late-fall\nSUMMARY:Late\nDTSTART;TZID=/vendor.example/2024/Europe/"
                         "Berlin:20261025T233000\n"
                         "DURATION:PT15M\n")));
        QCOMPARE(describe(eventsOn(day)), expected);
    }

    void floatingTimesAndMidnight()
    {
        write(u"personal.ics"_s,
            calendar(vevent("UID:floating\nSUMMARY:Dentist\nDTSTART:20261216T100000\nDTEND:20261216T110000\n")
                + vevent("UID:overnight-in\nSUMMARY:Night "
                         "shift\nDTSTART:20261215T220000Z\nDTEND:20261216T010000Z\n")
                + vevent("UID:overnight-out\nSUMMARY:Late show\nDTSTART;TZID=Europe/Berlin:20261216T233000\n"
                         "DTEND;TZID=Europe/Berlin:20261217T003000\n")
                + vevent("UID:ended-at-midnight\nSUMMARY:Yesterday\nDTSTART:20261215T220000Z\n"
                         "DTEND:20261215T230000Z\n")));
        QCOMPARE(describe(eventsOn(QDate(2026, 12, 16))),
            (QStringList {u"floating 2026-12-16T09:00:00Z 2026-12-16T10:00:00Z Dentist"_s,
                u"overnight-in 2026-12-15T22:00:00Z 2026-12-16T01:00:00Z Night shift"_s,
                u"overnight-out 2026-12-16T22:30:00Z 2026-12-16T23:30:00Z Late show"_s}));
    }

    void eventWithoutUid()
    {
        write(u"personal.ics"_s,
            calendar(vevent("SUMMARY:Lunch\nDTSTART:20261216T110000Z\nDTEND:20261216T120000Z\n")
                + vevent("DTSTART:20261216T140000Z\nDTEND:20261216T143000Z\n")));
        const QList<CalendarEventSnapshot> shown = CalendarStore::snapshots(eventsOn(QDate(2026, 12, 16)));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].id, u"personal.ics#1-1797418800.0"_s);
        QCOMPARE(shown[0].title, u"Lunch"_s);
        QCOMPARE(shown[1].id, u"personal.ics#2-1797429600.0"_s);
        QCOMPARE(shown[1].title, QString());
    }

    void badFilesAreSkipped()
    {
        write(u"good.ics"_s,
            calendar(vevent("UID:ok\nSUMMARY:Ok\nDTSTART:20261216T100000Z\nDTEND:20261216T110000Z\n")));
        write(u"broken.ics"_s, "this is not a calendar\x01\x02");
        write(u"huge.ics"_s, calendar(vevent("UID:big\nSUMMARY:Big\nDTSTART:20261216T100000Z\n")));
        QFile huge(folder() + u"/huge.ics"_s);
        QVERIFY(huge.resize(IcsFolderEventStore::maxFileBytes + 1));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not iCalendar: broken\\.ics"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"larger than \\d+ bytes: huge\\.ics"_s));
        IcsFolderEventStore store(folder(), berlin);
        const QList<EventStoreCalendar> calendars = QCoro::waitFor(store.calendars());
        QCOMPARE(calendars.size(), 1);
        QCOMPARE(calendars.first().id, u"good.ics"_s);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not iCalendar: broken\\.ics"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"larger than \\d+ bytes: huge\\.ics"_s));
        QCOMPARE(describe(eventsOn(QDate(2026, 12, 16))),
            QStringList {u"ok 2026-12-16T10:00:00Z 2026-12-16T11:00:00Z Ok"_s});
    }

    void tinyIntervalRulesAreBounded_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<int>("expected");
        // Without COUNT the walk starts at the window, and stops at the cap on returned occurrences.
        QTest::addRow("every second for years")
            << QByteArray("FREQ=SECONDLY") << IcsCalendarFile::maxReturnedOccurrences;
        // With COUNT it must walk from the start, and gives up at the cap on examined occurrences.
        QTest::addRow("every second, huge count") << QByteArray("FREQ=SECONDLY;COUNT=2000000000") << 0;
    }
    void tinyIntervalRulesAreBounded()
    {
        QFETCH(QByteArray, rule);
        QFETCH(int, expected);
        write(u"spam.ics"_s,
            calendar(vevent("UID:spam\nSUMMARY:Spam\nDTSTART:20200101T000000Z\nDTEND:20200101T000001Z\nRRULE:"
                + rule + "\n")));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(eventsOn(QDate(2026, 12, 16)).size(), expected);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    }

    void calendarsAndAccounts()
    {
        write(u"personal/diary.ics"_s, calendar({}, "X-WR-CALNAME:Diary\nCOLOR:turquoise\n"));
        write(u"Work/team.ics"_s, calendar({}, "X-WR-CALNAME:personal\nX-APPLE-CALENDAR-COLOR:#FF000080\n"));
        write(u"Work/main.ics"_s, calendar({}, "NAME:Work\nX-WR-CALNAME:Ignored\n"));
        write(u"local.ics"_s, calendar({}));
        IcsFolderEventStore store(folder(), berlin);
        const QList<CalendarSourceOption> options = CalendarStore::options(QCoro::waitFor(store.calendars()));
        QStringList lines;
        for (const CalendarSourceOption &option : options)
            lines.append(
                option.sourceTitle + u" / "_s + option.title + u' ' + option.colorHex + u' ' + option.id);
        QCOMPARE(lines,
            (QStringList {u"On This Computer / local #3B82F6 local.ics"_s,
                u"Work / Work #3B82F6 Work/main.ics"_s, u"Work / personal #FF0000 Work/team.ics"_s,
                u"personal / Diary #40E0D0 personal/diary.ics"_s}));

        // The chosen calendar alone; a choice of which nothing exists reads everything.
        write(u"Work/main.ics"_s,
            calendar(vevent("UID:w\nSUMMARY:W\nDTSTART:20261216T100000Z\nDTEND:20261216T110000Z\n"),
                "NAME:Work\n"));
        write(u"local.ics"_s,
            calendar(vevent("UID:l\nSUMMARY:L\nDTSTART:20261216T120000Z\nDTEND:20261216T130000Z\n")));
        QCOMPARE(eventsOn(QDate(2026, 12, 16), {u"Work/main.ics"_s}).size(), 1);
        QCOMPARE(eventsOn(QDate(2026, 12, 16), {u"gone.ics"_s}).size(), 2);
    }

    void serviceGoneWhileReading()
    {
        for (int i = 0; i < 20; ++i)
            write(u"spam%1.ics"_s.arg(i),
                calendar(vevent("UID:spam\nSUMMARY:Spam\nDTSTART:20200101T000000Z\nDTEND:20200101T000001Z\n"
                                "RRULE:FREQ=SECONDLY;COUNT=2000000000\n")));
        Settings settings(m_dir.filePath(u"settings.ini"_s));
        settings.setValue(CalendarService::selectedCalendarIdsKey, QStringList {u"gone.ics"_s});
        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0), berlin));
        auto *store = new IcsFolderEventStore(folder(), berlin);
        // The worker reads one load at a time: the service's list waits behind these events, so it
        // cannot end before the service does. A list read to its end would rightly drop "gone.ics".
        const auto [start, end] = berlinDay(QDate(2026, 12, 16));
        QCoro::Task<QList<EventStoreEvent>> ahead = store->events({}, start, end);
        QElapsedTimer timer;
        timer.start();
        {
            CalendarService service(store, &settings, &clock, berlin);
            QVERIFY(service.hasCalendarAccess());
        }
        // The worker stopped between files rather than reading all twenty.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(QCoro::waitFor(std::move(ahead)).isEmpty());
        QCOMPARE(settings.textList(CalendarService::selectedCalendarIdsKey), QStringList {u"gone.ics"_s});
    }

    // The store stops part-way through a reload of the list while the service still waits for
    // it: the calendars after the stop were never read, and the person's choice of one of them
    // stays.
    void storeGoneWhileReading()
    {
        write(u"a-long.ics"_s, longCalendar());
        write(u"b.ics"_s, calendar({}));
        Settings settings(m_dir.filePath(u"settings.ini"_s));
        settings.setValue(CalendarService::selectedCalendarIdsKey, QStringList {u"b.ics"_s});
        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0), berlin));
        auto owner = std::make_unique<QObject>();
        CalendarService service(
            new IcsFolderEventStore(folder(), berlin, owner.get()), &settings, &clock, berlin);
        QTRY_VERIFY_WITH_TIMEOUT(loadsEnded(service), 20000);
        QCOMPARE(service.calendars().size(), 2);

        OpenWatch watch(folder(), u"a-long.ics"_s);
        service.reloadCalendars();
        QVERIFY(watch.waitForOpen());
        owner.reset();
        QTRY_VERIFY_WITH_TIMEOUT(loadsEnded(service), 20000);
        QCOMPARE(settings.textList(CalendarService::selectedCalendarIdsKey), QStringList {u"b.ics"_s});
        QCOMPARE(service.selectedCalendarIdsValue(), QSet<QString> {u"b.ics"_s});
    }

    void folderStates()
    {
        IcsFolderEventStore store(folder(), berlin);
        QCOMPARE(store.authorizationStatus(), CalendarAuthorizationStatus::NotDetermined);
        QVERIFY(QCoro::waitFor(store.calendars()).isEmpty());
        // An empty store says where this desktop's calendars go.
        QVERIFY(store.noCalendarsMessage().contains(folder() + u"; files in a subfolder"_s));

        const CalendarAccessOutcome outcome = QCoro::waitFor(store.requestFullAccess());
        QVERIFY(outcome.granted);
        QVERIFY(!outcome.error);
        QCOMPARE(fileMode(folder()), 0700);
        QCOMPARE(store.authorizationStatus(), CalendarAuthorizationStatus::FullAccess);

        {
            PermissionChecks checks;
            QVERIFY(QFile::setPermissions(folder(), QFile::WriteOwner));
            QCOMPARE(store.authorizationStatus(), CalendarAuthorizationStatus::Denied);
            QVERIFY(!QCoro::waitFor(store.requestFullAccess()).granted);
            QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }

        QVERIFY(QDir(folder()).removeRecursively());
        QFile file(folder());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a file where the folder should be");
        file.close();
        QCOMPARE(store.authorizationStatus(), CalendarAuthorizationStatus::Denied);
    }
};

QTEST_GUILESS_MAIN(TestIcsFolderEventStore)
#include "tst_icsfoldereventstore.moc"
