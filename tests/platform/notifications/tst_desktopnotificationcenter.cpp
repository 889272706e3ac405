#include "EventLoopWaits.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/ManualClock.h"
#include "platform/notifications/DesktopNotificationCenter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QDateTime start(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC);

// Stands in for the desktop: numbers what it is asked to show and answers as told.
class RecordingPresenter : public NotificationPresenter {
public:
    struct Shown {
        UserNotificationRequest request;
        quint32 replacesId;
    };
    QList<Shown> shown;
    QList<quint32> closedIds;
    QString showError;
    QString availabilityError;
    /// Keeps show() answers back until the test releases them.
    bool holdAnswers = false;
    QList<std::function<void()>> heldAnswers;

    void show(const UserNotificationRequest &request, quint32 replacesId, ShowCompletion completion) override
    {
        shown.append({request, replacesId});
        // A server keeps the number of the notification it replaces.
        const quint32 id = !showError.isEmpty() ? 0 : replacesId ? replacesId : ++m_lastId;
        auto answer = [completion, id, error = showError] { completion(id, error); };
        if (holdAnswers)
            heldAnswers.append(answer);
        else
            QMetaObject::invokeMethod(this, answer, Qt::QueuedConnection);
    }
    void close(quint32 presentedId) override { closedIds.append(presentedId); }
    void checkAvailable(std::function<void(const QString &)> completion) override
    {
        QMetaObject::invokeMethod(
            this, [completion, error = availabilityError] { completion(error); }, Qt::QueuedConnection);
    }
    QStringList shownIdentifiers() const
    {
        QStringList identifiers;
        for (const Shown &each : shown)
            identifiers.append(each.request.identifier);
        return identifiers;
    }

private:
    quint32 m_lastId = 0;
};

UserNotificationRequest request(
    const QString &identifier, std::optional<double> interval, const QString &body = {})
{
    UserNotificationRequest request;
    request.identifier = identifier;
    request.title = u"Timer still running"_s;
    request.body = body.isEmpty() ? u"Body of "_s + identifier : body;
    request.sound = true;
    request.interval = interval;
    return request;
}

// Collects the answer of one add().
struct AddProbe {
    std::optional<std::optional<UserNotificationError>> answer;
    UserNotificationCenter::AddCompletion completion()
    {
        return [this](std::optional<UserNotificationError> error) { answer = error; };
    }
};

} // namespace

class DesktopNotificationCenterTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString file() const { return m_dir.filePath(u"pending-notifications.json"_s); }
    QJsonObject fileContent() const
    {
        QFile stored(file());
        if (!stored.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(stored.readAll()).object();
    }

private Q_SLOTS:
    void init() { QFile::remove(file()); }

    void showsARequestWhenItsIntervalHasPassed()
    {
        ManualClock clock(start);
        RecordingPresenter presenter;
        DesktopNotificationCenter center(&clock, &presenter, file());
        AddProbe added;
        UserNotificationRequest alert = request(u"long-running-timer"_s, 7200);
        alert.userInfo = {{u"entryId"_s, u"E1"_s}};
        center.add(alert, added.completion());
        QTRY_VERIFY(added.answer);
        QCOMPARE(*added.answer, std::nullopt);

        QCOMPARE(center.pendingRequests().size(), 1);
        QCOMPARE(center.pendingRequests().at(0).fireAt, start.addSecs(7200));
        QCOMPARE(fileContent().value(u"pending"_s).toArray().size(), 1);

        clock.advance(7199 * 1000);
        EventLoopWaits::runDueEvents();
        QVERIFY(presenter.shown.isEmpty());
        clock.advance(1000);
        QTRY_COMPARE(presenter.shownIdentifiers(), QStringList {u"long-running-timer"_s});
        QCOMPARE(presenter.shown.at(0).request.body, u"Body of long-running-timer"_s);
        QCOMPARE(presenter.shown.at(0).request.userInfo.value(u"entryId"_s), u"E1"_s);
        QVERIFY(center.pendingRequests().isEmpty());
        QTRY_COMPARE(center.deliveredIdentifiers(), QStringList {u"long-running-timer"_s});
        QVERIFY(fileContent().value(u"pending"_s).toArray().isEmpty());
    }

    void aWaitAcrossASleepFiresOnWaking()
    {
        ManualClock clock(start);
        RecordingPresenter presenter;
        DesktopNotificationCenter center(&clock, &presenter, file());
        center.add(request(u"long-running-timer"_s, 30 * 60));
        // Asleep for 45 minutes: wall time jumps while monotonic time stood still.
        clock.setNow(start.addSecs(45 * 60));
        QTRY_COMPARE(presenter.shownIdentifiers(), QStringList {u"long-running-timer"_s});
    }

    void addingTheSameIdentifierReplacesThePendingRequest()
    {
        ManualClock clock(start);
        RecordingPresenter presenter;
        DesktopNotificationCenter center(&clock, &presenter, file());
        center.add(request(u"long-running-timer"_s, 100, u"first"_s));
        center.add(request(u"long-running-timer"_s, 50, u"second"_s));
        QCOMPARE(center.pendingRequests().size(), 1);
        QCOMPARE(center.pendingRequests().at(0).request.body, u"second"_s);

        clock.advance(60 * 1000);
        QTRY_COMPARE(presenter.shown.size(), 1);
        clock.advance(100 * 1000);
        EventLoopWaits::runDueEvents();
        QCOMPARE(presenter.shown.size(), 1);
        QCOMPARE(presenter.shown.at(0).request.body, u"second"_s);
    }

    void removesPendingRequestsByIdentifier()
    {
        ManualClock clock(start);
        RecordingPresenter presenter;
        DesktopNotificationCenter center(&clock, &presenter, file());
        center.add(request(u"a"_s, 10));
        center.add(request(u"b"_s, 20));
        center.add(request(u"c"_s, 30));
        center.removePendingRequests({u"a"_s, u"c"_s, u"unknown"_s});
        QCOMPARE(center.pendingRequests().size(), 1);
        QCOMPARE(center.pendingRequests().at(0).request.identifier, u"b"_s);

        clock.advance(60 * 1000);
        QTRY_COMPARE(presenter.shownIdentifiers(), QStringList {u"b"_s});
        EventLoopWaits::runDueEvents();
        QCOMPARE(presenter.shown.size(), 1);
    }

    void deliveredNotificationsAreReplacedAndRemovedByIdentifier()
    {
        ManualClock clock(start);
        RecordingPresenter presenter;
        DesktopNotificationCenter center(&clock, &presenter, file());
        center.add(request(u"long-running-timer"_s, std::nullopt));
        QTRY_COMPARE(center.deliveredIdentifiers(), QStringList {u"long-running-timer"_s});
        QCOMPARE(presenter.shown.at(0).replacesId, 0u);

        // Shown again while still on screen: it takes the old one's place.
        center.add(request(u"long-running-timer"_s, std::nullopt));
        QTRY_COMPARE(presenter.shown.size(), 2);
        QCOMPARE(presenter.shown.at(1).replacesId, 1u);
        QTRY_COMPARE(center.deliveredIdentifiers(), QStringList {u"long-running-timer"_s});

        center.removeDeliveredNotifications({u"long-running-timer"_s, u"never-shown"_s});
        QCOMPARE(presenter.closedIds, QList<quint32> {1});
        QVERIFY(center.deliveredIdentifiers().isEmpty());
        center.removeDeliveredNotifications({u"long-running-timer"_s});
        QCOMPARE(presenter.closedIds.size(), 1);
    }

    void removingWhileTheDesktopIsShowingItTakesItDown()
    {
        ManualClock clock(start);
        RecordingPresenter presenter;
        DesktopNotificationCenter center(&clock, &presenter, file());
        presenter.holdAnswers = true;
        center.add(request(u"long-running-timer"_s, 60));
        clock.advance(60 * 1000);
        QTRY_COMPARE(presenter.shown.size(), 1);
        // The timer stops before the desktop has answered.
        center.removePendingRequests({u"long-running-timer"_s});
        center.removeDeliveredNotifications({u"long-running-timer"_s});
        QVERIFY(presenter.closedIds.isEmpty());
        presenter.heldAnswers.takeFirst()();
        QCOMPARE(presenter.closedIds, QList<quint32> {1});
        QVERIFY(center.deliveredIdentifiers().isEmpty());

        presenter.holdAnswers = false;
        center.add(request(u"long-running-timer"_s, std::nullopt));
        QTRY_COMPARE(center.deliveredIdentifiers(), QStringList {u"long-running-timer"_s});
        QCOMPARE(presenter.closedIds.size(), 1);
    }

    void followsWhatTheUserDoesWithShownNotifications()
    {
        ManualClock clock(start);
        RecordingPresenter presenter;
        DesktopNotificationCenter center(&clock, &presenter, file());
        QSignalSpy activated(&center, &UserNotificationCenter::activated);
        center.add(request(u"calendar-meeting-started-1"_s, std::nullopt));
        center.add(request(u"calendar-meeting-started-2"_s, std::nullopt));
        QTRY_COMPARE(center.deliveredIdentifiers().size(), 2);

        Q_EMIT presenter.activated(2);
        Q_EMIT presenter.activated(77); // not ours
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), u"calendar-meeting-started-2"_s);

        Q_EMIT presenter.closed(1); // dismissed by the user
        QCOMPARE(center.deliveredIdentifiers(), QStringList {u"calendar-meeting-started-2"_s});
    }

    void pendingRequestsSurviveARestart_data()
    {
        QTest::addColumn<qint64>("awaySeconds");
        QTest::addColumn<bool>("shownAtStart");
        QTest::addRow("back before it was due") << qint64(600) << false;
        QTest::addRow("due while the program was not running") << qint64(3 * 3600) << true;
    }

    void pendingRequestsSurviveARestart()
    {
        QFETCH(qint64, awaySeconds);
        QFETCH(bool, shownAtStart);
        ManualClock clock(start);
        {
            RecordingPresenter presenter;
            DesktopNotificationCenter first(&clock, &presenter, file());
            UserNotificationRequest alert = request(u"long-running-timer"_s, 7200);
            alert.userInfo = {{u"hours"_s, 2}};
            first.add(alert);
            first.add(request(u"removed"_s, 60));
            first.removePendingRequests({u"removed"_s});
        }
        clock.setNow(start.addSecs(awaySeconds));
        RecordingPresenter presenter;
        DesktopNotificationCenter second(&clock, &presenter, file());
        if (shownAtStart) {
            QTRY_COMPARE(presenter.shownIdentifiers(), QStringList {u"long-running-timer"_s});
            QVERIFY(second.pendingRequests().isEmpty());
            QVERIFY(fileContent().value(u"pending"_s).toArray().isEmpty());
        } else {
            QCOMPARE(second.pendingRequests().size(), 1);
            const PendingUserNotification pending = second.pendingRequests().at(0);
            QCOMPARE(pending.fireAt, start.addSecs(7200));
            QCOMPARE(pending.request.title, u"Timer still running"_s);
            QCOMPARE(pending.request.body, u"Body of long-running-timer"_s);
            QCOMPARE(pending.request.sound, true);
            QCOMPARE(pending.request.userInfo.value(u"hours"_s).toInt(), 2);
            EventLoopWaits::runDueEvents();
            QVERIFY(presenter.shown.isEmpty());
            clock.setNow(start.addSecs(7200));
            QTRY_COMPARE(presenter.shownIdentifiers(), QStringList {u"long-running-timer"_s});
        }
    }

    void overdueRequestAtStartKeepsTheOthersStored()
    {
        ManualClock clock(start);
        {
            RecordingPresenter presenter;
            DesktopNotificationCenter first(&clock, &presenter, file());
            first.add(request(u"soon"_s, 60));
            first.add(request(u"later"_s, 7200));
        }
        clock.setNow(start.addSecs(600));
        {
            RecordingPresenter presenter;
            DesktopNotificationCenter second(&clock, &presenter, file());
            QTRY_COMPARE(presenter.shownIdentifiers(), QStringList {u"soon"_s});
        }
        RecordingPresenter presenter;
        DesktopNotificationCenter third(&clock, &presenter, file());
        QCOMPARE(third.pendingRequests().size(), 1);
        QCOMPARE(third.pendingRequests().at(0).request.identifier, u"later"_s);
    }

    void unreadableFileStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("pending");
        QTest::addRow("not JSON") << QByteArray("{\"pending\": [") << QStringList {};
        QTest::addRow("one bad entry") << QByteArray(R"({"pending": [
            {"identifier": "no-time"},
            {"identifier": "bad-time", "fire_at": "soon"},
            {"fire_at": "2026-03-04T10:00:00.000Z"},
            {"identifier": "good", "title": "T", "fire_at": "2026-03-04T10:00:00.000Z"}]})")
                                       << QStringList {u"good"_s};
    }

    void unreadableFileStartsEmpty()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, pending);
        QFile stored(file());
        QVERIFY(stored.open(QIODevice::WriteOnly));
        stored.write(content);
        stored.close();
        ManualClock clock(start);
        RecordingPresenter presenter;
        LogCapture log;
        DesktopNotificationCenter center(&clock, &presenter, file());
        QStringList identifiers;
        for (const PendingUserNotification &each : center.pendingRequests())
            identifiers.append(each.request.identifier);
        QCOMPARE(identifiers, pending);
        QVERIFY(!log.lines().isEmpty());
    }

    void rejectsIntervalsThatAreNotPositive_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addRow("zero") << 0.0;
        QTest::addRow("negative") << -5.0;
        QTest::addRow("not a number") << std::nan("");
        QTest::addRow("infinite") << HUGE_VAL;
    }

    void rejectsIntervalsThatAreNotPositive()
    {
        QFETCH(double, interval);
        ManualClock clock(start);
        RecordingPresenter presenter;
        DesktopNotificationCenter center(&clock, &presenter, file());
        AddProbe added;
        center.add(request(u"long-running-timer"_s, interval), added.completion());
        QTRY_VERIFY(added.answer);
        QVERIFY(*added.answer);
        QCOMPARE((*added.answer)->kind(), UserNotificationError::Kind::invalidInterval);
        QVERIFY(center.pendingRequests().isEmpty());
    }

    void failuresReachTheCompletion()
    {
        ManualClock clock(start);
        RecordingPresenter presenter;
        // The data folder is a file, so nothing can be stored below it.
        QFile blocker(m_dir.filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DesktopNotificationCenter center(&clock, &presenter, m_dir.filePath(u"blocker/pending.json"_s));

        AddProbe scheduled;
        center.add(request(u"long-running-timer"_s, 60), scheduled.completion());
        QTRY_VERIFY(scheduled.answer);
        QCOMPARE((*scheduled.answer)->kind(), UserNotificationError::Kind::pendingNotSaved);
        // Still shown in this run.
        clock.advance(60 * 1000);
        QTRY_COMPARE(presenter.shown.size(), 1);

        presenter.showError = u"Server refused"_s;
        AddProbe immediate;
        center.add(request(u"calendar-meeting-started-1"_s, std::nullopt), immediate.completion());
        QTRY_VERIFY(immediate.answer);
        QCOMPARE((*immediate.answer)->kind(), UserNotificationError::Kind::notShown);
        QCOMPARE((*immediate.answer)->message(),
            u"The desktop notification service did not show the notification: Server refused"_s);
        QVERIFY(!center.deliveredIdentifiers().contains(u"calendar-meeting-started-1"_s));
    }

    void authorisationFollowsTheDesktopsService_data()
    {
        QTest::addColumn<QString>("availabilityError");
        QTest::addRow("service running") << QString();
        QTest::addRow("no service") << u"The name org.freedesktop.Notifications was not provided"_s;
    }

    void authorisationFollowsTheDesktopsService()
    {
        QFETCH(QString, availabilityError);
        ManualClock clock(start);
        RecordingPresenter presenter;
        presenter.availabilityError = availabilityError;
        DesktopNotificationCenter center(&clock, &presenter, file());
        std::optional<bool> granted;
        std::optional<UserNotificationError> error;
        center.requestAuthorization(UserNotificationCenter::AuthorizationOption::alert
                | UserNotificationCenter::AuthorizationOption::sound,
            [&](bool answer, std::optional<UserNotificationError> failure) {
                granted = answer;
                error = failure;
            });
        QTRY_VERIFY(granted);
        QCOMPARE(*granted, availabilityError.isEmpty());
        QCOMPARE(error.has_value(), !availabilityError.isEmpty());
        if (error) {
            QCOMPARE(error->kind(), UserNotificationError::Kind::serviceUnavailable);
            QVERIFY(error->message().endsWith(availabilityError));
        }
    }
};

QTEST_GUILESS_MAIN(DesktopNotificationCenterTest)
#include "tst_desktopnotificationcenter.moc"
