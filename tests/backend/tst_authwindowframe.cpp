#include "backend/signin/AuthWindowFrame.h"
#include "backend/signin/BeamsPicture.h"
#include "backend/signin/LoginBeamsBackground.h"

#include <QTest>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

/// The switch between the sign-in card window and the work window, and the background's
/// picture, which depends on nothing but time, size and appearance.
class AuthWindowFrameTest : public QObject {
    Q_OBJECT

    static std::unique_ptr<QWindow> windowOf(QSize size)
    {
        auto window = std::make_unique<QWindow>();
        window->setGeometry(QRect(QPoint(100, 100), size));
        window->show();
        return window;
    }

private Q_SLOTS:
    void init() { AuthWindowFrameAnchor::setLastExpandedFrame(std::nullopt); }

    void resizesAroundTheCentreInsideTheScreen_data()
    {
        QTest::addColumn<QRect>("current");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        // The visible area is (0, 25, 1440, 875): under a 25-point menu bar.
        QTest::addRow("fits: same centre")
            << QRect(400, 200, 1000, 640) << QSize(440, 620) << QRect(680, 210, 440, 620);
        QTest::addRow("pushed in from the right")
            << QRect(1200, 200, 440, 620) << QSize(1000, 640) << QRect(440, 190, 1000, 640);
        QTest::addRow("pushed down from under the menu bar")
            << QRect(500, 0, 440, 620) << QSize(1000, 640) << QRect(220, 25, 1000, 640);
        QTest::addRow("too tall: lower edge on the area's lower edge")
            << QRect(0, 25, 440, 620) << QSize(1000, 1000) << QRect(0, -100, 1000, 1000);
        QTest::addRow("too wide: left edge on the area's left edge")
            << QRect(600, 300, 440, 400) << QSize(2000, 640) << QRect(0, 180, 2000, 640);
    }

    void resizesAroundTheCentreInsideTheScreen()
    {
        QFETCH(QRect, current);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        QCOMPARE(AuthWindowFrameAnchor::resizedFrame(current, size, QRect(0, 25, 1440, 875)), expected);
        // Without a screen only the centre is kept.
        QCOMPARE(AuthWindowFrameAnchor::resizedFrame(current, size, std::nullopt).center(), current.center());
    }

    void firstExpandedKeepsALargeWindow_data()
    {
        QTest::addColumn<QSize>("start");
        QTest::addColumn<QSize>("expected");
        QTest::addRow("1000 x 640 stays") << QSize(1000, 640) << QSize(1000, 640);
        QTest::addRow("899 x 559 stays") << QSize(899, 559) << QSize(899, 559);
        QTest::addRow("898 wide grows") << QSize(898, 640) << QSize(1000, 640);
        QTest::addRow("558 high grows") << QSize(1000, 558) << QSize(1000, 640);
    }

    void firstExpandedKeepsALargeWindow()
    {
        QFETCH(QSize, start);
        QFETCH(QSize, expected);
        auto window = windowOf(start);
        AuthWindowFrameAnchor anchor;
        anchor.setWindow(window.get());
        anchor.apply(AuthWindowMode::Expanded);
        QTRY_VERIFY(!anchor.isAnimating());
        QCOMPARE(window->geometry().size(), expected);
        QVERIFY(window->flags().testFlag(Qt::WindowMaximizeButtonHint));
    }

    void signOutAndInAgainRemembersTheLargeSize()
    {
        auto window = windowOf(QSize(1200, 700));
        AuthWindowFrameAnchor anchor;
        anchor.setWindow(window.get());
        anchor.apply(AuthWindowMode::Expanded);
        QCOMPARE(window->geometry().size(), QSize(1200, 700));

        anchor.apply(AuthWindowMode::Compact);
        QVERIFY(anchor.isAnimating());
        QTRY_VERIFY(!anchor.isAnimating());
        QCOMPARE(window->geometry().size(), AuthWindowFrameAnchor::compactSize);
        QCOMPARE(AuthWindowFrameAnchor::lastExpandedFrame()->size(), QSize(1200, 700));
        QCOMPARE(window->maximumSize(), AuthWindowFrameAnchor::compactSize); // not resizable
        QVERIFY(!window->flags().testFlag(Qt::WindowMaximizeButtonHint));

        anchor.apply(AuthWindowMode::Expanded);
        QTRY_VERIFY(!anchor.isAnimating());
        QCOMPARE(window->geometry().size(), QSize(1200, 700));
        QVERIFY(window->maximumSize().width() > 5000);
    }

    void narrowWindowGoingCompactIsNotRemembered()
    {
        auto window = windowOf(QSize(500, 600));
        AuthWindowFrameAnchor anchor;
        anchor.setWindow(window.get());
        anchor.apply(AuthWindowMode::Compact);
        QTRY_VERIFY(!anchor.isAnimating());
        QCOMPARE(AuthWindowFrameAnchor::lastExpandedFrame(), std::nullopt);
        QCOMPARE(window->geometry().size(), AuthWindowFrameAnchor::compactSize);
    }

