// The preferences that follow the person: the merge rule as a table, then UserPreferencesSyncService
// against the local backend, with answers held, networks cut and the signed-in person changing.
#include "AwaitBlocking.h"
#include "HoldingHttpProxy.h"
#include "LocalBackendFixture.h"
#include "localbackend/ServerClock.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/RemoteJson.h"
#include "sync/preferences/UserPreferencesState.h"
#include "sync/preferences/UserPreferencesSyncService.h"

#include "platform/foundation/Logging.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using Values = UserPreferenceValues;

namespace {

const QDateTime t0 = QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());

RemoteUserPreferences row(int week, int rounding, const QDateTime &updatedAt)
{
    RemoteUserPreferences made;
    made.userId = QUuid::createUuid();
    made.weekStartDay = week;
    made.timeRoundingMinutes = rounding;
    made.createdAt = t0;
    made.updatedAt = updatedAt;
    made.updatedAtText = updatedAt.toString(Qt::ISODateWithMs);
    return made;
}

/// One computer: its settings file, its clock, its path to the backend and the service.
struct Computer {
    Computer(const QUrl &backend, const QString &folder)
        : settings(folder + u"/settings.ini"_s)
        , clock(QDateTime::currentDateTimeUtc())
        , proxy(backend)
    {
        client = std::make_unique<SupabaseClient>(
            proxy.url(), QString::fromLatin1(LocalBackendFixture::anonKey));
        makeService();
    }
    /// A new start of the program: the same settings, a new service.
    void makeService()
    {
        sync = std::make_unique<UserPreferencesSyncService>(client.get(), &settings, &clock);
        sync->setSignedInUser([this] { return signedIn; });
    }
    /// A new start with a new client too, signed in again, that has heard nothing else yet.
    void relaunch(const QString &email)
    {
        sync.reset();
        client = std::make_unique<SupabaseClient>(
            proxy.url(), QString::fromLatin1(LocalBackendFixture::anonKey));
        signIn(email);
        makeService();
    }
    QUuid signIn(const QString &email)
    {
        signedIn = awaitBlocking(client->auth().signInWithPassword(email, u"password1"_s)).user.id;
        return *signedIn;
    }
    Values stored() const { return Values::stored(settings); }
    RemoteUserPreferences fetch() { return awaitBlocking(sync->fetchPreferences(signedIn)); }
    void update(int week, int rounding) { awaitBlocking(sync->updatePreferences(signedIn, week, rounding)); }

    Settings settings;
    ManualClock clock;
    HoldingHttpProxy proxy;
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<UserPreferencesSyncService> sync;
    std::optional<QUuid> signedIn;
};

} // namespace

class UserPreferencesSyncTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<LocalBackendFixture> m_backend;
    int m_computers = 0;

    std::unique_ptr<Computer> computer(const QString &email = u"ann@example.com"_s)
    {
        const QString folder = m_dir.filePath(QString::number(++m_computers));
        QDir().mkpath(folder);
        auto made = std::make_unique<Computer>(m_backend->backend().url(), folder);
        made->signIn(email);
        return made;
    }

    /// The person's row as the database holds it, or an empty object.
    QJsonObject serverRow(const QUuid &user)
    {
        const localbackend::SqlRows rows = m_backend->backend().database().query(
            u"SELECT week_start_day, time_rounding_minutes FROM user_preferences WHERE user_id = ?"_s,
            {UuidText::lower(user)});
        if (rows.rows.isEmpty())
            return {};
        return {
            {u"week"_s, rows.rows.first().at(0).toInt()}, {u"rounding"_s, rows.rows.first().at(1).toInt()}};
    }
    void setServerRow(const QUuid &user, int week, int rounding)
    {
        m_backend->backend().database().query(
            u"INSERT INTO user_preferences (id, user_id, week_start_day, time_rounding_minutes, created_at, "
            u"updated_at) VALUES (gen_random_uuid(), ?, ?, ?, now(), now()) ON CONFLICT (user_id) DO UPDATE "
            u"SET "
            u"week_start_day = excluded.week_start_day, time_rounding_minutes = "
            u"excluded.time_rounding_minutes, "
            u"updated_at = now()"_s,
            {UuidText::lower(user), week, rounding});
    }
    static QJsonObject values(int week, int rounding)
    {
        return {{u"week"_s, week}, {u"rounding"_s, rounding}};
    }

