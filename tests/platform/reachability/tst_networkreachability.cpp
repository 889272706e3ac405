// Which system answers count as a usable network, and when the watches report.
#include "platform/reachability/ControllableNetworkReachability.h"
#include "platform/reachability/SystemNetworkReachability.h"

#include "EventLoopWaits.h"

#include <QSignalSpy>
#include <QTest>

using Reachability = QNetworkInformation::Reachability;

class NetworkReachabilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void usableReachability_data()
    {
        QTest::addColumn<Reachability>("reachability");
        QTest::addColumn<bool>("usable");
        QTest::addRow("unknown backend counts as online") << Reachability::Unknown << true;
        QTest::addRow("online") << Reachability::Online << true;
        QTest::addRow("site network") << Reachability::Site << true;
        QTest::addRow("local link only") << Reachability::Local << false;
        QTest::addRow("disconnected") << Reachability::Disconnected << false;
    }

    void usableReachability()
    {
        QFETCH(Reachability, reachability);
        QFETCH(bool, usable);
        QCOMPARE(SystemNetworkReachability::isUsable(reachability), usable);
    }

    void systemWatchReportsOnceAfterStartAndNothingAfterStop()
    {
        SystemNetworkReachability watch;
        QSignalSpy reports(&watch, &NetworkReachability::pathReported);
        watch.start();
        QCOMPARE(reports.size(), 0); // never inside start()
        QTRY_COMPARE(reports.size(), 1);
        watch.stop();
        watch.start();
        watch.stop();
        // The report a start queues would have come by now.
        EventLoopWaits::runDueEvents();
        QCOMPARE(reports.size(), 1);
    }

    void controllableWatchReportsItsInitialStateThenWhatItIsTold()
    {
        ControllableNetworkReachability watch(false);
        QSignalSpy reports(&watch, &NetworkReachability::pathReported);
        watch.report(true); // not started: nothing
        watch.start();
        QTRY_COMPARE(reports.size(), 1);
        QCOMPARE(reports.at(0).at(0).toBool(), false);
        watch.report(true);
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.at(1).at(0).toBool(), true);
        watch.stop();
        watch.report(false);
        QCOMPARE(reports.size(), 2);
    }
};

QTEST_GUILESS_MAIN(NetworkReachabilityTest)
#include "tst_networkreachability.moc"