    void sameModeTwiceAppliesTheSizeOnce()
    {
        auto window = windowOf(QSize(440, 620));
        AuthWindowFrameAnchor anchor;
        anchor.setWindow(window.get());
        anchor.apply(AuthWindowMode::Compact);
        window->setMaximumSize(QSize(5000, 5000));
        window->resize(600, 600);
        anchor.apply(AuthWindowMode::Compact);
        QVERIFY(!anchor.isAnimating());
        QCOMPARE(window->geometry().size(), QSize(600, 600));
        QVERIFY(!window->flags().testFlag(Qt::WindowMaximizeButtonHint)); // chrome every time
    }

    void modeWithoutWindowWaitsForOne()
    {
        AuthWindowFrameAnchor anchor;
        anchor.apply(AuthWindowMode::Expanded);
        anchor.apply(AuthWindowMode::Compact); // the newer request replaces the older
        QCOMPARE(anchor.pendingMode(), AuthWindowMode::Compact);
        QCOMPARE(anchor.appliedMode(), std::nullopt);
        anchor.apply(std::nullopt); // none: nothing changes
        QCOMPARE(anchor.pendingMode(), AuthWindowMode::Compact);

        auto window = windowOf(QSize(800, 600));
        anchor.setWindow(window.get());
        QCOMPARE(anchor.pendingMode(), std::nullopt);
        QCOMPARE(anchor.appliedMode(), AuthWindowMode::Compact);
        QTRY_COMPARE(window->geometry().size(), AuthWindowFrameAnchor::compactSize);
    }

    void fullScreenGetsTheChromeOnly()
    {
        auto window = windowOf(QSize(1000, 640));
        window->setWindowStates(Qt::WindowFullScreen);
        QTRY_VERIFY(window->windowStates().testFlag(Qt::WindowFullScreen));
        const QRect frame = window->geometry();
        AuthWindowFrameAnchor anchor;
        anchor.setWindow(window.get());
        anchor.apply(AuthWindowMode::Compact);
        QVERIFY(!anchor.isAnimating());
        QCOMPARE(window->geometry(), frame);
        QCOMPARE(anchor.appliedMode(), AuthWindowMode::Compact);
        QVERIFY(!window->flags().testFlag(Qt::WindowMaximizeButtonHint));
    }

    void backgroundPictureDependsOnTimeSizeAndAppearanceOnly()
    {
        const QSize size(440, 620);
        const double t
            = LoginBeamsBackground::referenceSeconds(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
        const QImage first = BeamsPicture(size, false).frame(t);
        QCOMPARE(BeamsPicture(size, false).frame(t), first);
        QVERIFY(BeamsPicture(size, false).frame(t + 2) != first);
        // Light field: pale green near the top left; dark: nearly black.
        QVERIFY(first.pixelColor(2, 2).lightnessF() > 0.8);
        QVERIFY(BeamsPicture(size, true).frame(t).pixelColor(2, 2).lightnessF() < 0.15);
        QCOMPARE(
            LoginBeamsBackground::referenceSeconds(QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC)), 60.0);
    }

    // The stretch the software renderer gets: the size asked for, and what Qt's own smooth scaling
    // gives within rounding, over a frame and over hard edges that show any shift of the samples.
    void stretchedFrameMatchesSmoothScaling()
    {
        QImage edges(7, 5, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < edges.height(); ++y) {
            for (int x = 0; x < edges.width(); ++x)
                edges.setPixel(x, y, (x + y) % 2 ? qRgba(200, 40, 10, 255) : qRgba(0, 60, 0, 128));
        }
        const double t
            = LoginBeamsBackground::referenceSeconds(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
        for (const auto &[small, size] : {std::pair {edges, QSize(28, 20)},
                 std::pair {BeamsPicture(QSize(440, 620), false).frame(t), QSize(440, 620)}}) {
            const QImage ours = BeamsPicture::stretched(small, size);
            const QImage qts = small.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(ours.size(), size);
            int worst = 0;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb a = ours.pixel(x, y);
                    const QRgb b = qts.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                }
            }
            QVERIFY2(worst <= 6,
                qPrintable(u"differs by %1 at %2x%3"_s.arg(worst).arg(size.width()).arg(size.height())));
        }
    }

    void beamsSpanTheWidthAndSwayWithin45Points()
    {
        const double width = 440;
        for (double t : {0.0, 1.3, 1000.7}) {
            QVERIFY(std::abs(BeamsPicture::beamCentre(0, t, width)) <= 45.0);
            QVERIFY(std::abs(BeamsPicture::beamCentre(8, t, width) - width) <= 45.0);
        }
    }
};

QTEST_MAIN(AuthWindowFrameTest)
#include "tst_authwindowframe.moc"
