// The chart kit: automatic 1-2-5 axis steps, the bar model's scale and fractions (a negative bar
// has none), and the items drawn offscreen in light and dark with no QML warning.
#include "KitViewFixture.h"
#include "kit/charts/BarChartModel.h"
#include "kit/charts/ChartScale.h"
#include "kit/charts/StackedBarChartModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <limits>

Q_IMPORT_QML_PLUGIN(Velto_ChartsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

class ChartKitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void niceSteps_data();
    void niceSteps();
    void axes_data();
    void axes();
    void markTexts();
    void fractionsOfTheScale();
    void sameCountChangesRowsInPlace();
    void stackedAxisMarksWholeSteps_data();
    void stackedAxisMarksWholeSteps();
    void itemsDraw_data();
    void itemsDraw();
};

void ChartKitTest::niceSteps_data()
{
    QTest::addColumn<double>("rough");
    QTest::addColumn<double>("step");
    QTest::addRow("one") << 1.0 << 1.0;
    QTest::addRow("just over one") << 1.01 << 2.0;
    QTest::addRow("two stays") << 2.0 << 2.0;
    QTest::addRow("tenths: 0.2 is not 0.2000000004") << 0.2 << 0.2;
    QTest::addRow("three goes to five") << 3.0 << 5.0;
    QTest::addRow("six goes to ten") << 6.0 << 10.0;
    QTest::addRow("hundreds") << 130.0 << 200.0;
    QTest::addRow("small") << 0.03 << 0.05;
    QTest::addRow("zero") << 0.0 << 1.0;
    QTest::addRow("negative") << -4.0 << 1.0;
    QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0;
}

void ChartKitTest::niceSteps()
{
    QFETCH(double, rough);
    QFETCH(double, step);
    QCOMPARE(ChartScale::niceStep(rough), step);
}

void ChartKitTest::axes_data()
{
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("marks");
    QTest::addRow("hours of a month") << 7.3 << 2.0 << 8.0 << 5;
    QTest::addRow("exactly on a step") << 8.0 << 2.0 << 8.0 << 5;
    QTest::addRow("one visible day") << 0.5 << 0.2 << 0.6 << 4;
    QTest::addRow("nothing") << 0.0 << 1.0 << 1.0 << 2;
    QTest::addRow("thousands") << 1234.0 << 500.0 << 1500.0 << 4;
}

void ChartKitTest::axes()
{
    QFETCH(double, largest);
    QFETCH(double, step);
    QFETCH(double, max);
    QFETCH(int, marks);
    const ChartScale::Axis axis = ChartScale::axisFor(largest);
    QCOMPARE(axis.step, step);
    QVERIFY(qFuzzyCompare(axis.max, max));
    QCOMPARE(axis.marks.size(), marks);
    QCOMPARE(axis.marks.first(), 0.0);
    QVERIFY(qFuzzyCompare(axis.marks.last(), max));
}

void ChartKitTest::markTexts()
{
    QCOMPARE(ChartScale::markText(4, 2), u"4"_s);
    QCOMPARE(ChartScale::markText(3 * 0.1, 0.1), u"0.3"_s);
    QCOMPARE(ChartScale::markText(0.15, 0.05), u"0.15"_s);
    BarChartModel model;
    model.setMarkSuffix(u"h"_s);
    model.setBars({{.value = 7.3}});
    const QVariantList marks = model.marks();
    QCOMPARE(marks.size(), 5);
    QCOMPARE(marks.last().toMap().value(u"text"_s).toString(), u"8h"_s);
    QCOMPARE(marks.last().toMap().value(u"fraction"_s).toDouble(), 1.0);
    QCOMPARE(marks.at(2).toMap().value(u"fraction"_s).toDouble(), 0.5);
}

