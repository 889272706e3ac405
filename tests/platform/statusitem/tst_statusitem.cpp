#include "platform/statusitem/PopoverPlacement.h"
#include "platform/statusitem/StatusItem.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

class StatusItemTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("expected");
        // Screen 1920 x 1080, popover 360 x 420.
        QTest::addRow("top panel, middle") << QRect(1000, 0, 24, 24) << QPoint(1012 - 180, 24 + 4);
        QTest::addRow("top panel, right edge") << QRect(1890, 0, 24, 24) << QPoint(1920 - 360, 28);
        QTest::addRow("top panel, left edge") << QRect(4, 0, 24, 24) << QPoint(0, 28);
        QTest::addRow("bottom panel") << QRect(1800, 1056, 24, 24) << QPoint(1920 - 360, 1056 - 4 - 420);
        QTest::addRow("no anchor") << QRect() << QPoint(1920 - 360 - 8, 8);
    }

    void placement()
    {
        QFETCH(QRect, anchor);
        QFETCH(QPoint, expected);
        QCOMPARE(PopoverPlacement::place(anchor, QSize(360, 420), QRect(0, 0, 1920, 1080)), expected);
    }

    void placementWithinScreenOffset()
    {
        // A second screen to the right, its panel at the top.
        const QRect available(1920, 30, 1280, 994);
        const QPoint point = PopoverPlacement::place(QRect(3180, 0, 22, 30), QSize(360, 420), available);
        QCOMPARE(point, QPoint(1920 + 1280 - 360, 30 + 4));
    }

    void withoutTrayPopoverOpensOnRequest()
    {
        StatusItem item;
        QVERIFY(!item.isTrayAvailable()); // offscreen has no tray
        QWindow popover;
        popover.resize(360, 420);
        item.setPopover(&popover);
        QVERIFY(popover.flags().testFlag(Qt::FramelessWindowHint));
        QSignalSpy presented(&item, &StatusItem::presentedChanged);

        item.setPresented(true);
        QVERIFY(popover.isVisible());
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(popover.position(), PopoverPlacement::place({}, popover.size(), available));
        item.setPresented(true);
        QCOMPARE(presented.count(), 1);

        item.setPresented(false);
        QVERIFY(!popover.isVisible());
        QCOMPARE(presented.count(), 2);
    }

    // A popover whose content is made as it first shows is placed by the size that content gives it.
    void popoverSizedOnShowingIsPlacedBySize()
    {
        StatusItem item;
        QWindow popover;
        popover.resize(320, 460);
        QObject::connect(&popover, &QWindow::visibleChanged, &popover, [&popover](bool visible) {
            if (visible)
                popover.resize(360, 300);
        });
        item.setPopover(&popover);
        item.setPresented(true);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(popover.size(), QSize(360, 300));
        QCOMPARE(popover.position(), PopoverPlacement::place({}, QSize(360, 300), available));
    }

    void popoverClosesWhenItLosesFocus()
    {
        StatusItem item;
        QWindow popover;
        popover.resize(200, 200);
        item.setPopover(&popover);
        QSignalSpy active(&item, &StatusItem::popoverActiveChanged);

        item.setPresented(true);
        QTRY_VERIFY(item.isPopoverActive());
        QWindow other;
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!item.isPresented());
        QVERIFY(!popover.isVisible());
        QCOMPARE(active.count(), 2);
    }

    void closingThePopoverEndsPresentation()
    {
        StatusItem item;
        QWindow popover;
        item.setPopover(&popover);
        item.setPresented(true);
        popover.close();
        QVERIFY(!item.isPresented());
    }
};

QTEST_MAIN(StatusItemTest)
#include "tst_statusitem.moc"
