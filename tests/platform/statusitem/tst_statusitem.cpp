#include "platform/statusitem/PopoverPlacement.h"
#include "platform/statusitem/StatusItem.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#ifdef VELTO_HAVE_XCB
#include <xcb/xcb.h>

#include <cstring>

namespace {

// Keeps the next focus-in the X server gives `window` from the program, as a busy machine keeps it
// waiting, and hands it over on request.
class FocusInHoldBack : public QAbstractNativeEventFilter {
public:
    explicit FocusInHoldBack(QWindow &window)
        : m_window(xcb_window_t(window.winId()))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FocusInHoldBack() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool held() const { return m_held; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_focus_in_event_t *>(message);
        if (m_held || eventType != "xcb_generic_event_t" || (event->response_type & ~0x80) != XCB_FOCUS_IN
            || event->event != m_window || event->detail == XCB_NOTIFY_DETAIL_POINTER)
            return false;
        std::memcpy(m_event, event, sizeof(m_event));
        m_held = true;
        return true;
    }

    /// Sends the held focus-in to the window again, through the server.
    void release()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_send_event(x11->connection(), false, m_window, XCB_EVENT_MASK_FOCUS_CHANGE, m_event);
        xcb_flush(x11->connection());
    }

private:
    xcb_window_t m_window;
    char m_event[32] = {};
    bool m_held = false;
};

} // namespace
#endif

using namespace Qt::StringLiterals;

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

    // Shown again at once, the popover meets the focus-out of the showing before ahead of its own
    // focus: it stays open, and closes when it loses the focus it was then given.
    void reopenedAtOnceOutlivesTheEarlierFocusOut()
    {
#ifdef VELTO_HAVE_XCB
        if (QGuiApplication::platformName() != u"xcb"_s)
            QSKIP("needs an X server: it reports a hidden window's focus-out after a delay");
        StatusItem item;
        QWindow popover;
        popover.resize(200, 200);
        item.setPopover(&popover);
        item.setPresented(true);
        QTRY_VERIFY(item.isPopoverActive());

        FocusInHoldBack holdBack(popover);
        item.setPresented(false);
        item.setPresented(true);
        // The earlier showing's focus-out has been taken for the window's: nobody holds the focus.
        QTRY_VERIFY2(!popover.isActive() && holdBack.held(), "the earlier showing's focus-out never arrived");
        QVERIFY(item.isPresented());
        QVERIFY(popover.isVisible());

        holdBack.release();
        QTRY_VERIFY(item.isPopoverActive());
        QWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!item.isPresented());
        QVERIFY(!popover.isVisible());
#else
        QSKIP("built without xcb");
#endif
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
