#include "app/TimerDeepLinkRouter.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/NotificationCenter.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TimerDeepLinkRouterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesTimerLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("notification");
        QTest::addColumn<QVariantMap>("userInfo");
        const QString start = AppNotificationName::requestStartTimerFromIntent;
        const QString stop = AppNotificationName::requestStopTimerFromIntent;

        QTest::addRow("path in capitals with a trailing slash")
            << u"velto://timer/START/?note=x"_s << start << QVariantMap {{u"note"_s, u"x"_s}};
        QTest::addRow("last of both task id spellings wins")
            << u"velto://timer/start?task_id=A&taskId=B"_s << start << QVariantMap {{u"taskId"_s, u"B"_s}};
        QTest::addRow("names and note, decoded")
            << u"velto://timer/start?task_name=Design%20review&project_name=Site&client_name=Acme%20%26%20Co&note=a+b"_s
            << start
            << QVariantMap {{u"taskName"_s, u"Design review"_s}, {u"projectName"_s, u"Site"_s},
                   {u"clientName"_s, u"Acme & Co"_s}, {u"note"_s, u"a+b"_s}};
        QTest::addRow("an item without a value is skipped")
            << u"velto://timer/start?task_id"_s << start << QVariantMap {};
        QTest::addRow("an empty value is passed on")
            << u"velto://timer/start?note="_s << start << QVariantMap {{u"note"_s, QString()}};
        QTest::addRow("item names are exact")
            << u"velto://timer/start?Task_ID=1&colour=red"_s << start << QVariantMap {};
        QTest::addRow("start without a query") << u"velto://timer/start"_s << start << QVariantMap {};
        QTest::addRow("stop ignores its query")
            << u"velto://timer/stop?task_id=1"_s << stop << QVariantMap {};
        QTest::addRow("unsupported action") << u"velto://timer/pause"_s << QString() << QVariantMap {};
        QTest::addRow("empty path") << u"velto://timer"_s << QString() << QVariantMap {};
    }

    void parsesTimerLinks()
    {
        QFETCH(QString, url);
        QFETCH(QString, notification);
        QFETCH(QVariantMap, userInfo);
        QVERIFY(TimerDeepLinkRouter::isTimerLink(url));
        const TimerDeepLinkRouter::Request request = TimerDeepLinkRouter::parse(url);
        QCOMPARE(request.notification, notification);
        QCOMPARE(request.userInfo, userInfo);
    }

    void onlyExactSchemeAndHostAreTimerLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("timerLink");
        QTest::addRow("timer") << u"velto://timer/stop"_s << true;
        QTest::addRow("scheme in capitals") << u"VELTO://timer/stop"_s << false;
        QTest::addRow("host in capitals") << u"velto://Timer/stop"_s << false;
        QTest::addRow("other host") << u"velto://oauth-callback?code=1"_s << false;
        QTest::addRow("other scheme") << u"https://timer/stop"_s << false;
        QTest::addRow("not a URL") << u"timer"_s << false;
    }

    void onlyExactSchemeAndHostAreTimerLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, timerLink);
        NotificationCenter center;
        int posted = 0;
        NotificationObservation observation = center.observe(AppNotificationName::requestStopTimerFromIntent,
            this, [&posted](const AppNotification &) { ++posted; });
        QCOMPARE(TimerDeepLinkRouter(&center).handleIfTimerLink(url), timerLink);
        QCOMPARE(posted, timerLink ? 1 : 0);
    }

    void unsupportedActionIsLoggedWithTheWholeUrl()
    {
        NotificationCenter center;
        LogCapture log;
        TimerDeepLinkRouter(&center).handle(u"velto://timer/pause?task_id=1"_s);
        QVERIFY(log.contains(
            u"[TimerDeepLinkRouter] Ignoring unsupported timer action: velto://timer/pause?task_id=1"_s));
    }
};

QTEST_MAIN(TimerDeepLinkRouterTest)
#include "tst_timerdeeplinkrouter.moc"