private Q_SLOTS:
    void init()
    {
        localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
        settings.extraSchemaFiles.clear();
        m_backend = std::make_unique<LocalBackendFixture>(settings);
        m_backend->signUp(u"ann@example.com"_s);
        m_backend->signUp(u"bob@example.com"_s);
    }
    void cleanup()
    {
        localbackend::ServerClock::setOffsetMs(0);
        m_backend.reset();
    }

    // The merge rule, field by field against the agreed row.

    void mergeTakesWhatChangedOnOneSide_data()
    {
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<int>("localRounding"); // -1: not changed here
        QTest::addColumn<int>("changedAtSecs");
        QTest::addColumn<int>("rowRounding");
        QTest::addColumn<int>("rowAtSecs");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("stillPending");
        // Agreed: rounding 5 at t0 + 10 s.
        QTest::addRow("only the server changed") << true << -1 << 0 << 15 << 20 << 15 << false;
        QTest::addRow("only this computer changed") << true << 30 << 15 << 5 << 20 << 30 << true;
        QTest::addRow("both, the server later") << true << 30 << 15 << 10 << 20 << 10 << false;
        QTest::addRow("both, this computer later") << true << 30 << 25 << 10 << 20 << 30 << true;
        QTest::addRow("both to the same value, the server later")
            << true << 10 << 15 << 10 << 20 << 10 << false;
        // The row holds the value, dated earlier: the later change's time is still owed to it.
        QTest::addRow("both to the same value, this computer later")
            << true << 10 << 25 << 10 << 20 << 10 << true;
        QTest::addRow("a row older than the agreed one") << true << -1 << 0 << 15 << 5 << 5 << false;
        QTest::addRow("nothing agreed: the change stands") << false << 30 << 15 << 10 << 20 << 30 << true;
        QTest::addRow("nothing agreed, nothing changed") << false << -1 << 0 << 10 << 20 << 10 << false;
        QTest::addRow("an unknown step from the server") << true << -1 << 0 << 20 << 20 << 0 << false;
    }
    void mergeTakesWhatChangedOnOneSide()
    {
        QFETCH(bool, agreed);
        QFETCH(int, localRounding);
        QFETCH(int, changedAtSecs);
        QFETCH(int, rowRounding);
        QFETCH(int, rowAtSecs);
        QFETCH(int, expected);
        QFETCH(bool, stillPending);
        UserPreferencesState state;
        if (agreed)
            QCOMPARE(state.merge(row(1, 5, t0.addSecs(10)), 0), UserPreferencesState::Merge::Taken);
        if (localRounding >= 0)
            state.change(Values::TimeRoundingMinutes, localRounding, t0.addSecs(changedAtSecs));
        state.merge(row(1, rowRounding, t0.addSecs(rowAtSecs)), 0);
        QCOMPARE(state.effective(Values {1, 0}).timeRoundingMinutes, expected);
        QCOMPARE(state.pending(Values::TimeRoundingMinutes).has_value(), stillPending);
        QCOMPARE(state.pending(Values::WeekStartDay).has_value(), false);
    }

    void stateSurvivesTheSettingsFile()
    {
        Settings settings(m_dir.filePath(u"state.ini"_s));
        const QUuid ann = QUuid::createUuid();
        UserPreferencesState state;
        state.merge(row(0, 15, t0), 0);
        state.change(Values::WeekStartDay, 1, t0.addSecs(3));
        state.save(settings, ann);
        const UserPreferencesState read = UserPreferencesState::load(settings, ann);
        QCOMPARE(read.agreed(), std::optional(Values {0, 15}));
        QCOMPARE(read.pending(Values::WeekStartDay)->value, 1);
        QCOMPARE(read.pending(Values::WeekStartDay)->madeAt, t0.addSecs(3));
        QCOMPARE(read.pending(Values::WeekStartDay)->onServer(60'000), t0.addSecs(63));
        // A change an earlier version kept was dated on the server's clock already.
        settings.setValue(UserPreferencesState::settingsKey(ann),
            u"{\"pending\":{\"week_start_day\":{\"value\":0,\"changed_at\":\"2026-12-01T09:00:05.000Z\"}}}"_s);
        QCOMPARE(UserPreferencesState::load(settings, ann).changeTimes(60'000).value(u"week_start_day"_s),
            t0.addSecs(5));
        // Another person on the same computer starts with nothing.
        QVERIFY(!UserPreferencesState::load(settings, QUuid::createUuid()).agreed());
    }

    void rowsDecodeStrictly_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        const QString base
            = u"\"user_id\":\"6a1f0b5e-7d4e-4c55-9d0a-2b8f61b0c001\","
              u"\"created_at\":\"2026-12-01T09:00:00.123Z\",\"updated_at\":\"2026-12-01T09:00:00Z\""_s;
        QTest::addRow("complete") << u"{%1,\"week_start_day\":7,\"time_rounding_minutes\":20}"_s.arg(base)
                                  << true;
        QTest::addRow("null step") << u"{%1,\"week_start_day\":1,\"time_rounding_minutes\":null}"_s.arg(base)
                                   << false;
        QTest::addRow("missing week") << u"{%1,\"time_rounding_minutes\":5}"_s.arg(base) << false;
        QTest::addRow("step as text")
            << u"{%1,\"week_start_day\":1,\"time_rounding_minutes\":\"5\"}"_s.arg(base) << false;
        QTest::addRow("fractional week")
            << u"{%1,\"week_start_day\":0.5,\"time_rounding_minutes\":5}"_s.arg(base) << false;
    }
    void rowsDecodeStrictly()
    {
        QFETCH(QString, json);
        QFETCH(bool, valid);
        const QJsonValue value = QJsonDocument::fromJson(json.toUtf8()).object();
        bool decoded = true;
        try {
            const RemoteUserPreferences read = RemoteUserPreferences::fromJson(value);
            QCOMPARE(read.weekStartDay, 7);
            QCOMPARE(read.timeRoundingMinutes, 20);
        } catch (const RemoteDecodingError &) {
            decoded = false;
        }
        QCOMPARE(decoded, valid);
    }

    // Against the local backend.

    void fetchStoresNormalisedValuesAndAnswersTheRowAsReceived_data()
    {
        QTest::addColumn<int>("week");
        QTest::addColumn<int>("rounding");
        QTest::addColumn<int>("storedWeek");
        QTest::addColumn<int>("storedRounding");
        QTest::addRow("monday, 15") << 1 << 15 << 1 << 15;
        QTest::addRow("sunday, none") << 0 << 0 << 0 << 0;
        QTest::addRow("day 7, step 20") << 7 << 20 << 0 << 0;
        QTest::addRow("step -5") << 1 << -5 << 1 << 0;
    }
    void fetchStoresNormalisedValuesAndAnswersTheRowAsReceived()
    {
        QFETCH(int, week);
        QFETCH(int, rounding);
        QFETCH(int, storedWeek);
        QFETCH(int, storedRounding);
        auto desk = computer();
        setServerRow(*desk->signedIn, week, rounding);
        const RemoteUserPreferences fetched = desk->fetch();
        QCOMPARE(fetched.weekStartDay, week);
        QCOMPARE(fetched.timeRoundingMinutes, rounding);
        QCOMPARE(desk->settings.integer(Values::weekStartDayKey), storedWeek);
        QCOMPARE(desk->settings.integer(Values::timeRoundingMinutesKey), storedRounding);
        QVERIFY(desk->sync->lastSyncedAt().isValid());
        QVERIFY(!desk->sync->lastError());
    }

    void aPersonWithoutARowGetsThisComputersValues()
    {
        // Nothing ever stored: Monday and no rounding.
        auto fresh = computer();
        fresh->fetch();
        QCOMPARE(serverRow(*fresh->signedIn), values(1, 0));

        // What the person before stored on this computer becomes the new person's row.
        auto shared = computer(u"bob@example.com"_s);
        shared->settings.setValue(Values::weekStartDayKey, qint64(0));
        shared->settings.setValue(Values::timeRoundingMinutesKey, qint64(30));
        shared->fetch();
        QCOMPARE(serverRow(*shared->signedIn), values(0, 30));

        // A second computer of that person takes the row over its own values.
        auto laptop = computer(u"bob@example.com"_s);
        laptop->settings.setValue(Values::timeRoundingMinutesKey, qint64(5));
        laptop->fetch();
        QCOMPARE(laptop->stored(), (Values {0, 30}));
        QCOMPARE(serverRow(*laptop->signedIn), values(0, 30));
    }

    void aFetchWhileOneRunsAnswersTheStoredValues()
    {
        auto desk = computer();
        setServerRow(*desk->signedIn, 0, 10);
        desk->settings.setValue(Values::timeRoundingMinutesKey, qint64(5));
        desk->proxy.hold("user_preferences");
        std::optional<RemoteUserPreferences> first;
        auto running
            = [&]() -> QCoro::Task<> { first = co_await desk->sync->fetchPreferences(desk->signedIn); };
        auto task = running();
        QTRY_COMPARE(desk->proxy.heldCount(), 1);
        QVERIFY(desk->sync->isSyncing());
        const RemoteUserPreferences second = desk->fetch();
        QCOMPARE(second.timeRoundingMinutes, 5);
        QCOMPARE(second.updatedAt, QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()));
        QCOMPARE(desk->proxy.heldCount(), 1);
        desk->proxy.release();
        QTRY_VERIFY(first.has_value());
        QVERIFY(!desk->sync->isSyncing());
        QCOMPARE(desk->stored(), (Values {0, 10}));
    }

    void aFailedWriteStaysPendingUntilItIsSent()
    {
        auto desk = computer();
        setServerRow(*desk->signedIn, 1, 0);
        desk->fetch();
        desk->proxy.pause();
        LogCapture log;
        desk->update(1, 15);
        QCOMPARE(desk->stored().timeRoundingMinutes, 15);
        QVERIFY(desk->sync->lastError());
        QCOMPARE(desk->sync->lastError()->kind(), UserPreferencesSyncError::Kind::WriteFailed);
        QVERIFY(
            desk->sync->lastErrorMessage().startsWith(u"Failed to write user preferences to Supabase: "_s));
        QCOMPARE(log.messages()
                     .filter(u"[UserPreferencesSyncService] updatePreferences failed: Failed to write "
                             u"user preferences to Supabase: "_s)
                     .size(),
            1);
        QCOMPARE(serverRow(*desk->signedIn), values(1, 0));

        // A new start, online again: the fetch sends the change instead of taking the old row.
        desk->proxy.resume();
        desk->makeService();
        desk->fetch();
        QCOMPARE(serverRow(*desk->signedIn), values(1, 15));
        QCOMPARE(desk->stored().timeRoundingMinutes, 15);
        QVERIFY(!desk->sync->hasPendingChanges(*desk->signedIn));
        QVERIFY(!desk->sync->lastError());
    }

    // The desk's change is its first one, made offline: with its clock off the server's, it is dated
    // through the offset measured from the answers before it.
    void aChangeOnBothSidesGoesToTheLaterOne_data()
    {
        QTest::addColumn<int>("serverAheadSecs");
        QTest::addColumn<int>("deskChangeOffsetSecs");
        QTest::addColumn<int>("expected");
        QTest::addRow("the desk changed first") << 0 << -120 << 10;
        QTest::addRow("the desk changed last") << 0 << 120 << 30;
        QTest::addRow("the desk behind the server changed last") << 600 << 60 << 30;
        QTest::addRow("the desk ahead of the server changed first") << -600 << -60 << 10;
    }
    void aChangeOnBothSidesGoesToTheLaterOne()
    {
        QFETCH(int, serverAheadSecs);
        QFETCH(int, deskChangeOffsetSecs);
        QFETCH(int, expected);
        // The laptop keeps the server's time; the desk, made after the server's clock moved, does not.
        auto laptop = computer();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        localbackend::ServerClock::setOffsetMs(serverAheadSecs * 1000);
        laptop->clock.setNow(now.addSecs(serverAheadSecs));
        auto desk = computer();
        desk->clock.setNow(now);
        desk->fetch();
        laptop->fetch();
        // The desk changes offline, a while before or after the laptop's change reaches the server.
        desk->proxy.pause();
        desk->clock.setNow(now.addSecs(deskChangeOffsetSecs));
        desk->update(1, 30);
        desk->clock.setNow(now);
        laptop->update(1, 10);
        desk->proxy.resume();
        desk->fetch();
        laptop->fetch();
        QCOMPARE(serverRow(*desk->signedIn), values(1, expected));
        QCOMPARE(desk->stored().timeRoundingMinutes, expected);
        QCOMPARE(laptop->stored().timeRoundingMinutes, expected);
        // The field only one side changed is the other's.
        QCOMPARE(desk->stored().weekStartDay, 1);
    }

    // The desk's change is made offline right after it started again, before any answer measured
    // the server's clock: it is dated on the server's clock once the desk is back, not on its own.
    void aChangeBeforeTheClockIsMeasuredIsDatedOnTheServersClock_data()
    {
        QTest::addColumn<int>("deskAheadSecs");
        QTest::addColumn<int>("deskChangeOffsetSecs");
        QTest::addColumn<int>("expected");
        QTest::addRow("the desk ahead changed first") << 600 << -60 << 10;
        QTest::addRow("the desk behind changed last") << -600 << 60 << 30;
    }
    void aChangeBeforeTheClockIsMeasuredIsDatedOnTheServersClock()
    {
        QFETCH(int, deskAheadSecs);
        QFETCH(int, deskChangeOffsetSecs);
        QFETCH(int, expected);
        auto laptop = computer();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        laptop->clock.setNow(now);
        laptop->fetch();
        auto desk = computer();
        desk->fetch();
        desk->relaunch(u"ann@example.com"_s);
        desk->proxy.pause();
        desk->clock.setNow(now.addSecs(deskAheadSecs + deskChangeOffsetSecs));
        desk->update(1, 30);
        desk->clock.setNow(now.addSecs(deskAheadSecs));
        laptop->update(1, 10);
        desk->proxy.resume();
        desk->fetch();
        laptop->fetch();
        QCOMPARE(serverRow(*desk->signedIn), values(1, expected));
        QCOMPARE(desk->stored().timeRoundingMinutes, expected);
        QCOMPARE(laptop->stored().timeRoundingMinutes, expected);
        QVERIFY(!desk->sync->hasPendingChanges(*desk->signedIn));
    }

    // Both computers change the step while neither reaches the server: the change made later stays
    // everywhere, also when the computer that made the earlier one comes back first.
    void theLaterChangeWinsWhoeverComesBackFirst()
    {
        auto desk = computer();
        auto laptop = computer();
        desk->fetch();
        laptop->fetch();
        desk->proxy.pause();
        laptop->proxy.pause();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        desk->clock.setNow(now.addSecs(-120));
        desk->update(1, 30);
        desk->clock.setNow(now);
        laptop->clock.setNow(now);
        laptop->update(1, 10);
        desk->proxy.resume();
        desk->fetch();
        laptop->proxy.resume();
        laptop->fetch();
        desk->fetch();
        QCOMPARE(serverRow(*desk->signedIn), values(1, 10));
        QCOMPARE(desk->stored().timeRoundingMinutes, 10);
        QCOMPARE(laptop->stored().timeRoundingMinutes, 10);
        QVERIFY(!desk->sync->hasPendingChanges(*desk->signedIn));
        QVERIFY(!laptop->sync->hasPendingChanges(*laptop->signedIn));
    }

    // Each field goes to its own later change: the laptop set the step, the desk set it again later,
    // then the laptop set the week start (the laptop's latest change is later than the desk's); and
    // a change to the value the server holds already is a change made then: the desk set Sunday and
    // wrote it, then Monday offline; the laptop, not yet told, set Sunday after that and is back first.
    void eachFieldKeepsItsOwnLaterChange_data()
    {
        QTest::addColumn<bool>("serverHoldsTheLaptopsValue");
        QTest::addColumn<bool>("laptopBackFirst");
        QTest::addColumn<QJsonObject>("expected");
        QTest::addRow("another field changed later, laptop back first") << false << true << values(0, 10);
        QTest::addRow("another field changed later, desk back first") << false << false << values(0, 10);
        QTest::addRow("to the value the server holds") << true << true << values(0, 0);
        // The laptop set Sunday and then Monday again, after the desk's Sunday reached the server.
        QTest::addRow("back to the agreed value") << true << false << values(1, 0);
    }
    void eachFieldKeepsItsOwnLaterChange()
    {
        QFETCH(bool, serverHoldsTheLaptopsValue);
        QFETCH(bool, laptopBackFirst);
        QFETCH(QJsonObject, expected);
        auto desk = computer();
        auto laptop = computer();
        desk->fetch();
        laptop->fetch();
        QDateTime now = QDateTime::currentDateTimeUtc();
        const auto changeAgo = [&](Computer &on, int secondsAgo, int week, int rounding) {
            on.clock.setNow(now.addSecs(-secondsAgo));
            on.update(week, rounding);
            on.clock.setNow(now);
        };
        if (serverHoldsTheLaptopsValue) {
            desk->update(0, 0);
            QCOMPARE(serverRow(*desk->signedIn), values(0, 0));
            desk->proxy.pause();
            laptop->proxy.pause();
            // Ten minutes pass for everyone; the offline changes are made in them.
            localbackend::ServerClock::setOffsetMs(10 * 60'000);
            now = now.addSecs(600);
            if (laptopBackFirst) {
                changeAgo(*desk, 120, 1, 0);
                changeAgo(*laptop, 60, 0, 0);
            } else {
                changeAgo(*laptop, 120, 0, 0);
                changeAgo(*laptop, 60, 1, 0);
            }
        } else {
            desk->proxy.pause();
            laptop->proxy.pause();
            changeAgo(*laptop, 180, 1, 30);
            changeAgo(*desk, 120, 1, 10);
            changeAgo(*laptop, 60, 0, 30);
        }
        Computer &first = laptopBackFirst ? *laptop : *desk;
        Computer &second = laptopBackFirst ? *desk : *laptop;
        first.proxy.resume();
        first.fetch();
        second.proxy.resume();
        second.fetch();
        first.fetch();
        QCOMPARE(serverRow(*desk->signedIn), expected);
        for (Computer *on : {desk.get(), laptop.get()}) {
            QCOMPARE(on->stored(),
                (Values {expected.value(u"week"_s).toInt(), expected.value(u"rounding"_s).toInt()}));
            QVERIFY(!on->sync->hasPendingChanges(*on->signedIn));
        }
    }

    void aWriteOverAMovedRowMergesItFirst()
    {
        auto desk = computer();
        auto laptop = computer();
        desk->fetch();
        laptop->fetch();
        laptop->update(0, 0);
        // The desk's write meets a row that moved: it keeps the laptop's week start.
        desk->update(1, 15);
        QCOMPARE(serverRow(*desk->signedIn), values(0, 15));
        QCOMPARE(desk->stored(), (Values {0, 15}));
    }

    void aResultForSomeoneWhoSignedOutIsDropped()
    {
        auto desk = computer();
        const QUuid ann = *desk->signedIn;
        setServerRow(ann, 0, 30);
        desk->settings.setValue(Values::timeRoundingMinutesKey, qint64(5));
        desk->proxy.hold("user_preferences");
        bool finished = false;
        auto running = [&]() -> QCoro::Task<> {
            co_await desk->sync->fetchPreferences(ann);
            finished = true;
        };
        auto task = running();
        QTRY_COMPARE(desk->proxy.heldCount(), 1);
        desk->signedIn = QUuid::createUuid();
        desk->proxy.release();
        QTRY_VERIFY(finished);
        QCOMPARE(desk->stored(), (Values {1, 5}));
        QVERIFY(!desk->sync->isSyncing());
        // Nothing was agreed for ann from it either.
        QVERIFY(!UserPreferencesState::load(desk->settings, ann).agreed());
    }

    void aSwitchOfPersonKeepsEachOnesPendingChange()
    {
        auto desk = computer();
        const QUuid ann = *desk->signedIn;
        desk->fetch();
        desk->proxy.pause();
        desk->update(0, 30);
        desk->proxy.resume();
        // Bob signs in: his row replaces the values here; ann's change waits for her.
        const QUuid bob = desk->signIn(u"bob@example.com"_s);
        setServerRow(bob, 1, 10);
        desk->fetch();
        QCOMPARE(desk->stored(), (Values {1, 10}));
        QCOMPARE(serverRow(ann), values(1, 0));
        desk->signIn(u"ann@example.com"_s);
        desk->fetch();
        QCOMPARE(serverRow(ann), values(0, 30));
        QCOMPARE(desk->stored(), (Values {0, 30}));
        QCOMPARE(serverRow(bob), values(1, 10));
    }

    void signedOutNothingIsStoredOrSent()
    {
        auto desk = computer();
        desk->signedIn.reset();
        try {
            desk->fetch();
            QFAIL("a fetch without a person must throw");
        } catch (const UserPreferencesSyncError &error) {
            QCOMPARE(error.kind(), UserPreferencesSyncError::Kind::NotAuthenticated);
            QCOMPARE(error.message(), u"Cannot sync user preferences: no authenticated session."_s);
        }
        QVERIFY(!desk->sync->lastError());
        desk->update(0, 15);
        QVERIFY(!desk->settings.contains(Values::weekStartDayKey));
        QCOMPARE(m_backend->rowCount(u"user_preferences"_s), 0);

        // Signed out of the backend while the program still names the person.
        auto stale = computer();
        awaitBlocking(stale->client->auth().signOut());
        try {
            stale->fetch();
            QFAIL("a fetch without a session must throw");
        } catch (const UserPreferencesSyncError &error) {
            QCOMPARE(error.kind(), UserPreferencesSyncError::Kind::NotAuthenticated);
        }
        QCOMPARE(stale->sync->lastError()->kind(), UserPreferencesSyncError::Kind::NotAuthenticated);
    }

    void aWeekStartChangeSendsTheStoredStepNormalised()
    {
        auto desk = computer();
        desk->fetch();
        desk->settings.setValue(Values::timeRoundingMinutesKey, qint64(12));
        awaitBlocking(desk->sync->updateWeekStartDay(0, desk->signedIn));
        QCOMPARE(serverRow(*desk->signedIn), values(0, 0));
        QCOMPARE(desk->settings.integer(Values::timeRoundingMinutesKey), 0);
        // Values outside the choices are stored and sent as the nearest meaning.
        desk->update(2, 7);
        QCOMPARE(serverRow(*desk->signedIn), values(0, 0));
    }
};

QTEST_GUILESS_MAIN(UserPreferencesSyncTest)
#include "tst_userpreferencessync.moc"
