#include "platform/foundation/Iso8601.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}
} // namespace

class Iso8601Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writes()
    {
        const QDateTime instant = utc(2026, 12, 16, 3, 54, 5, 123);
        QCOMPARE(Iso8601::withMilliseconds(instant), u"2026-12-16T03:54:05.123Z"_s);
        QCOMPARE(Iso8601::withMillisecondsNoZone(instant), u"2026-12-16T03:54:05.123"_s);
        // A local time is written as its UTC instant.
        const QDateTime local(QDate(2026, 3, 2), QTime(0, 0), QTimeZone(3600));
        QCOMPARE(Iso8601::withMilliseconds(local), u"2026-03-01T23:00:00.000Z"_s);
        QCOMPARE(Iso8601::withMilliseconds(utc(2026, 1, 2, 3, 4, 5)), u"2026-01-02T03:04:05.000Z"_s);
        QCOMPARE(Iso8601::withMilliseconds(QDateTime()), QString());
    }

    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime base = utc(2026, 1, 2, 3, 4, 5);
        QTest::addRow("millis Z") << u"2026-01-02T03:04:05.123Z"_s << base.addMSecs(123);
        QTest::addRow("no fraction Z") << u"2026-01-02T03:04:05Z"_s << base;
        QTest::addRow("micros +00:00") << u"2026-01-02T03:04:05.123456+00:00"_s << base.addMSecs(123);
        QTest::addRow("one digit") << u"2026-01-02T03:04:05.5Z"_s << base.addMSecs(500);
        QTest::addRow("nanos kept to ms") << u"2026-01-02T03:04:05.999999999Z"_s << base.addMSecs(999);
        QTest::addRow("no zone is UTC") << u"2026-01-02T03:04:05.250"_s << base.addMSecs(250);
        QTest::addRow("positive offset") << u"2026-01-02T05:04:05+02:00"_s << base;
        QTest::addRow("negative half-hour offset") << u"2026-01-01T21:34:05-05:30"_s << base;
        QTest::addRow("offset without colon") << u"2026-01-02T08:34:05+0530"_s << base;
        QTest::addRow("hours-only offset") << u"2026-01-02T03:04:05.123456+00"_s << base.addMSecs(123);
        QTest::addRow("postgres space") << u"2026-01-02 03:04:05.123456+00"_s << base.addMSecs(123);
        QTest::addRow("lower-case t and z") << u"2026-01-02t03:04:05z"_s << base;
        QTest::addRow("across midnight") << u"2026-01-01T23:30:00-01:00"_s << utc(2026, 1, 2, 0, 30, 0);
        QTest::addRow("leap day") << u"2028-02-29T00:00:00Z"_s << utc(2028, 2, 29, 0, 0, 0);
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = Iso8601::parse(text);
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
        QCOMPARE(parsed->timeSpec(), Qt::UTC);
    }

    void rejects_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *bad : {"", "2026-01-02", "2026-01-02T03:04", "2026-13-02T03:04:05Z",
                 "2026-02-30T03:04:05Z", "2026-01-02T24:00:00Z", "2026-01-02T03:60:05Z",
                 "2026-01-02T03:04:05.Z", "2026-01-02T03:04:05+2:00", "2026-01-02T03:04:05 Z",
                 "2026-01-02T03:04:05Zjunk", "2026/01/02T03:04:05Z", "26-01-02T03:04:05Z",
                 "2026-01-02X03:04:05Z", "2026-01-02T03:04:05+25:00", "not a date"})
            QTest::addRow("%s", bad) << QString::fromLatin1(bad);
    }
    void rejects()
    {
        QFETCH(QString, text);
        QCOMPARE(Iso8601::parse(text), std::nullopt);
    }

    void roundTrips()
    {
        const QDateTime instant = utc(1999, 12, 31, 23, 59, 59, 7);
        QCOMPARE(Iso8601::parse(Iso8601::withMilliseconds(instant)), instant);
        QCOMPARE(Iso8601::parse(Iso8601::withMillisecondsNoZone(instant)), instant);
    }
};

QTEST_GUILESS_MAIN(Iso8601Test)
#include "tst_iso8601.moc"