void ChartKitTest::fractionsOfTheScale()
{
    BarChartModel model;
    // Billable 1000, invoiced 500, outstanding 250, and a negative balance.
    model.setBars({{.value = 1000}, {.value = 500}, {.value = 250}, {.value = -20}},
        BarChartModel::Scale::LargestValue);
    QCOMPARE(model.scaleMax(), 1000.0);
    const auto fractionAt
        = [&](int row) { return model.data(model.index(row), BarChartModel::FractionRole).toDouble(); };
    QCOMPARE(fractionAt(0), 1.0);
    QCOMPARE(fractionAt(1), 0.5);
    QCOMPARE(fractionAt(2), 0.25);
    QCOMPARE(fractionAt(3), 0.0);
    QVERIFY(model.marks().isEmpty());

    // A sparkline of zero days keeps a scale of 1 and draws nothing tall.
    model.setBars({{.value = 0}, {.value = 0}}, BarChartModel::Scale::LargestValue, 1);
    QCOMPARE(model.scaleMax(), 1.0);
    QVERIFY(!model.hasValues());
    QCOMPARE(fractionAt(0), 0.0);

    // Everything at or below zero: an empty scale, no bar fills anything.
    model.setBars({{.value = -5}}, BarChartModel::Scale::LargestValue);
    QCOMPARE(model.scaleMax(), 0.0);
    QCOMPARE(fractionAt(0), 0.0);
}

void ChartKitTest::sameCountChangesRowsInPlace()
{
    BarChartModel model;
    model.setBars({{.value = 1}, {.value = 2}});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy bars(&model, &BarChartModel::barsChanged);
    model.setBars({{.value = 3}, {.value = 2}});
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);
    model.setBars({{.value = 3}, {.value = 2}});
    QCOMPARE(bars.size(), 1);
    model.setBars({{.value = 3}});
    QCOMPARE(resets.size(), 1);
}

void ChartKitTest::stackedAxisMarksWholeSteps_data()
{
    QTest::addColumn<QList<double>>("segments");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QList<double>>("bases");
    QTest::addRow("3.5 h stacked") << QList<double> {1.5, 2.0}
                                   << QStringList {u""_s, u"1h"_s, u"2h"_s, u"3h"_s, u"4h"_s}
                                   << QList<double> {0, 0.375};
    QTest::addRow("under an hour") << QList<double> {0.25, 0.15} << QStringList {u""_s, u"1h"_s}
                                   << QList<double> {0, 0.25};
    QTest::addRow("7.3 h by twos") << QList<double> {7.3}
                                   << QStringList {u""_s, u"2h"_s, u"4h"_s, u"6h"_s, u"8h"_s}
                                   << QList<double> {0};
    QTest::addRow("nothing") << QList<double> {0.0} << QStringList {u""_s, u"1h"_s} << QList<double> {0};
}

void ChartKitTest::stackedAxisMarksWholeSteps()
{
    QFETCH(QList<double>, segments);
    QFETCH(QStringList, marks);
    QFETCH(QList<double>, bases);
    StackedBarChartModel model;
    model.setMarkSuffix(u"h"_s);
    model.setMinimumStep(1);
    StackedBar bar;
    for (double value : segments)
        bar.segments.append({value, u"#34C759"_s});
    model.setBars({bar, StackedBar {}});
    QStringList texts;
    for (const QVariant &mark : model.marks())
        texts.append(mark.toMap().value(u"text"_s).toString());
    QCOMPARE(texts, marks);
    const QVariantList drawn = model.data(model.index(0), StackedBarChartModel::SegmentsRole).toList();
    QCOMPARE(drawn.size(), bases.size());
    for (qsizetype i = 0; i < drawn.size(); ++i)
        QCOMPARE(drawn[i].toMap().value(u"base"_s).toDouble(), bases[i]);
}

void ChartKitTest::itemsDraw_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addRow("light") << false;
    QTest::addRow("dark") << true;
}

