// The clock-style duration texts every live display shows, and the shared one-second tick anchor.
#include "models/DurationFormat.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

class DurationFormatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formats_data();
    void formats();
    void tickAnchorIsOneWholeSecondForTheProcess();
};

void DurationFormatTest::formats_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("hms");
    QTest::addColumn<QString>("hm");

    QTest::addRow("zero") << 0.0 << u"00:00:00"_s << u"00:00"_s;
    QTest::addRow("fraction is dropped, not rounded") << 59.9 << u"00:00:59"_s << u"00:00"_s;
    QTest::addRow("seconds are not rounded into minutes") << 59.0 << u"00:00:59"_s << u"00:00"_s;
    QTest::addRow("one short of an hour") << 3599.0 << u"00:59:59"_s << u"00:59"_s;
    QTest::addRow("one hour") << 3600.0 << u"01:00:00"_s << u"01:00"_s;
    QTest::addRow("hour and a minute") << 3660.0 << u"01:01:00"_s << u"01:01"_s;
    QTest::addRow("one short of a day") << 86399.0 << u"23:59:59"_s << u"23:59"_s;
    QTest::addRow("past a day, not wrapped") << 90000.0 << u"25:00:00"_s << u"25:00"_s;
    QTest::addRow("hundred hours") << 360000.0 << u"100:00:00"_s << u"100:00"_s;
    QTest::addRow("hundred and one hours") << 363600.0 << u"101:00:00"_s << u"101:00"_s;
    QTest::addRow("negative shows zero") << -12.0 << u"00:00:00"_s << u"00:00"_s;
    QTest::addRow("just below zero") << -0.4 << u"00:00:00"_s << u"00:00"_s;
    QTest::addRow("not a number shows zero") << std::nan("") << u"00:00:00"_s << u"00:00"_s;
}

void DurationFormatTest::formats()
{
    QFETCH(double, seconds);
    QFETCH(QString, hms);
    QFETCH(QString, hm);
    QCOMPARE(formatDurationHMS(seconds), hms);
    QCOMPARE(formatDurationHM(seconds), hm);
}

void DurationFormatTest::tickAnchorIsOneWholeSecondForTheProcess()
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime anchor = timerTickAnchor();
    QCOMPARE(anchor.toMSecsSinceEpoch() % 1000, 0);
    QVERIFY(anchor <= before.addMSecs(1000) && anchor > before.addSecs(-1));
    // Once the wall clock is in a later second, a fresh reading would differ.
    QTRY_VERIFY(QDateTime::currentDateTimeUtc() >= anchor.addSecs(1));
    QCOMPARE(timerTickAnchor(), anchor);
}

QTEST_GUILESS_MAIN(DurationFormatTest)
#include "tst_durationformat.moc"
