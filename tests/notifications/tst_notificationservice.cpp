#include "EventLoopWaits.h"
#include "notifications/NotificationService.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/UuidText.h"
#include "platform/notifications/ManualUserNotificationCenter.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QDateTime now(QDate(2026, 5, 6), QTime(14, 0), Qt::UTC);
const QString longRunning = u"long-running-timer"_s;
} // namespace

class NotificationServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void longRunningAlertSaysTaskAndHours_data()
    {
        QTest::addColumn<QString>("taskName");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("body");
        QTest::addRow("one hour") << u"Design"_s << 1
                                  << u"Your timer for \"Design\" has been running for 1 hour."_s;
        QTest::addRow("three hours") << u"Design"_s << 3
                                     << u"Your timer for \"Design\" has been running for 3 hours."_s;
        QTest::addRow("placeholder in the name")
            << u"50%1 %2"_s << 2 << u"Your timer for \"50%1 %2\" has been running for 2 hours."_s;
    }

    void longRunningAlertSaysTaskAndHours()
    {
        QFETCH(QString, taskName);
        QFETCH(int, hours);
        QFETCH(QString, body);
        ManualClock clock(now);
        ManualUserNotificationCenter center(&clock);
        NotificationService service(&center, &clock);
        service.scheduleLongRunningTimerAlert(taskName, hours, now);
        QCOMPARE(center.pendingRequests().size(), 1);
        const UserNotificationRequest request = center.pendingRequests().at(0).request;
        QCOMPARE(request.identifier, longRunning);
        QCOMPARE(request.title, u"Timer still running"_s);
        QCOMPARE(request.body, body);
        QVERIFY(request.sound);
    }

    void longRunningAlertIsDueWhenTheThresholdIsReached_data()
    {
        QTest::addColumn<qint64>("startedSecondsAgo");
        QTest::addColumn<int>("hours");
        QTest::addColumn<double>("interval");
        QTest::addRow("just started") << qint64(0) << 2 << 7200.0;
        QTest::addRow("started 30 minutes ago") << qint64(1800) << 1 << 1800.0;
        QTest::addRow("already past the threshold") << qint64(5 * 3600) << 2 << 1.0;
        QTest::addRow("a second short of it") << qint64(7199) << 2 << 1.0;
        QTest::addRow("start in the future counts as none") << qint64(-600) << 2 << 7200.0;
        QTest::addRow("zero hours count as one") << qint64(0) << 0 << 3600.0;
    }

    void longRunningAlertIsDueWhenTheThresholdIsReached()
    {
        QFETCH(qint64, startedSecondsAgo);
        QFETCH(int, hours);
        QFETCH(double, interval);
        ManualClock clock(now);
        ManualUserNotificationCenter center(&clock);
        NotificationService service(&center, &clock);
        service.scheduleLongRunningTimerAlert(u"Design"_s, hours, now.addSecs(-startedSecondsAgo));
        QCOMPARE(center.pendingRequests().size(), 1);
        QCOMPARE(center.pendingRequests().at(0).request.interval, interval);
    }

    void schedulingAgainReplacesPendingAndShownAlerts()
    {
        ManualClock clock(now);
        ManualUserNotificationCenter center(&clock);
        NotificationService service(&center, &clock);
        service.scheduleLongRunningTimerAlert(u"Design"_s, 2, now);
        center.deliverPending(longRunning);
        QCOMPARE(center.deliveredIdentifiers(), QStringList {longRunning});

        service.scheduleLongRunningTimerAlert(u"Review"_s, 3, now);
        service.scheduleLongRunningTimerAlert(u"Review"_s, 4, now);
        QCOMPARE(center.calls(),
            (QStringList {u"removePending long-running-timer"_s, u"removeDelivered long-running-timer"_s,
                u"add long-running-timer"_s, u"removePending long-running-timer"_s,
                u"removeDelivered long-running-timer"_s, u"add long-running-timer"_s,
                u"removePending long-running-timer"_s, u"removeDelivered long-running-timer"_s,
                u"add long-running-timer"_s}));
        QCOMPARE(center.pendingRequests().size(), 1);
        QCOMPARE(center.pendingRequests().at(0).request.interval, 4 * 3600.0);
        QVERIFY(center.deliveredIdentifiers().isEmpty());
    }

    void meetingAlertShowsAtOnce_data()
    {
        QTest::addColumn<std::optional<QString>>("suggestedTask");
        QTest::addColumn<QString>("body");
        QTest::addRow("with a suggested task") << std::optional(
            u"Client calls"_s) << u"\"Standup\" is starting now. Suggested task: Client calls."_s;
        QTest::addRow("suggested task empty")
            << std::optional(QString()) << u"\"Standup\" is starting now. Open Velto to start tracking it."_s;
        QTest::addRow("no suggested task")
            << std::optional<QString>() << u"\"Standup\" is starting now. Open Velto to start tracking it."_s;
    }

    void meetingAlertShowsAtOnce()
    {
        QFETCH(std::optional<QString>, suggestedTask);
        QFETCH(QString, body);
        ManualClock clock(now);
        ManualUserNotificationCenter center(&clock);
        NotificationService service(&center, &clock);
        service.deliverMeetingStartAlert(u"Standup"_s, suggestedTask);
        QVERIFY(center.pendingRequests().isEmpty());
        QCOMPARE(center.deliveredRequests().size(), 1);
        const UserNotificationRequest request = center.deliveredRequests().at(0);
        QCOMPARE(request.title, u"Meeting starting"_s);
        QCOMPARE(request.body, body);
        QVERIFY(request.sound);
        QCOMPARE(request.interval, std::nullopt);
    }

    void everyMeetingAlertIsItsOwnNotification()
    {
        ManualClock clock(now);
        ManualUserNotificationCenter center(&clock);
        NotificationService service(&center, &clock);
        service.deliverMeetingStartAlert(u"Standup"_s, std::nullopt);
        service.deliverMeetingStartAlert(u"Standup"_s, std::nullopt);
        const QStringList identifiers = center.deliveredIdentifiers();
        QCOMPARE(identifiers.size(), 2);
        for (const QString &identifier : identifiers) {
            QVERIFY(identifier.startsWith(u"calendar-meeting-started-"_s));
            const QString uuid = identifier.mid(QStringView(u"calendar-meeting-started-").size());
            QVERIFY(UuidText::parse(uuid));
            QCOMPARE(uuid, uuid.toUpper());
        }
        QVERIFY(!center.calls().contains(u"removePending "_s + identifiers.at(0)));
    }

    void failuresAreOnlyLogged()
    {
        ManualClock clock(now);
        ManualUserNotificationCenter center(&clock);
        NotificationService service(&center, &clock);
        const UserNotificationError refused(UserNotificationError::Kind::notShown, u"Server refused"_s);
        center.setAddError(refused);
        center.setAuthorizationAnswer(
            false, UserNotificationError(UserNotificationError::Kind::serviceUnavailable, u"No server"_s));
        LogCapture log;
        service.scheduleLongRunningTimerAlert(u"Design"_s, 2, now);
        service.deliverMeetingStartAlert(u"Standup"_s, std::nullopt);
        service.requestAuthorization();
        QTRY_COMPARE(log.messages().size(), 3);
        QCOMPARE(log.messages(),
            (QStringList {
                u"[NotificationService] Failed to schedule long-running-timer: "_s + refused.message(),
                u"[NotificationService] Failed to deliver calendar meeting alert: "_s + refused.message(),
                u"[NotificationService] Authorization error: No desktop notification service is available: No server"_s}));
        QVERIFY(center.calls().contains(u"requestAuthorization alert,sound"_s));
    }

    void refusalWithoutErrorWritesNothing()
    {
        ManualClock clock(now);
        ManualUserNotificationCenter center(&clock);
        NotificationService service(&center, &clock);
        center.setAuthorizationAnswer(false);
        LogCapture log;
        service.requestAuthorization();
        QVERIFY(center.calls().contains(u"requestAuthorization alert,sound"_s));
        // The center's answer comes on a later turn of the event loop.
        EventLoopWaits::runDueEvents();
        QVERIFY(log.messages().isEmpty());
    }
};

QTEST_GUILESS_MAIN(NotificationServiceTest)
#include "tst_notificationservice.moc"
