#include "calendar/CalendarService.h"
#include "platform/calendar/InMemoryEventStore.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Status = CalendarAuthorizationStatus;

Q_DECLARE_METATYPE(CalendarAuthorizationStatus)

namespace {
const QTimeZone berlin("Europe/Berlin");

EventStoreCalendar storeCalendar(
    const QString &id, const QString &title = {}, const QString &account = u"Home"_s)
{
    return {id, title.isEmpty() ? id : title, account, std::nullopt, true, false};
}

EventStoreEvent storeEvent(
    const QString &id, const QString &calendarId, const QDateTime &start, int minutes = 30)
{
    EventStoreEvent event;
    event.eventIdentifier = id;
    event.calendarItemIdentifier = id;
    event.calendarId = calendarId;
    event.title = id;
    event.start = start;
    event.end = start.addSecs(minutes * 60);
    return event;
}

template <typename Item> QStringList ids(const QList<Item> &items)
{
    QStringList list;
    for (const Item &item : items)
        list.append(item.id);
    return list;
}
} // namespace

class TestCalendarService : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ManualClock> m_clock;
    // Stores live here, not in their services, so a test can answer a load after its service is gone.
    std::unique_ptr<QObject> m_stores;

    InMemoryEventStore *newStore(Status status = Status::FullAccess)
    {
        auto *store = new InMemoryEventStore(m_stores.get());
        store->setAuthorizationStatus(status);
        store->setCalendars({storeCalendar(u"a"_s), storeCalendar(u"b"_s), storeCalendar(u"c"_s)});
        store->setEvents(eventInEachCalendar());
        return store;
    }
    static QList<EventStoreEvent> eventInEachCalendar()
    {
        const QDateTime nine(QDate(2026, 12, 16), QTime(9, 0), berlin);
        return {storeEvent(u"in-a"_s, u"a"_s, nine), storeEvent(u"in-b"_s, u"b"_s, nine.addSecs(3600)),
            storeEvent(u"in-c"_s, u"c"_s, nine.addSecs(7200))};
    }
    std::unique_ptr<CalendarService> newService(InMemoryEventStore *store)
    {
        return std::make_unique<CalendarService>(store, m_settings.get(), m_clock.get(), berlin);
    }
    QStringList storedSelection() const
    {
        return m_settings->textList(CalendarService::selectedCalendarIdsKey)
            .value_or(QStringList {u"<none>"_s});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_settings.reset();
        QFile::remove(m_dir.filePath(u"settings.ini"_s));
        m_settings = std::make_unique<Settings>(m_dir.filePath(u"settings.ini"_s));
        m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 12, 16), QTime(10, 0), berlin).toUTC());
        m_stores = std::make_unique<QObject>();
    }
    void cleanup() { m_stores.reset(); }

    void construction_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<std::optional<bool>>("storedGrant");
        QTest::addRow("not determined") << Status::NotDetermined << false << std::optional<bool>();
        QTest::addRow("restricted") << Status::Restricted << false << std::optional(false);
        QTest::addRow("denied") << Status::Denied << false << std::optional(false);
        QTest::addRow("full access") << Status::FullAccess << true << std::optional(true);
        QTest::addRow("write only") << Status::WriteOnly << false << std::optional<bool>();
        QTest::addRow("unknown status") << Status(7) << false << std::optional<bool>();
    }
    void construction()
    {
        QFETCH(Status, status);
        QFETCH(bool, loads);
        QFETCH(std::optional<bool>, storedGrant);
        InMemoryEventStore *store = newStore(status);
        const auto service = newService(store);
        QCOMPARE(service->authorizationStatus(), status);
        QCOMPARE(service->hasCalendarAccess(), loads);
        QCOMPARE(m_settings->boolean(CalendarService::calendarAccessGrantedKey), storedGrant);
        // With access the list is asked for twice: by construction, and by the event load
        // because the list is still empty. Only the second answer counts.
        QCOMPARE(store->pendingCalendarLoads(), loads ? 2 : 0);
        QCOMPARE(store->pendingEventLoads(), loads ? 1 : 0);
        if (!loads)
            return;
        store->completeCalendarLoad(1);
        QCOMPARE(service->calendars().size(), 3);
        service->setCalendars({});
        store->completeCalendarLoad(0);
        QVERIFY(service->calendars().isEmpty());
        store->completeEventLoad();
        QCOMPARE(ids(service->events()), (QStringList {u"in-a"_s, u"in-b"_s, u"in-c"_s}));
    }

    void storeMadeOnFirstUse()
    {
        int made = 0;
        QPointer<InMemoryEventStore> store;
        auto service = std::make_unique<CalendarService>(
            [&]() -> EventStore * {
                ++made;
                store = newStore();
                store->setParent(nullptr);
                return store;
            },
            m_settings.get(), m_clock.get(), berlin);
        // Reading the service or another instance's choice asks no store.
        QCOMPARE(service->authorizationStatus(), Status::NotDetermined);
        QVERIFY(service->events().isEmpty());
        m_settings->setValue(CalendarService::selectedCalendarIdsKey, QStringList {u"a"_s});
        QCOMPARE(made, 0);

        // The first refresh makes it, and every later use reuses it.
        service->refreshAuthorizationStatus();
        QCOMPARE(made, 1);
        QCOMPARE(service->authorizationStatus(), Status::FullAccess);
        service->reloadAll();
        service->reloadTodayEvents();
        store->completeAllLoads();
        QCOMPARE(made, 1);
        QCOMPARE(ids(service->events()), QStringList {u"in-a"_s});

        service.reset();
        QVERIFY(!store); // owned by its service
    }

    void accessRequest_data()
    {
        QTest::addColumn<Status>("before");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<Status>("after");
        QTest::addColumn<Status>("expectedStatus");
        QTest::addColumn<bool>("expectedGrant");
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<QString>("expectedMessage");
        QTest::addRow("granted, store still undecided")
            << Status::NotDetermined << true << std::optional<QString>() << Status::NotDetermined
            << Status::FullAccess << true << true << QString();
        QTest::addRow("not granted") << Status::NotDetermined << false << std::optional<QString>()
                                     << Status::Denied << Status::Denied << false << false
                                     << CalendarService::accessNotGrantedMessage;
        QTest::addRow("not granted, but store has full access")
            << Status::NotDetermined << false << std::optional<QString>() << Status::FullAccess
            << Status::FullAccess << false << true << QString();
        QTest::addRow("request failed")
            << Status::NotDetermined << false << std::optional(u"Folder is gone"_s) << Status::NotDetermined
            << Status::NotDetermined << false << false << u"Folder is gone"_s;
    }
    void accessRequest()
    {
        QFETCH(Status, before);
        QFETCH(bool, granted);
        QFETCH(std::optional<QString>, error);
        QFETCH(Status, after);
        QFETCH(Status, expectedStatus);
        QFETCH(bool, expectedGrant);
        QFETCH(bool, reloads);
        QFETCH(QString, expectedMessage);
        InMemoryEventStore *store = newStore(before);
        const auto service = newService(store);
        service->setCalendars({{u"stale"_s, u"Stale"_s, u"Home"_s, u"#000000"_s}});

        service->requestAccess();
        QVERIFY(service->isRequestingAccess());
        service->requestAccess(); // a second request while one runs does nothing
        QCOMPARE(store->pendingAccessRequests(), 1);
        store->setAuthorizationStatus(Status::Denied);
        service->refreshAuthorizationStatus(); // nor does a refresh
        QCOMPARE(service->authorizationStatus(), before);

        if (error)
            QTest::ignoreMessage(
                QtInfoMsg, qPrintable(u"[CalendarService] Access request failed: "_s + *error));
        store->completeAccessRequest({granted, error}, after);
        QVERIFY(!service->isRequestingAccess());
        QCOMPARE(service->authorizationStatus(), expectedStatus);
        QCOMPARE(service->optimisticAccessGrant(), expectedGrant);
        QCOMPARE(service->errorMessage().value_or(QString()), expectedMessage);
        QCOMPARE(store->pendingCalendarLoads() > 0, reloads);
        QCOMPARE(store->pendingEventLoads(), reloads ? 1 : 0);
        if (!reloads)
            QVERIFY(service->calendars().isEmpty());
        if (granted)
            QCOMPARE(m_settings->boolean(CalendarService::calendarAccessGrantedKey), std::optional(true));
    }

    void optimisticGrantAcrossRefreshes_data()
    {
        QTest::addColumn<Status>("reported");
        QTest::addColumn<bool>("keepsAccess");
        QTest::addRow("not determined") << Status::NotDetermined << true;
        QTest::addRow("write only") << Status::WriteOnly << true;
        QTest::addRow("denied") << Status::Denied << false;
        QTest::addRow("restricted") << Status::Restricted << false;
        QTest::addRow("unknown") << Status(9) << false;
    }
    void optimisticGrantAcrossRefreshes()
    {
        QFETCH(Status, reported);
        QFETCH(bool, keepsAccess);
        InMemoryEventStore *store = newStore(Status::NotDetermined);
        const auto service = newService(store);
        service->requestAccess();
        store->completeAccessRequest({true, std::nullopt}, Status::NotDetermined);
        store->completeAllLoads();
        QCOMPARE(service->events().size(), 3);

        store->setAuthorizationStatus(reported);
        service->refreshAuthorizationStatus();
        QCOMPARE(service->hasCalendarAccess(), keepsAccess);
        QCOMPARE(service->authorizationStatus(), keepsAccess ? Status::FullAccess : reported);
        service->reloadTodayEvents();
        store->completeAllLoads();
        QCOMPARE(service->events().size(), keepsAccess ? 3 : 0);
    }

    void oneReadAtATime()
    {
        InMemoryEventStore *store = newStore();
        const auto service = newService(store);
        store->completeAllLoads();
        QSignalSpy eventsChanged(service.get(), &CalendarService::eventsChanged);
        QSignalSpy calendarsChanged(service.get(), &CalendarService::calendarsChanged);
        const QStringList all {u"in-a"_s, u"in-b"_s, u"in-c"_s};

        // Asked for while a read runs: read once, after it; the answer before stands meanwhile.
        service->reloadTodayEvents(); // answers with all three
        store->setEvents({});
        service->reloadTodayEvents();
        service->reloadTodayEvents();
        QCOMPARE(store->pendingEventLoads(), 1);
        store->completeEventLoad();
        QCOMPARE(ids(service->events()), all);
        QCOMPARE(store->pendingEventLoads(), 1);
        store->completeEventLoad(); // answers with none
        QVERIFY(service->events().isEmpty());
        QCOMPARE(store->pendingEventLoads(), 0);
        QCOMPARE(eventsChanged.count(), 1);

        // Other calendars chosen meanwhile: the older answer is dropped.
        store->setEvents(eventInEachCalendar());
        service->reloadTodayEvents();
        service->setSelectedCalendarIds({u"a"_s});
        QCOMPARE(store->pendingEventLoads(), 1);
        store->completeEventLoad();
        QVERIFY(service->events().isEmpty());
        QCOMPARE(store->eventRequests().last().calendarIds, QSet<QString> {u"a"_s});
        store->completeEventLoad();
        QCOMPARE(ids(service->events()), QStringList {u"in-a"_s});
        QCOMPARE(eventsChanged.count(), 2);

        // The same answer again changes nothing.
        service->reloadAll();
        store->completeAllLoads();
        QCOMPARE(eventsChanged.count(), 2);
        QCOMPARE(calendarsChanged.count(), 0);
    }

    void todayIsACalendarDay_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addRow("ordinary day") << QDateTime(QDate(2026, 12, 16), QTime(23, 59), berlin)
                                      << QDateTime::fromString(u"2026-12-15T23:00:00Z"_s, Qt::ISODate)
                                      << QDateTime::fromString(u"2026-12-16T23:00:00Z"_s, Qt::ISODate);
        QTest::addRow("23 hours") << QDateTime(QDate(2026, 3, 29), QTime(12, 0), berlin)
                                  << QDateTime::fromString(u"2026-03-28T23:00:00Z"_s, Qt::ISODate)
                                  << QDateTime::fromString(u"2026-03-29T22:00:00Z"_s, Qt::ISODate);
        QTest::addRow("25 hours") << QDateTime(QDate(2026, 10, 25), QTime(0, 30), berlin)
                                  << QDateTime::fromString(u"2026-10-24T22:00:00Z"_s, Qt::ISODate)
                                  << QDateTime::fromString(u"2026-10-25T23:00:00Z"_s, Qt::ISODate);
    }
    void todayIsACalendarDay()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        m_clock->setNow(now.toUTC());
        InMemoryEventStore *store = newStore();
        const auto service = newService(store);
        const auto request = store->eventRequests().last();
        QCOMPARE(request.start.toUTC(), start);
        QCOMPARE(request.end.toUTC(), end);
    }

    void selectionIsPrunedByTheCalendarList_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("expectedStored");
        QTest::addColumn<QString>("expectedMessage");
        QTest::addRow("some gone") << QStringList {u"a"_s, u"x"_s} << QStringList {u"a"_s, u"b"_s}
                                   << QStringList {u"a"_s} << QString();
        QTest::addRow("all gone") << QStringList {u"x"_s} << QStringList {u"a"_s} << QStringList {}
                                  << QString();
        QTest::addRow("none gone") << QStringList {u"a"_s, u"b"_s} << QStringList {u"a"_s, u"b"_s}
                                   << QStringList {u"a"_s, u"b"_s} << QString();
        // One empty read, as while an account syncs, keeps the choice.
        QTest::addRow("empty list") << QStringList {u"a"_s} << QStringList {} << QStringList {u"a"_s}
                                    << u"No calendars were found."_s;
    }
    void selectionIsPrunedByTheCalendarList()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, expectedStored);
        QFETCH(QString, expectedMessage);
        m_settings->setValue(CalendarService::selectedCalendarIdsKey, stored);
        InMemoryEventStore *store = newStore();
        QList<EventStoreCalendar> calendars;
        for (const QString &id : listed)
            calendars.append(storeCalendar(id));
        store->setCalendars(calendars);
        const auto service = newService(store);
        store->completeAllLoads();
        QCOMPARE(storedSelection(), expectedStored);
        QCOMPARE(
            service->selectedCalendarIdsValue(), QSet<QString>(expectedStored.begin(), expectedStored.end()));
        QCOMPARE(service->errorMessage().value_or(QString()), expectedMessage);
    }

    void noCalendarsMessageClearsAlone()
    {
        InMemoryEventStore *store = newStore();
        store->setCalendars({});
        const auto service = newService(store);
        store->completeAllLoads();
        QCOMPARE(service->errorMessage(), std::optional(u"No calendars were found."_s));

        store->setCalendars({storeCalendar(u"a"_s)});
        service->reloadCalendars();
        store->completeAllLoads();
        QCOMPARE(service->errorMessage(), std::nullopt);

        // A refused request's message outlives a later calendar list.
        store->setAuthorizationStatus(Status::NotDetermined);
        service->requestAccess();
        store->completeAccessRequest({false, std::nullopt}, Status::NotDetermined);
        store->setAuthorizationStatus(Status::FullAccess);
        service->reloadCalendars();
        store->completeAllLoads();
        QCOMPARE(service->errorMessage(), std::optional(CalendarService::accessNotGrantedMessage));
    }

    void chosenCalendarsOnly()
    {
        InMemoryEventStore *store = newStore();
        const auto service = newService(store);
        store->completeAllLoads();
        QSignalSpy summaryChanged(service.get(), &CalendarService::selectionSummaryChanged);

        service->setCalendarSelected(u"b"_s, true);
        service->setCalendarSelected(u"c"_s, true);
        store->completeAllLoads();
        QCOMPARE(ids(service->events()), (QStringList {u"in-b"_s, u"in-c"_s}));
        QCOMPARE(storedSelection(), (QStringList {u"b"_s, u"c"_s}));
        QCOMPARE(service->selectionSummary(), u"2 calendars"_s);
        QCOMPARE(summaryChanged.count(), 2);

        service->selectAllCalendars();
        store->completeAllLoads();
        QCOMPARE(service->events().size(), 3);
        QCOMPARE(service->selectionSummary(), u"All calendars"_s);
    }

    void selectionSummary_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("summary");
        QTest::addRow("nothing chosen") << QStringList {} << QStringList {u"a"_s} << u"All calendars"_s;
        QTest::addRow("one listed") << QStringList {u"a"_s} << QStringList {u"a"_s, u"b"_s}
                                    << u"1 calendar"_s;
        QTest::addRow("three chosen, two listed")
            << QStringList {u"a"_s, u"b"_s, u"x"_s} << QStringList {u"a"_s, u"b"_s} << u"2 calendars"_s;
        QTest::addRow("list not loaded")
            << QStringList {u"a"_s, u"b"_s} << QStringList {} << u"0 calendars"_s;
    }
    void selectionSummary()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, listed);
        QFETCH(QString, summary);
        m_settings->setValue(CalendarService::selectedCalendarIdsKey, selected);
        const auto service = newService(newStore(Status::Denied));
        QList<CalendarSourceOption> calendars;
        for (const QString &id : listed)
            calendars.append({id, id, u"Home"_s, u"#3B82F6"_s});
        service->setCalendars(calendars);
        QCOMPARE(service->selectionSummary(), summary);
    }

    void instancesShareTheChoice()
    {
        InMemoryEventStore *ledgerStore = newStore();
        InMemoryEventStore *tabStore = newStore();
        const auto ledger = newService(ledgerStore);
        const auto tab = newService(tabStore);
        ledgerStore->completeAllLoads();
        tabStore->completeAllLoads();

        tab->setCalendarSelected(u"a"_s, true);
        QCOMPARE(ledger->selectedCalendarIdsValue(), QSet<QString> {u"a"_s});
        QCOMPARE(ledgerStore->eventRequests().last().calendarIds, QSet<QString> {u"a"_s});
        ledgerStore->completeAllLoads();
        QCOMPARE(ids(ledger->events()), QStringList {u"in-a"_s});

        // A list the ledger asked for before the newer choice prunes that choice, not its own older one.
        ledger->reloadCalendars();
        tab->setSelectedCalendarIds({u"b"_s, u"c"_s});
        ledgerStore->completeAllLoads();
        QCOMPARE(storedSelection(), (QStringList {u"b"_s, u"c"_s}));
        QCOMPARE(ids(ledger->events()), (QStringList {u"in-b"_s, u"in-c"_s}));
    }

    void lateResultsAreDropped()
    {
        m_settings->setValue(CalendarService::selectedCalendarIdsKey, QStringList {u"a"_s, u"x"_s});
        InMemoryEventStore *store = newStore();
        auto service = newService(store);
        service->requestAccess();
        QVERIFY(store->pendingCalendarLoads() > 0);
        m_settings->setValue(CalendarService::calendarAccessGrantedKey, false);
        service.reset(); // the settings tab closed

        store->completeAccessRequest({true, std::nullopt}, Status::FullAccess);
        store->completeAllLoads();
        QCOMPARE(storedSelection(), (QStringList {u"a"_s, u"x"_s}));
        QCOMPARE(m_settings->boolean(CalendarService::calendarAccessGrantedKey), std::optional(false));
    }
};

QTEST_GUILESS_MAIN(TestCalendarService)
#include "tst_calendarservice.moc"
