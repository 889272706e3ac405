// Where the floating panel goes: centred on the visible part of the screen under the pointer.
#include "platform/floatingpanel/FloatingPanelFrame.h"

#include <QTest>

class FloatingPanelFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void centred_data()
    {
        QTest::addColumn<std::optional<QPoint>>("pointer");
        QTest::addColumn<QList<FloatingPanelScreen>>("screens");
        QTest::addColumn<std::optional<qsizetype>>("primary");
        QTest::addColumn<QRect>("expected");
        const FloatingPanelScreen left {QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048)};
        const FloatingPanelScreen right {QRect(1920, 0, 2560, 1440), QRect(1920, 0, 2560, 1400)};
        const QList<FloatingPanelScreen> two {left, right};
        QTest::addRow("pointer on the second screen")
            << std::optional<QPoint>(QPoint(2500, 700)) << two << std::optional<qsizetype>(0)
            << QRect(1920 + 1280 - 260, 700 - 235, 520, 470);
        QTest::addRow("pointer on the first, below its bar")
            << std::optional<QPoint>(QPoint(5, 5)) << two << std::optional<qsizetype>(1)
            << QRect(960 - 260, 32 + 524 - 235, 520, 470);
        QTest::addRow("pointer off every screen: primary")
            << std::optional<QPoint>(QPoint(-50, -50)) << two << std::optional<qsizetype>(1)
            << QRect(1920 + 1280 - 260, 700 - 235, 520, 470);
        QTest::addRow("no pointer: primary") << std::optional<QPoint>() << two << std::optional<qsizetype>(0)
                                             << QRect(960 - 260, 32 + 524 - 235, 520, 470);
        QTest::addRow("no screen at all")
            << std::optional<QPoint>(QPoint(10, 10)) << QList<FloatingPanelScreen>()
            << std::optional<qsizetype>() << QRect(460, 215, 520, 470);
    }
    void centred()
    {
        QFETCH(std::optional<QPoint>, pointer);
        QFETCH(QList<FloatingPanelScreen>, screens);
        QFETCH(std::optional<qsizetype>, primary);
        QFETCH(QRect, expected);
        QCOMPARE(FloatingPanelFrame::centred(QSize(520, 470), pointer, screens, primary), expected);
    }
};

QTEST_GUILESS_MAIN(FloatingPanelFrameTest)
#include "tst_floatingpanelframe.moc"
