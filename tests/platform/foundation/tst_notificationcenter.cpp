#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/ClientsProjectNavigationTarget.h"
#include "platform/foundation/GlobalShortcutName.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDateTime>
#include <QSet>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

class NotificationCenterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deliversByNameWithPayload()
    {
        NotificationCenter center;
        QObject receiver;
        QList<AppNotification> received;
        auto observation = center.observe(AppNotificationName::timeEntriesChanged, &receiver,
            [&](const AppNotification &n) { received.append(n); });
        const QDateTime day(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC);
        center.post(AppNotificationName::timeEntriesChanged, {}, {{u"date"_s, day}});
        center.post(AppNotificationName::taxonomyDidSync);
        // The name's text is the name: a post by plain text reaches the same listener.
        center.post(u"timeEntriesChanged"_s);
        QCOMPARE(received.size(), 2); // delivered at once on the centre's thread
        QCOMPARE(received[0].userInfoAs<QDateTime>(u"date"_s), day);
        QCOMPARE(received[1].userInfoAs<QDateTime>(u"date"_s), std::nullopt);
    }

    void payloadThatDoesNotCastIsIgnorable()
    {
        NotificationCenter center;
        QObject receiver;
        QList<ClientsProjectNavigationTarget> targets;
        auto observation = center.observe(
            AppNotificationName::clientsProjectNavigationRequest, &receiver, [&](const AppNotification &n) {
                if (auto target = n.objectAs<ClientsProjectNavigationTarget>())
                    targets.append(*target);
            });
        const QUuid project = QUuid::createUuid();
        center.post(AppNotificationName::clientsProjectNavigationRequest, u"clients"_s);
        center.post(AppNotificationName::clientsProjectNavigationRequest);
        center.post(AppNotificationName::clientsProjectNavigationRequest,
            QVariant::fromValue(ClientsProjectNavigationTarget::project(project)));
        center.post(AppNotificationName::clientsProjectNavigationRequest,
            QVariant::fromValue(ClientsProjectNavigationTarget::clients()));
        QCOMPARE(targets.size(), 2);
        QCOMPARE(targets[0].kind(), ClientsProjectNavigationTarget::Kind::Project);
        QCOMPARE(targets[0].id(), project);
        QCOMPARE(targets[1], ClientsProjectNavigationTarget::clients());
        QVERIFY(ClientsProjectNavigationTarget::client(project)
            != ClientsProjectNavigationTarget::project(project));

        AppNotification text {u"openAIChatWithPrompt"_s, u"Summarise my week"_s, {}};
        QCOMPARE(text.objectAs<QString>(), u"Summarise my week"_s);
        QCOMPARE(text.objectAs<QUuid>(), std::nullopt);
        QCOMPARE(AppNotification {}.objectAs<QString>(), std::nullopt);
    }

    void observationEnds()
    {
        NotificationCenter center;
        int count = 0;
        auto *receiver = new QObject;
        auto released = center.observe(u"ping"_s, receiver, [&](const AppNotification &) { count += 1; });
        auto receiverBound
            = center.observe(u"ping"_s, receiver, [&](const AppNotification &) { count += 10; });
        std::optional<NotificationObservation> scoped
            = center.observe(u"ping"_s, receiver, [&](const AppNotification &) { count += 100; });
        center.post(u"ping"_s);
        QCOMPARE(count, 111);

        released.release();
        scoped.reset();
        center.post(u"ping"_s);
        QCOMPARE(count, 121);

        delete receiver;
        QVERIFY(!receiverBound.isActive());
        center.post(u"ping"_s);
        QCOMPARE(count, 121);
    }

    void handlerMayReleaseOthersDuringDelivery()
    {
        NotificationCenter center;
        QObject receiver;
        int second = 0;
        NotificationObservation later;
        auto first = center.observe(u"ping"_s, &receiver, [&](const AppNotification &) { later.release(); });
        later = center.observe(u"ping"_s, &receiver, [&](const AppNotification &) { ++second; });
        center.post(u"ping"_s);
        QCOMPARE(second, 0);
    }

    void postFromAnotherThreadIsDeliveredOnMainThread()
    {
        NotificationCenter center;
        QObject receiver;
        QThread *deliveredOn = nullptr;
        std::optional<QString> taskId;
        auto observation = center.observe(
            AppNotificationName::requestStartTimerFromIntent, &receiver, [&](const AppNotification &n) {
                deliveredOn = QThread::currentThread();
                taskId = n.userInfoAs<QString>(u"taskId"_s);
            });
        std::unique_ptr<QThread> thread(QThread::create([&center] {
            center.post(AppNotificationName::requestStartTimerFromIntent, {}, {{u"taskId"_s, u"ABC"_s}});
        }));
        thread->start();
        thread->wait();
        QCOMPARE(deliveredOn, nullptr); // not in the posting thread
        QTRY_COMPARE(deliveredOn, QThread::currentThread());
        QCOMPARE(taskId, u"ABC"_s);
    }

    void namesAreTheirIdentifiers()
    {
        const QStringList names = AppNotificationName::all();
        QCOMPARE(names.size(), 26);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 26);
        QCOMPARE(AppNotificationName::requestResumeTimerFromIntent, u"requestResumeTimerFromIntent"_s);
        QCOMPARE(AppNotificationName::appReturnURL, u"appReturnURL"_s);

        const auto shortcuts = GlobalShortcutName::all();
        QCOMPARE(shortcuts.size(), 6);
        QCOMPARE(shortcuts.first().name, u"startStopTimer"_s);
        QCOMPARE(
            GlobalShortcutName::settingsLabel(GlobalShortcutName::startStopTimer), u"Start / Stop Timer"_s);
        QCOMPARE(GlobalShortcutName::settingsLabel(GlobalShortcutName::openAIReports), u"View Reports"_s);
        QCOMPARE(GlobalShortcutName::settingsLabel(u"nope"_s), QString());
    }
};

QTEST_GUILESS_MAIN(NotificationCenterTest)
#include "tst_notificationcenter.moc"
