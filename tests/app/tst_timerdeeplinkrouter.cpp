#include "app/TimerCommandLine.h"
#include "app/TimerDeepLinkRouter.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/frontmost/ControllableFrontmostLayer.h"

#include <QJsonObject>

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

    void commandLineOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("notification"); // empty: no request
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<QString>("error");
        const QString start = AppNotificationName::requestStartTimerFromIntent;

        QTest::addRow("start with names, kept as typed")
            << QStringList {u"--start-timer"_s, u"--task"_s, u" review "_s, u"--project=website redesign"_s,
                   u"--client"_s, u"Northwind"_s}
            << start
            << QVariantMap {{u"taskName"_s, u" review "_s}, {u"projectName"_s, u"website redesign"_s},
                   {u"clientName"_s, u"Northwind"_s}}
            << QString();
        QTest::addRow("empty names are left out")
            << QStringList {u"--task="_s, u"--start-timer"_s, u"--client"_s, QString()} << start
            << QVariantMap {} << QString();
        QTest::addRow("stop") << QStringList {u"--stop-timer"_s}
                              << AppNotificationName::requestStopTimerFromIntent << QVariantMap {}
                              << QString();
        QTest::addRow("resume beside a link")
            << QStringList {u"velto://timer/stop"_s, u"--resume-timer"_s}
            << AppNotificationName::requestResumeTimerFromIntent << QVariantMap {} << QString();
        QTest::addRow("nothing") << QStringList {u"velto://timer/stop"_s} << QString() << QVariantMap {}
                                 << QString();
        QTest::addRow("names without start")
            << QStringList {u"--task"_s, u"x"_s} << QString() << QVariantMap {}
            << u"--task, --project and --client go with --start-timer."_s;
        QTest::addRow("unknown option") << QStringList {u"--start-timer"_s, u"--note"_s, u"x"_s} << QString()
                                        << QVariantMap {} << u"Unknown option --note."_s;
    }

    void commandLineOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, notification);
        QFETCH(QVariantMap, userInfo);
        QFETCH(QString, error);
        const TimerCommandLine::Parsed parsed = TimerCommandLine::parse(arguments);
        QCOMPARE(parsed.error, error);
        QCOMPARE(parsed.requests.size(), notification.isEmpty() ? 0 : 1);
        if (notification.isEmpty())
            return;
        QCOMPARE(parsed.requests.front().notification, notification);
        QCOMPARE(parsed.requests.front().userInfo, userInfo);
        // The hand-over to a running program carries the same request.
        const QList<TimerDeepLinkRouter::Request> handed
            = TimerCommandLine::fromJson(TimerCommandLine::toJson(parsed.requests));
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed.front().notification, notification);
        QCOMPARE(handed.front().userInfo, userInfo);
    }

    void handOverCarriesOnlyTimerNames()
    {
        QJsonArray json;
        json.append(QJsonObject {{u"name"_s, AppNotificationName::requestStartTimerFromIntent},
            {u"userInfo"_s,
                QJsonObject {{u"taskName"_s, u"a"_s}, {u"taskId"_s, u"b"_s}, {u"note"_s, u"c"_s},
                    {u"backgroundTimerOriginProcessIdentifier"_s, 1}, {u"projectName"_s, 3}}}});
        json.append(QJsonObject {{u"name"_s, AppNotificationName::requestNewTaskWithPrefill}});
        json.append(QJsonObject {{u"name"_s, AppNotificationName::requestStopTimerFromIntent},
            {u"userInfo"_s, QJsonObject {{u"taskName"_s, u"a"_s}}}});
        const QList<TimerDeepLinkRouter::Request> requests = TimerCommandLine::fromJson(json);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].userInfo, (QVariantMap {{u"taskName"_s, u"a"_s}}));
        QCOMPARE(requests[1].notification, AppNotificationName::requestStopTimerFromIntent);
        QVERIFY(requests[1].userInfo.isEmpty());
    }

    void requestsWaitForTheHandlerAndLinksCarryTheirOrigin()
    {
        NotificationCenter center;
        QList<AppNotification> posted;
        std::vector<NotificationObservation> observations;
        for (const QString &name : {AppNotificationName::requestStartTimerFromIntent,
                 AppNotificationName::requestStopTimerFromIntent})
            observations.push_back(center.observe(
                name, this, [&posted](const AppNotification &notification) { posted.append(notification); }));
        ControllableFrontmostLayer frontmost;
        frontmost.setFrontmost(4242);
        TimerDeepLinkRouter router(&center, &frontmost);
        router.holdUntilHandlerListens();

        router.handle(u"velto://timer/stop"_s);
        router.post({AppNotificationName::requestStartTimerFromIntent, {{u"taskName"_s, u"x"_s}}});
        QVERIFY(posted.isEmpty());
        router.openToHandler();
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted[0].name, AppNotificationName::requestStopTimerFromIntent);
        QCOMPARE(posted[0].userInfoAs<qint64>(u"backgroundTimerOriginProcessIdentifier"_s),
            std::optional<qint64>(4242));
        QCOMPARE(posted[1].userInfo, (QVariantMap {{u"taskName"_s, u"x"_s}}));

        frontmost.setAvailable(false);
        router.handle(u"velto://timer/start?task_name=y"_s);
        QCOMPARE(posted.size(), 3);
        QCOMPARE(posted[2].userInfo, (QVariantMap {{u"taskName"_s, u"y"_s}}));
    }
};

QTEST_MAIN(TimerDeepLinkRouterTest)
#include "tst_timerdeeplinkrouter.moc"
