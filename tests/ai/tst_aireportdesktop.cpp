// Where reports meet the desktop: notifications by the AI switches and the program's state, a
// click opening a report, report activities, memory pressure, the text actions and links.
#include "AwaitBlocking.h"
#include "EventLoopWaits.h"
#include "ai/AIReportCacheService.h"
#include "ai/AIReportCrossAreaIntegration.h"
#include "ai/AIReportHandoffManager.h"
#include "ai/AIReportNotificationCenter.h"
#include "ai/AIReportService.h"
#include "ai/AIReportSystemIntegration.h"
#include "models/AIReport.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/memory/MemoryPressureSource.h"
#include "platform/notifications/ManualUserNotificationCenter.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// The notifications posted on the bus, by name.
struct PostedNames {
    explicit PostedNames(NotificationCenter &center, const QStringList &names)
    {
        for (const QString &name : names) {
            observations.push_back(
                center.observe(name, &receiver, [this](const AppNotification &notification) {
                    posted.append(notification);
                    at.append(clock.elapsed());
                }));
        }
        clock.start();
    }
    QObject receiver;
    std::vector<NotificationObservation> observations;
    QList<AppNotification> posted;
    QList<qint64> at;
    QElapsedTimer clock;

    QStringList names() const
    {
        QStringList result;
        for (const AppNotification &n : posted)
            result.append(n.name);
        return result;
    }
};

} // namespace

class AIReportDesktopTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<NotificationCenter> m_center;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ManualUserNotificationCenter> m_notifications;
    std::unique_ptr<SupabaseClient> m_client;
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<AIReportSystemIntegration> m_reports;
    ControllableMemoryPressureSource *m_pressure = nullptr;
    int m_runs = 0;
    int m_memorySources = 0;
    int m_mainWindowShown = 0;
    bool m_foreground = true;
    std::optional<QString> m_selection;
    QString m_clipboard;