void ChartKitTest::itemsDraw()
{
    QFETCH(bool, dark);
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    KitViewFixture fixture;
    KitViewFixture::applyScheme(dark);

    BarChartModel days;
    days.setMarkSuffix(u"h"_s);
    QList<ChartBar> dayBars;
    for (int i = 0; i < 30; ++i) {
        dayBars.append(ChartBar {.value = i % 4 == 0 ? 0.0 : (i % 7) * 0.8,
            .axisLabel = i % 7 == 0 ? u"Mar %1"_s.arg(i + 1) : QString(),
            .toolTip = u"Mar %1: %2h"_s.arg(i + 1).arg(i)});
    }
    days.setBars(dayBars);
    BarChartModel rows;
    rows.setBars(
        {{.value = 1000, .colorHex = u"#34C759"_s, .label = u"Billable"_s, .valueText = u"$1,000.00"_s},
            {.value = 500, .colorHex = u"#FF9500"_s, .label = u"Invoiced"_s, .valueText = u"$500.00"_s},
            {.value = -20, .label = u"Outstanding"_s, .valueText = u"-$20.00"_s}},
        BarChartModel::Scale::LargestValue);
    BarChartModel spark;
    QList<ChartBar> sparkBars;
    for (int i = 0; i < 18; ++i)
        sparkBars.append(ChartBar {.value = i % 3 == 0 ? 0.0 : i * 0.1});
    spark.setBars(sparkBars, BarChartModel::Scale::LargestValue, 1);

    auto view = fixture.show(R"(
import Velto.Charts
import Velto.Controls
Rectangle {
    required property BarChartModel days
    required property BarChartModel rows
    required property BarChartModel spark
    color: Theme.window
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        ChartCard {
            title: "Hours, last 30 days"
            subtitle: "Tracked time per day"
            trailingText: "37.5h total"
            BarChart { Layout.fillWidth: true; model: days; barColor: "#AF52DE" }
        }
        ChartCard {
            title: "Billable vs invoiced"
            Repeater {
                model: rows
                delegate: RowLayout {
                    required property string label
                    required property string valueText
                    required property double fraction
                    required property string colorHex
                    Layout.fillWidth: true
                    spacing: 12
                    PlainText { text: label; Layout.preferredWidth: 84; font.pixelSize: 11 }
                    HorizontalBar {
                        Layout.fillWidth: true
                        fraction: parent.fraction
                        color: colorHex.length > 0 ? colorHex : Theme.secondary
                    }
                    PlainText { text: valueText; Layout.preferredWidth: 100; horizontalAlignment: Text.AlignRight }
                }
            }
        }
        SparklineBars { objectName: "spark"; Layout.fillWidth: true; Layout.preferredHeight: 16; model: spark; color: Theme.secondary }
        Item { Layout.fillHeight: true }
    }
}
)",
        QSize(520, 420),
        {{u"days"_s, QVariant::fromValue(&days)}, {u"rows"_s, QVariant::fromValue(&rows)},
            {u"spark"_s, QVariant::fromValue(&spark)}});
    QVERIFY(view);
    QQuickItem *sparkItem = KitViewFixture::item(*view, u"spark"_s);
    QVERIFY(sparkItem);
    // Zero days are 3-point stubs; the busiest day fills the height.
    QList<QQuickItem *> sparkBarsDrawn;
    for (QQuickItem *child : sparkItem->childItems()) {
        if (child->objectName() == u"sparkBar"_s)
            sparkBarsDrawn.append(child);
    }
    QCOMPARE(sparkBarsDrawn.size(), 18);
    QCOMPARE(sparkBarsDrawn.first()->height(), 3.0);
    QCOMPARE(sparkBarsDrawn.last()->height(), 16.0);
    // The negative row's value bar has no width.
    QList<double> widths;
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == u"horizontalBarValue"_s)
            widths.append(item->width());
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(view->rootObject());
    QCOMPARE(widths.size(), 3);
    QCOMPARE(widths.at(2), 0.0);
    QCOMPARE(widths.at(1) * 2, widths.at(0));
    KitViewFixture::save(*view, dark ? u"chartkit-dark.png"_s : u"chartkit-light.png"_s);
}

QTEST_MAIN(ChartKitTest)
#include "tst_chartkit.moc"
