#include "calendar/CalendarColorHex.h"
#include "calendar/CalendarEventSnapshot.h"
#include "calendar/CalendarStore.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

using Components = std::optional<QList<double>>;

class TestCalendarValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colorHex_data()
    {
        QTest::addColumn<Components>("components");
        QTest::addColumn<QString>("expected");
        QTest::addRow("no colour") << Components() << u"#3B82F6"_s;
        QTest::addRow("no components") << Components(QList<double> {}) << u"#3B82F6"_s;
        QTest::addRow("grey half truncates") << Components(QList<double> {0.5}) << u"#7F7F7F"_s;
        QTest::addRow("grey with alpha") << Components(QList<double> {1.0, 0.2}) << u"#FFFFFF"_s;
        QTest::addRow("rgb, upper case") << Components(QList<double> {1.0, 0.0, 0.670588}) << u"#FF00AA"_s;
        QTest::addRow("alpha ignored") << Components(QList<double> {0.0, 0.5, 1.0, 0.1}) << u"#007FFF"_s;
        QTest::addRow("out of range held") << Components(QList<double> {1.4, -0.2, 0.0}) << u"#FF0000"_s;
    }
    void colorHex()
    {
        QFETCH(Components, components);
        QFETCH(QString, expected);
        QCOMPARE(calendarColorHex(components), expected);
    }

    void fallbackId_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("expected");
        QTest::addRow("whole seconds end in .0") << qint64(1765875600000) << u"item-1765875600.0"_s;
        QTest::addRow("fractions as short as they read back")
            << qint64(1765875600500) << u"item-1765875600.5"_s;
        QTest::addRow("milliseconds") << qint64(1765875600123) << u"item-1765875600.123"_s;
        QTest::addRow("before 1970") << qint64(-86400000) << u"item--86400.0"_s;
    }
    void fallbackId()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, expected);
        QCOMPARE(CalendarEventSnapshot::fallbackId(
                     u"item"_s, QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc())),
            expected);
    }

    void calendarOptions()
    {
        const auto calendar = [](const QString &id, const QString &title, const QString &account,
                                  bool writable, bool birthdays) {
            return EventStoreCalendar {id, title, account, std::nullopt, writable, birthdays};
        };
        const QList<CalendarSourceOption> options = CalendarStore::options({
            calendar(u"1"_s, u"personal"_s, u"iCloud"_s, true, false),
            calendar(u"2"_s, u"Work"_s, u"iCloud"_s, true, false),
            calendar(u"3"_s, u"Birthdays"_s, u"Contacts"_s, false, true),
            calendar(u"4"_s, u"Birthdays"_s, u"Editable"_s, true, true),
            calendar(u"5"_s, u"Same"_s, u"Éclair"_s, true, false),
            calendar(u"6"_s, u"Same"_s, u"E\u0301clair"_s, true, false),
            calendar(u"7"_s, u"Zed"_s, u"Zulu"_s, true, false),
        });
        QStringList order;
        for (const CalendarSourceOption &option : options)
            order.append(option.id);
        // Case-sensitive plain order ("Work" before "personal", "Zulu" before "iCloud"); canonically
        // equal accounts keep their order; read-only birthday calendars are left out.
        QCOMPARE(order, (QStringList {u"4"_s, u"7"_s, u"2"_s, u"1"_s, u"5"_s, u"6"_s}));
    }

    void eventSnapshots()
    {
        const QDateTime nine = QDateTime::fromString(u"2026-12-16T09:00:00Z"_s, Qt::ISODate);
        const auto event
            = [](std::optional<QString> id, const QString &title, const QDateTime &start, bool allDay) {
                  EventStoreEvent e;
                  e.eventIdentifier = std::move(id);
                  e.calendarItemIdentifier = u"item-"_s + title;
                  e.title = title;
                  e.start = start;
                  e.end = start.addSecs(1800);
                  e.isAllDay = allDay;
                  return e;
              };
        const QList<CalendarEventSnapshot> snapshots = CalendarStore::snapshots({
            event(u"late"_s, u"Late"_s, nine.addSecs(3600), false),
            event(u"first"_s, u"First"_s, nine, false),
            event(u"day"_s, u"Day"_s, nine.addSecs(-9 * 3600), true),
            event(std::nullopt, u"Second"_s, nine, false),
        });
        QStringList ids;
        for (const CalendarEventSnapshot &snapshot : snapshots)
            ids.append(snapshot.id);
        // By start; equal starts keep the store's order.
        QCOMPARE(ids, (QStringList {u"first"_s, u"item-Second-1797411600.0"_s, u"late"_s}));
    }
};

QTEST_GUILESS_MAIN(TestCalendarValues)
#include "tst_calendarvalues.moc"
