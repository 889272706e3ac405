// Typed times and the day total: the same reading and writing in every locale.
#include "tracking/views/bulkeditor/BulkTimeText.h"

#include <QTest>

using namespace Qt::StringLiterals;

class BulkTimeTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesTheTypedForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("time"); // empty: refused
        const std::pair<const char *, const char *> cases[] = {
            {"9", "09:00"},
            {"17", "17:00"},
            {"930", "09:30"},
            {"0930", "09:30"},
            {"09:30", "09:30"},
            {"9:30", "09:30"},
            {"9:30 pm", "21:30"},
            {"9pm", "21:00"},
            {"9 PM", "21:00"},
            {"9 pm", "21:00"},
            {"12am", "00:00"},
            {"12pm", "12:00"},
            {"  17:05 \n", "17:05"},
            {"2359", "23:59"},
            {"0", "00:00"},
            {"", ""},
            {"abc", ""},
            {"25:00", ""},
            {"24:00", ""},
            {"9:75", ""},
            {"9.30", ""},
            {"13pm", ""},
            {"0am", ""},
            {"960", ""},
            {"12345", ""},
            {"9:5", ""},
            {"-1", ""},
            {"09:30:42", ""},
        };
        for (const auto &[text, time] : cases)
            QTest::addRow("%s", text) << QString::fromLatin1(text) << QString::fromLatin1(time);
    }

    void parsesTheTypedForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, time);
        const std::optional<QTime> parsed = BulkTimeText::parseTimeOfDay(text);
        QCOMPARE(parsed ? parsed->toString(u"HH:mm"_s) : QString(), time);
    }

    void landsOnTheDayAtSecondZero()
    {
        const QTimeZone zone("Europe/Berlin");
        const std::optional<QDateTime> at = BulkTimeText::parsedDate(u"930"_s, QDate(2026, 3, 3), zone);
        QVERIFY(at);
        QCOMPARE(*at, QDateTime(QDate(2026, 3, 3), QTime(9, 30), zone));
        QCOMPARE(at->time().msec(), 0);
        // 02:30 does not exist on the morning the clocks go forward.
        QVERIFY(!BulkTimeText::parsedDate(u"2:30"_s, QDate(2026, 3, 29), zone));
        QCOMPARE(BulkTimeText::timeText(*at, zone), u"09:30"_s);
    }

    void formatsTheTotal_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addRow("nothing") << 0.0 << u"0m"_s;
        QTest::addRow("negative") << -30.0 << u"0m"_s;
        QTest::addRow("seconds only") << 59.9 << u"0m"_s;
        QTest::addRow("minutes") << 2700.0 << u"45m"_s;
        QTest::addRow("hour and a half") << 5400.0 << u"1h 30m"_s;
        QTest::addRow("whole hours") << 7200.0 << u"2h 0m"_s;
        QTest::addRow("seconds dropped") << 5459.0 << u"1h 30m"_s;
    }

    void formatsTheTotal()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(BulkTimeText::totalText(seconds), text);
    }

    void formatsARowDuration_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addRow("nothing") << 0.0 << u"0:00"_s;
        QTest::addRow("end before start") << -60.0 << u"0:00"_s;
        QTest::addRow("a second short of an hour") << 3599.0 << u"0:59"_s;
        QTest::addRow("an hour") << 3600.0 << u"1:00"_s;
        QTest::addRow("minutes padded") << 3900.5 << u"1:05"_s;
        QTest::addRow("past a day") << 25 * 3600.0 << u"25:00"_s;
    }

    void formatsARowDuration()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(BulkTimeText::durationText(seconds), text);
    }
};

QTEST_GUILESS_MAIN(BulkTimeTextTest)
#include "tst_bulktimetext.moc"
