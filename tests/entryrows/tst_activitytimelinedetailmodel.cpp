// The lines of the activity timeline pane: shares as whole percentages, six applications at most,
// titles only where there is one, and open sessions ending at the time of drawing.
#include "entryrows/ActivityTimelineDetailModel.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDateTime tenOClock = QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc()); // 10:00 in Berlin

ActivityTimelineSummary::AppGroup group(
    const QString &name, double duration, double share, std::optional<QString> title = std::nullopt)
{
    return {u"org.example."_s + name, name, duration, share, std::move(title), ActivityWorkType::Design};
}

TimelineSession session(double fromMinutes, std::optional<double> toMinutes, const QString &app)
{
    TimelineSession s;
    s.startedAt = tenOClock.addSecs(qint64(fromMinutes * 60));
    if (toMinutes)
        s.endedAt = tenOClock.addSecs(qint64(*toMinutes * 60));
    s.appName = app;
    return s;
}

} // namespace

class ActivityTimelineDetailModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void percentText_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::addRow("half rounds away from zero") << 0.375 << u"38%"_s;
        QTest::addRow("under a half percent") << 0.004 << u"0%"_s;
        QTest::addRow("whole") << 1.0 << u"100%"_s;
    }

    void percentText()
    {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(ActivityTimelineDetailModel::percentText(fraction), text);
    }

    void linesOfASummary()
    {
        ActivityTimelineSummary summary;
        summary.dominantWorkType = ActivityWorkType::Meetings;
        const QStringList names {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s};
        for (const QString &name : names)
            summary.appGroups.push_back(group(name, 600, 1.0 / 7));
        summary.appGroups[0] = group(u"A"_s, 3900, 0.42, u"Roadmap"_s);
        summary.appGroups[1] = group(u"B"_s, 600, 0.1, u""_s);
        summary.sessions
            = {session(0, 1.5, u"A"_s), session(5, 5 + 3725.0 / 60, u"B"_s), session(70, {}, u"C"_s)};

        ActivityTimelineDetailModel model(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
        QVERIFY(!model.hasSummary());
        QVERIFY(model.appRows().isEmpty());
        model.setSummary(summary, tenOClock.addSecs(80 * 60));

        QCOMPARE(model.dominantTitle(), u"Meetings"_s);
        QCOMPARE(model.topAppsText(), u"A, B, C"_s);
        const QVariantList rows = model.appRows();
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0].toMap().value(u"durationText"_s).toString(), u"1h 5m · 42%"_s);
        QCOMPARE(rows[0].toMap().value(u"title"_s).toString(), u"Roadmap"_s);
        // No title and an empty one both give no title line.
        QCOMPARE(rows[1].toMap().value(u"title"_s).toString(), QString());
        QCOMPARE(rows[2].toMap().value(u"title"_s).toString(), QString());

        const QVariantList segments = model.segments();
        QCOMPARE(segments.size(), 3);
        QCOMPARE(segments[0].toMap().value(u"timeRange"_s).toString(), u"10:00-10:01"_s);
        QCOMPARE(segments[0].toMap().value(u"durationText"_s).toString(), u"1m"_s);
        QCOMPARE(segments[1].toMap().value(u"durationText"_s).toString(), u"1h 2m"_s);
        // The open session ends at the time of drawing.
        QCOMPARE(segments[2].toMap().value(u"timeRange"_s).toString(), u"11:10-11:20"_s);
        QCOMPARE(segments[2].toMap().value(u"durationText"_s).toString(), u"10m"_s);
    }
};

QTEST_MAIN(ActivityTimelineDetailModelTest)
#include "tst_activitytimelinedetailmodel.moc"
