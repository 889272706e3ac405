// The summary's periods, labels, file names and custom-range controls on Berlin's calendar:
// week starts, daylight-saving days, month and year offsets, 60- and 61-day ranges, a range
// whose start lies after its end, and the current-period test behind the Next button.
#include "SummaryStoreFixture.h"
#include "reports/views/summary/ReportPeriod.h"
#include "reports/views/summary/SummaryPeriods.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ReportPeriod)
Q_DECLARE_METATYPE(SummarySelection)
Q_DECLARE_METATYPE(ReportChartGranularity)

namespace {

QDateTime periodAt(const char *local)
{
    return SummaryStoreFixture::at(local);
}

SummarySelection selection(
    ReportPeriod period, int offset = 0, qint64 weekStart = 1, QDateTime start = {}, QDateTime end = {})
{
    return {period, offset, std::move(start), std::move(end), weekStart};
}

const QLocale english(QLocale::English, QLocale::UnitedKingdom);

} // namespace

class SummaryPeriodsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void periodKindsReadOnlyTheirRawValues()
    {
        QCOMPARE(ReportPeriods::fromRaw(u"Day"), std::optional(ReportPeriod::Day));
        QCOMPARE(ReportPeriods::fromRaw(u"Custom"), std::optional(ReportPeriod::Custom));
        QCOMPARE(ReportPeriods::fromRaw(u"day"), std::nullopt);
        QCOMPARE(ReportPeriods::fromRaw(u"WEEK"), std::nullopt);
        QCOMPARE(ReportPeriods::fromRaw(u""), std::nullopt);
    }

    void intervals_data()
    {
        QTest::addColumn<SummarySelection>("chosen");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");

        const QDateTime sunday = periodAt("2025-03-09 12:00");
        QTest::addRow("Monday weeks on a Sunday")
            << selection(ReportPeriod::Week) << sunday << periodAt("2025-03-03 00:00")
            << periodAt("2025-03-10 00:00");
        QTest::addRow("Sunday weeks on a Sunday")
            << selection(ReportPeriod::Week, 0, 0) << sunday << periodAt("2025-03-09 00:00")
            << periodAt("2025-03-16 00:00");
        for (qint64 other : {2, 7, -1}) {
            QTest::addRow("week start %lld is Sunday", other)
                << selection(ReportPeriod::Week, 0, other) << sunday << periodAt("2025-03-09 00:00")
                << periodAt("2025-03-16 00:00");
        }
        QTest::addRow("week over new year") << selection(ReportPeriod::Week) << periodAt("2025-01-01 08:00")
                                            << periodAt("2024-12-30 00:00") << periodAt("2025-01-06 00:00");
        QTest::addRow("previous week") << selection(ReportPeriod::Week, -1) << sunday
                                       << periodAt("2025-02-24 00:00") << periodAt("2025-03-03 00:00");
        QTest::addRow("31 March, month -1")
            << selection(ReportPeriod::Month, -1) << periodAt("2025-03-31 18:00")
            << periodAt("2025-02-01 00:00") << periodAt("2025-03-01 00:00");
        QTest::addRow("January, month -13")
            << selection(ReportPeriod::Month, -13) << periodAt("2026-01-15 10:00")
            << periodAt("2024-12-01 00:00") << periodAt("2025-01-01 00:00");
        QTest::addRow("last year") << selection(ReportPeriod::Year, -1) << sunday
                                   << periodAt("2024-01-01 00:00") << periodAt("2025-01-01 00:00");
        QTest::addRow("spring-forward day") << selection(ReportPeriod::Day) << periodAt("2025-03-30 12:00")
                                            << periodAt("2025-03-30 00:00") << periodAt("2025-03-31 00:00");
        QTest::addRow("yesterday") << selection(ReportPeriod::Day, -1) << sunday
                                   << periodAt("2025-03-08 00:00") << periodAt("2025-03-09 00:00");
        QTest::addRow("custom ignores the offset")
            << selection(
                   ReportPeriod::Custom, -4, 1, periodAt("2025-03-03 17:45"), periodAt("2025-03-09 08:00"))
            << sunday << periodAt("2025-03-03 00:00") << periodAt("2025-03-10 00:00");
        QTest::addRow("custom on one day")
            << selection(
                   ReportPeriod::Custom, 0, 1, periodAt("2025-03-05 09:00"), periodAt("2025-03-05 10:00"))
            << sunday << periodAt("2025-03-05 00:00") << periodAt("2025-03-06 00:00");
        QTest::addRow("custom start after end")
            << selection(
                   ReportPeriod::Custom, 0, 1, periodAt("2025-03-09 09:00"), periodAt("2025-03-05 10:00"))
            << sunday << periodAt("2025-03-09 00:00") << periodAt("2025-03-06 00:00");
    }

    void intervals()
    {
        QFETCH(SummarySelection, chosen);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        const PeriodInterval interval
            = SummaryPeriods::periodInterval(chosen, now, SummaryStoreFixture::berlin);
        QCOMPARE(interval.start, start);
        QCOMPARE(interval.end, end);
        QCOMPARE(interval.isEmpty(), !(start < end));
    }

    void daylightSavingDaysLastTheirHours()
    {
        const auto hours = [](const char *day) {
            const PeriodInterval interval = SummaryPeriods::periodInterval(
                selection(ReportPeriod::Day), periodAt(day), SummaryStoreFixture::berlin);
            return interval.start.secsTo(interval.end) / 3600;
        };
        QCOMPARE(hours("2025-03-30 12:00"), 23);
        QCOMPARE(hours("2025-10-26 12:00"), 25);
        QCOMPARE(hours("2025-10-27 12:00"), 24);
    }

    void currentWeekIgnoresTheSelection()
    {
        const PeriodInterval week = SummaryPeriods::currentWeekInterval(
            1, periodAt("2025-03-09 12:00"), SummaryStoreFixture::berlin);
        QCOMPARE(week.start, periodAt("2025-03-03 00:00"));
        QCOMPARE(week.end, periodAt("2025-03-10 00:00"));
    }

    void granularities_data()
    {
        QTest::addColumn<SummarySelection>("chosen");
        QTest::addColumn<ReportChartGranularity>("granularity");
        QTest::addRow("day by hour") << selection(ReportPeriod::Day) << ReportChartGranularity::Hour;
        QTest::addRow("week by day") << selection(ReportPeriod::Week) << ReportChartGranularity::Day;
        QTest::addRow("month by week") << selection(ReportPeriod::Month) << ReportChartGranularity::Week;
        QTest::addRow("year by month") << selection(ReportPeriod::Year) << ReportChartGranularity::Month;
        QTest::addRow("60 custom days") << selection(
            ReportPeriod::Custom, 0, 1, periodAt("2025-01-01 10:00"), periodAt("2025-03-01 10:00"))
                                        << ReportChartGranularity::Day;
        QTest::addRow("61 custom days") << selection(
            ReportPeriod::Custom, 0, 1, periodAt("2025-01-01 10:00"), periodAt("2025-03-02 10:00"))
                                        << ReportChartGranularity::Month;
        QTest::addRow("custom start after end") << selection(
            ReportPeriod::Custom, 0, 1, periodAt("2025-06-01 10:00"), periodAt("2025-01-01 10:00"))
                                                << ReportChartGranularity::Day;
    }

    void granularities()
    {
        QFETCH(SummarySelection, chosen);
        QFETCH(ReportChartGranularity, granularity);
        QCOMPARE(SummaryPeriods::chartGranularity(
                     chosen, periodAt("2025-03-09 12:00"), SummaryStoreFixture::berlin),
            granularity);
    }

    void labelsAndFileNames_data()
    {
        QTest::addColumn<SummarySelection>("chosen");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("fileName");
        QTest::addRow("day") << selection(ReportPeriod::Day, -4) << u"5 March 2025"_s << u"2025-03-05"_s;
        QTest::addRow("Monday week") << selection(ReportPeriod::Week) << u"3 Mar 2025 – 9 Mar 2025"_s
                                     << u"Week-2025-03-03"_s;
        QTest::addRow("Sunday week") << selection(ReportPeriod::Week, 0, 0) << u"9 Mar 2025 – 15 Mar 2025"_s
                                     << u"Week-2025-03-09"_s;
        QTest::addRow("month") << selection(ReportPeriod::Month) << u"March 2025"_s << u"2025-03"_s;
        QTest::addRow("year") << selection(ReportPeriod::Year) << u"2025"_s << u"2025"_s;
        QTest::addRow("custom week") << selection(
            ReportPeriod::Custom, 0, 1, periodAt("2025-03-03 09:00"), periodAt("2025-03-09 23:59"))
                                     << u"3 Mar 2025 – 9 Mar 2025"_s << u"2025-03-03_to_2025-03-09"_s;
        QTest::addRow("custom single day") << selection(
            ReportPeriod::Custom, 0, 1, periodAt("2025-03-05 09:00"), periodAt("2025-03-05 10:00"))
                                           << u"5 Mar 2025 – 5 Mar 2025"_s << u"2025-03-05_to_2025-03-05"_s;
        QTest::addRow("custom start after end")
            << selection(
                   ReportPeriod::Custom, 0, 1, periodAt("2025-03-09 09:00"), periodAt("2025-03-05 10:00"))
            << u"9 Mar 2025 – 5 Mar 2025"_s << u"2025-03-09_to_2025-03-05"_s;
    }

    void labelsAndFileNames()
    {
        QFETCH(SummarySelection, chosen);
        QFETCH(QString, label);
        QFETCH(QString, fileName);
        const QDateTime now = periodAt("2025-03-09 12:00");
        QCOMPARE(SummaryPeriods::periodLabel(chosen, now, SummaryStoreFixture::berlin, english), label);
        QCOMPARE(SummaryPeriods::exportPeriodName(chosen, now, SummaryStoreFixture::berlin), fileName);
    }

    void customRangesStepAndCountAsCurrent_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QDateTime>("shiftedStart");
        QTest::addColumn<QDateTime>("shiftedEnd");
        // Now is Sunday 9 March 2025, 12:00.
        QTest::addRow("3–9 March back")
            << periodAt("2025-03-03 08:00") << periodAt("2025-03-09 08:00") << -1 << false
            << periodAt("2025-02-24 08:00") << periodAt("2025-03-02 08:00");
        QTest::addRow("3–9 March on")
            << periodAt("2025-03-03 08:00") << periodAt("2025-03-09 08:00") << 1 << false
            << periodAt("2025-03-10 08:00") << periodAt("2025-03-16 08:00");
        QTest::addRow("1–7 March back")
            << periodAt("2025-03-01 08:00") << periodAt("2025-03-07 08:00") << -1 << false
            << periodAt("2025-02-22 08:00") << periodAt("2025-02-28 08:00");
        QTest::addRow("seven days ago to today")
            << periodAt("2025-03-02 12:00") << periodAt("2025-03-09 12:00") << -1 << true
            << periodAt("2025-02-22 12:00") << periodAt("2025-03-01 12:00");
        QTest::addRow("today to today")
            << periodAt("2025-03-09 07:00") << periodAt("2025-03-09 12:00") << 1 << true
            << periodAt("2025-03-10 07:00") << periodAt("2025-03-10 12:00");
        QTest::addRow("three days ago to today")
            << periodAt("2025-03-06 09:00") << periodAt("2025-03-09 12:00") << 1 << false
            << periodAt("2025-03-10 09:00") << periodAt("2025-03-13 12:00");
        QTest::addRow("end before start steps one day")
            << periodAt("2025-03-08 09:00") << periodAt("2025-03-05 09:00") << 1 << false
            << periodAt("2025-03-09 09:00") << periodAt("2025-03-06 09:00");
        QTest::addRow("over spring-forward keeps the hour")
            << periodAt("2025-03-29 09:00") << periodAt("2025-03-29 09:00") << 1 << false
            << periodAt("2025-03-30 09:00") << periodAt("2025-03-30 09:00");
    }

    void customRangesStepAndCountAsCurrent()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(int, delta);
        QFETCH(bool, current);
        QFETCH(QDateTime, shiftedStart);
        QFETCH(QDateTime, shiftedEnd);
        const QDateTime now = periodAt("2025-03-09 12:00");
        QCOMPARE(SummaryPeriods::isViewingCurrentPeriod(
                     selection(ReportPeriod::Custom, 0, 1, start, end), now, SummaryStoreFixture::berlin),
            current);
        const auto [movedStart, movedEnd]
            = SummaryPeriods::shiftedCustomRange(start, end, delta, SummaryStoreFixture::berlin);
        QCOMPARE(movedStart, shiftedStart);
        QCOMPARE(movedEnd, shiftedEnd);
    }

    void offsetZeroIsCurrent()
    {
        const QDateTime now = periodAt("2025-03-09 12:00");
        QVERIFY(SummaryPeriods::isViewingCurrentPeriod(
            selection(ReportPeriod::Year), now, SummaryStoreFixture::berlin));
        QVERIFY(!SummaryPeriods::isViewingCurrentPeriod(
            selection(ReportPeriod::Week, -1), now, SummaryStoreFixture::berlin));
        QCOMPARE(
            SummaryPeriods::sevenDaysBefore(now, SummaryStoreFixture::berlin), periodAt("2025-03-02 12:00"));
    }
};

QTEST_GUILESS_MAIN(SummaryPeriodsTest)
#include "tst_summaryperiods.moc"