private Q_SLOTS:
    void init()
    {
        m_settings = std::make_unique<Settings>(m_dir.filePath(u"settings-%1.ini"_s.arg(++m_runs)));
        m_center = std::make_unique<NotificationCenter>();
        m_clock = std::make_unique<ManualClock>(QDateTime::currentDateTimeUtc());
        m_notifications = std::make_unique<ManualUserNotificationCenter>();
        m_client = std::make_unique<SupabaseClient>(QUrl(u"http://127.0.0.1:9"_s), u"anon"_s);
        m_store = ModelContainer::open(StoreConfiguration::memory(), modelTypes<AIReport>());
        m_memorySources = 0;
        m_mainWindowShown = 0;
        m_foreground = true;
        m_selection.reset();
        m_clipboard.clear();
        AIReportSystemIntegration::Dependencies deps;
        deps.client = m_client.get();
        deps.clock = m_clock.get();
        deps.center = m_center.get();
        deps.settings = m_settings.get();
        deps.showMainWindow = [this] { ++m_mainWindowShown; };
        deps.isInForeground = [this] { return m_foreground; };
        deps.makeMemoryPressureSource = [this](QObject *parent) {
            ++m_memorySources;
            m_pressure = new ControllableMemoryPressureSource(parent);
            return m_pressure;
        };
        deps.pasteboards.center = m_center.get();
        deps.pasteboards.readSelection = [this] { return m_selection; };
        deps.pasteboards.writeClipboard = [this](const QString &text) { m_clipboard = text; };
        m_reports = std::make_unique<AIReportSystemIntegration>(deps);
        m_reports->attach(
            &m_store->mainContext(), m_notifications.get(), [] { return std::optional<QUuid>(); });
    }
    void cleanup()
    {
        m_reports.reset();
        m_store.reset();
    }

    void notificationsFollowTheSwitches_data()
    {
        QTest::addColumn<QString>("switchedOff");
        QTest::addColumn<bool>("foreground");
        QTest::addColumn<QStringList>("titles");
        QTest::addRow("all on, in front")
            << QString() << true << QStringList {u"AI report ready"_s, u"AI report failed"_s};
        QTest::addRow("all on, behind")
            << QString() << false << QStringList {u"AI report ready"_s, u"AI report failed"_s};
        QTest::addRow("no background, in front") << AIReportNotificationCenter::notifyBackgroundKey << true
                                                 << QStringList {u"AI report ready"_s, u"AI report failed"_s};
        QTest::addRow("no background, behind")
            << AIReportNotificationCenter::notifyBackgroundKey << false << QStringList {};
        QTest::addRow("no completion") << AIReportNotificationCenter::notifyOnCompletionKey << true
                                       << QStringList {u"AI report failed"_s};
        QTest::addRow("no error") << AIReportNotificationCenter::notifyOnErrorKey << true
                                  << QStringList {u"AI report ready"_s};
    }
    void notificationsFollowTheSwitches()
    {
        QFETCH(QString, switchedOff);
        QFETCH(bool, foreground);
        QFETCH(QStringList, titles);
        // Switches are read when posting: set after the centre was made.
        if (!switchedOff.isEmpty())
            m_settings->setValue(switchedOff, false);
        m_foreground = foreground;
        AIReportNotificationCenter *center = m_reports->notificationCenter();
        center->postReportReady(QUuid(u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s), u"Full Portfolio - All"_s);
        center->postReportFailed(u"Server error: boom. Please try again later."_s);
        QStringList shown;
        for (const UserNotificationRequest &request : m_notifications->deliveredRequests())
            shown.append(request.title);
        QCOMPARE(shown, titles);
        if (titles.contains(u"AI report ready"_s)) {
            const UserNotificationRequest ready = m_notifications->deliveredRequests().first();
            QCOMPARE(ready.body, u"Full Portfolio - All"_s);
            QVERIFY(ready.sound);
        }
    }

    void soundFollowsItsSwitch()
    {
        m_settings->setValue(AIReportNotificationCenter::notifySoundKey, false);
        m_settings->setValue(AIReportNotificationCenter::notifyOnErrorKey, u"yes"_s); // not a Boolean: on
        m_reports->notificationCenter()->postReportFailed(u"x"_s);
        QCOMPARE(m_notifications->deliveredRequests().size(), 1);
        QVERIFY(!m_notifications->deliveredRequests().first().sound);
    }

    void aServiceRunAnnouncesItsEnd()
    {
        // The application's service and an intent's both end with a notification.
        AIReportGenerationRequest request;
        request.dateStart = QDateTime::currentDateTimeUtc();
        request.dateEnd = request.dateStart.addDays(-1);
        try {
            awaitBlocking(m_reports->service()->generate(request, m_store->mainContext(), false, false));
            QFAIL("a check failure was expected");
        } catch (const AIReportError &) {
        }
        QCOMPARE(m_notifications->deliveredRequests().size(), 1);
        QCOMPARE(m_notifications->deliveredRequests().first().body,
            u"End date must be on or after the start date."_s);
    }

    void aClickOnAReadyReportOpensIt()
    {
        PostedNames names(*m_center,
            {AppNotificationName::requestAIReportsView, AIReportCrossAreaIntegration::selectAIReport});
        const QUuid id(u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s);
        m_reports->notificationCenter()->postReportReady(id, u"Report"_s);
        m_notifications->activate(m_notifications->deliveredRequests().first().identifier);
        QCOMPARE(m_mainWindowShown, 1);
        QCOMPARE(names.names(), QStringList {AppNotificationName::requestAIReportsView});
        QTRY_COMPARE(names.posted.size(), 2);
        QCOMPARE(names.posted.at(1).userInfoAs<QUuid>(u"reportId"_s), std::optional(id));
        QVERIFY2(names.at.at(1) - names.at.at(0) >= 290,
            qPrintable(QString::number(names.at.at(1) - names.at.at(0))));
        // Any other notification of the program shows the main window.
        m_notifications->activate(u"long-running-timer"_s);
        QCOMPARE(m_mainWindowShown, 2);
    }

    void authorizationErrorsAreOnlyLogged()
    {
        m_notifications->setAuthorizationAnswer(false);
        m_reports->startSystemIntegration();
        QTRY_VERIFY(m_notifications->calls().contains(u"requestAuthorization alert,sound,badge"_s));
    }

    void reportActivities_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::addRow("view, lower case")
            << u"velto://reports/view?reportId=7c9e6679-7425-40de-944b-e07fc1f90ae7"_s << true;
        QTest::addRow("view, upper case")
            << u"velto://reports/view?reportId=7C9E6679-7425-40DE-944B-E07FC1F90AE7"_s << true;
        QTest::addRow("view, no id") << u"velto://reports/view"_s << false;
        QTest::addRow("view, not an id") << u"velto://reports/view?reportId=42"_s << false;
    }
    void reportActivities()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        PostedNames names(*m_center,
            {AppNotificationName::requestAIReportsView, AIReportCrossAreaIntegration::selectAIReport});
        QVERIFY(m_reports->handleLink(link));
        QCOMPARE(names.names().contains(AppNotificationName::requestAIReportsView), opens);
        QCOMPARE(m_reports->handoffManager()->handedOffReportId().has_value(), opens);
        if (opens) {
            QTRY_COMPARE(names.posted.size(), 2);
            QCOMPARE(names.posted.at(1).userInfoAs<QUuid>(u"reportId"_s),
                std::optional(QUuid(u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s)));
        }
    }

    void theSameReportTwiceNotifiesOnce()
    {
        AIReportHandoffManager *handoff = m_reports->handoffManager();
        QSignalSpy changed(handoff, &AIReportHandoffManager::handedOffReportIdChanged);
        const ReportUserActivity activity {AIReportHandoffManager::viewActivityType,
            QVariantMap {{u"reportId"_s, u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s}}};
        QVERIFY(handoff->handleUserActivity(activity));
        QVERIFY(handoff->handleUserActivity(activity));
        QCOMPARE(changed.size(), 1);
        // A number is not an id's text.
        QCOMPARE(handoff->handleUserActivity(
                     {AIReportHandoffManager::viewActivityType, QVariantMap {{u"reportId"_s, 42}}}),
            std::nullopt);
        QCOMPARE(handoff->handleUserActivity({AIReportHandoffManager::viewActivityType, std::nullopt}),
            std::nullopt);
        PostedNames names(*m_center, {AppNotificationName::requestAIReportGeneration});
        QCOMPARE(handoff->handleUserActivity({AIReportHandoffManager::generateActivityType, std::nullopt}),
            std::nullopt);
        QCOMPARE(names.posted.size(), 1);
    }

    void linksOpenScreens()
    {
        PostedNames names(*m_center,
            {AppNotificationName::requestAIReportsView, AppNotificationName::requestAIReportGeneration});
        QVERIFY(m_reports->handleLink(u"velto://reports"_s));
        QVERIFY(m_reports->handleLink(u"velto://reports/new"_s));
        QVERIFY(m_reports->handleLink(u"velto://reports/generate?type=crew"_s)); // refused, claimed
        QVERIFY(!m_reports->handleLink(u"velto://oauth-callback?code=abc"_s));
        QCOMPARE(names.names(),
            (QStringList {
                AppNotificationName::requestAIReportsView, AppNotificationName::requestAIReportGeneration}));
        QCOMPARE(m_mainWindowShown, 2);
    }

    void memoryPressure()
    {
        AIReportCacheService *cache = m_reports->service()->cacheService();
        AIReport *report = m_store->mainContext().insert(AIReport::make({.workspaceId = QUuid::createUuid(),
            .reportType = u"user"_s,
            .content = u"x"_s,
            .dateStart = QDate(2025, 1, 1).startOfDay(),
            .dateEnd = QDate(2025, 1, 7).startOfDay(),
            .modelUsed = u"default"_s}));
        m_store->mainContext().save(u"test"_s);
        cache->store(report);
        m_reports->startSystemIntegration();
        m_reports->startSystemIntegration();
        QCOMPARE(m_memorySources, 1);
        AIReportMacOSIntegration *integration = m_reports->macOSIntegration();
        QSignalSpy ttl(cache, &AIReportCacheService::ttlChanged);
        m_pressure->raise(50);
        QTRY_COMPARE(cache->ttl(), 60.0);
        QCOMPARE(cache->count(), 1);
        QVERIFY(integration->isUnderMemoryPressure());
        m_pressure->raise(255);
        QTRY_COMPARE(cache->count(), 0);
        QCOMPARE(cache->ttl(), 30.0);
        m_pressure->raise(255);
        EventLoopWaits::runDueEvents(); // the reaction runs as a step of its own
        QCOMPARE(ttl.size(), 2);
        m_pressure->raise(10);
        QTRY_COMPARE(cache->ttl(), 300.0);
        QVERIFY(!integration->isUnderMemoryPressure());
    }

    void textActions()
    {
        m_selection = QString(250, u'q');
        QVERIFY(m_reports->handleLink(u"velto://services/summarize"_s));
        QCOMPARE(m_clipboard, QString(200, u'q'));
        QCOMPARE(m_mainWindowShown, 0);
        m_selection = QString();
        m_clipboard.clear();
        m_reports->handleLink(u"velto://services/summarize"_s);
        QCOMPARE(m_clipboard, QString());
        QCOMPARE(m_notifications->deliveredRequests().last().body, u"No text provided"_s);

        PostedNames names(*m_center, {AppNotificationName::requestAIReportGeneration});
        m_reports->handleLink(u"velto://services/generate-report"_s);
        QCOMPARE(names.posted.size(), 1);
        QCOMPARE(names.posted.first().userInfoAs<QString>(u"serviceContext"_s), std::optional(QString()));
        m_selection.reset();
        m_reports->handleLink(u"velto://services/generate-report"_s);
        QCOMPARE(names.posted.size(), 1);
        QCOMPARE(m_notifications->deliveredRequests().size(), 2);
        QCOMPARE(m_mainWindowShown, 0);
    }
};

QTEST_GUILESS_MAIN(AIReportDesktopTest)
#include "tst_aireportdesktop.moc"
