// The ledger's value rules: item order and identity, display modes, match fields and scores, the
// orders of its lists and the grouping by day.
#include "LedgerFixture.h"

#include "calendar/CalendarMatchIndex.h"
#include "calendar/CalendarOrderings.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/UuidText.h"
#include "tracking/views/ledger/LedgerOrderings.h"
#include "tracking/views/ledger/LedgerSnapshotBuilder.h"
#include "tracking/views/ledger/TrackingDisplayMode.h"

class LedgerValuesTest : public QObject {
    Q_OBJECT

    using ItemShape = QPair<QString, int>; ///< kind ("entry" or "event") and start in minutes from now

private Q_SLOTS:
    void itemsAreOrdered_data()
    {
        QTest::addColumn<QList<ItemShape>>("handedOver");
        QTest::addColumn<QList<int>>("expectedOrder");
        QTest::addRow("upcoming above started, next first")
            << QList<ItemShape> {{u"entry"_s, -60}, {u"event"_s, 30}, {u"event"_s, 10}, {u"event"_s, -10}}
            << QList<int> {2, 1, 3, 0};
        QTest::addRow("event at now is started")
            << QList<ItemShape> {{u"entry"_s, -5}, {u"event"_s, 0}} << QList<int> {1, 0};
        QTest::addRow("same start: proposal first")
            << QList<ItemShape> {{u"entry"_s, -30}, {u"event"_s, -30}} << QList<int> {1, 0};
        QTest::addRow("equal upcoming keep order")
            << QList<ItemShape> {{u"event"_s, 20}, {u"event"_s, 20}} << QList<int> {0, 1};
        QTest::addRow("equal entries keep order")
            << QList<ItemShape> {{u"entry"_s, -20}, {u"entry"_s, -20}} << QList<int> {0, 1};
    }

    void itemsAreOrdered()
    {
        QFETCH(QList<ItemShape>, handedOver);
        QFETCH(QList<int>, expectedOrder);
        LedgerFixture f;
        f.make();
        std::vector<TimeEntry *> entries;
        QList<CalendarEventSnapshot> events;
        QStringList ids;
        for (const ItemShape &shape : handedOver) {
            const QDateTime start = f.now().addSecs(qint64(shape.second) * 60);
            if (shape.first == u"entry") {
                entries.push_back(f.entry({.start = start, .seconds = 60}));
                ids.append(u"entry-"_s + UuidText::upper(entries.back()->id()));
            } else {
                events.append(LedgerFixture::event(u"ev%1"_s.arg(ids.size()), u"Sync"_s, start));
                ids.append(u"calendar-"_s + events.back().id);
            }
        }
        // Entries are handed over first, then proposals: keep that for the stability cases.
        QStringList handedIds;
        for (TimeEntry *e : entries)
            handedIds.append(u"entry-"_s + UuidText::upper(e->id()));
        for (const CalendarEventSnapshot &e : events)
            handedIds.append(u"calendar-"_s + e.id);
        QStringList got;
        for (const TrackingLedgerItem &item :
            LedgerSnapshotBuilder::makeCombinedLedgerItems(entries, events, f.now()))
            got.append(item.id());
        QStringList expected;
        for (int index : expectedOrder)
            expected.append(ids.at(index));
        QCOMPARE(got, expected);
    }

    void itemIdentityKeepsKindsApart()
    {
        LedgerFixture f;
        f.make();
        TimeEntry *entry = f.entry({.start = f.at(9)});
        const QString uuidText = UuidText::upper(entry->id());
        const TrackingLedgerItem proposal
            = TrackingLedgerItem::calendarProposal(LedgerFixture::event(uuidText, u"Sync"_s, f.at(9)));
        QCOMPARE(TrackingLedgerItem::entry(entry).id(), u"entry-"_s + uuidText);
        QCOMPARE(proposal.id(), u"calendar-"_s + uuidText);
    }

    void displayModeAcceptsExactRawValues()
    {
        QCOMPARE(trackingDisplayModeFromRaw(u"ledger"_s), std::optional(TrackingDisplayMode::Ledger));
        QCOMPARE(trackingDisplayModeFromRaw(u"edit"_s), std::optional(TrackingDisplayMode::Edit));
        QCOMPARE(trackingDisplayModeFromRaw(u"Ledger"_s), std::nullopt);
        QCOMPARE(rawValue(TrackingDisplayMode::Edit), u"edit"_s);
    }

    void matchScores_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("meeting");
        QTest::addColumn<int>("score");
        QTest::addRow("whole value") << u"Harbor"_s << 6 << u"harbor quarterly sync"_s << 6;
        QTest::addRow("inside a longer word") << u"Harbor"_s << 6 << u"harborline standup"_s << 6;
        QTest::addRow("one token of two") << u"Design Review"_s << 8 << u"review of the roadmap"_s << 1;
        QTest::addRow("whole value, tokens not added")
            << u"Design Review"_s << 8 << u"design review prep"_s << 8;
        QTest::addRow("short value, no tokens") << u"UX"_s << 4 << u"luxury review"_s << 4;
        QTest::addRow("short value missing") << u"UX"_s << 4 << u"design review"_s << 0;
        QTest::addRow("accents and case folded") << u"Élan Studio"_s << 5 << u"elan studio weekly"_s << 5;
        QTest::addRow("slash kept in value") << u"A/B test"_s << 5 << u"a b test"_s << 1;
        QTest::addRow("repeated token counts twice") << u"sync sync"_s << 3 << u"daily sync"_s << 2;
        // Each token is a place in the folded text: after a character of two code units and after
        // letters folding changed, it must still be the word itself.
        QTest::addRow("tokens after a wide character and a folded one")
            << u"🍵 Straße Café Ceremony"_s << 9 << u"tea ceremony at the cafe"_s << 2;
    }

    void matchScores()
    {
        QFETCH(QString, field);
        QFETCH(int, weight);
        QFETCH(QString, meeting);
        QFETCH(int, score);
        const QUuid id = QUuid::createUuid();
        const CalendarMatchIndex index = buildCalendarMatchIndex({{id, {{field, weight}}}});
        QCOMPARE(index.score(id, CalendarMatching::normalize(meeting)), score);
    }

    // Texts are held once for every source that names them: each source still scores its own fields
    // with its own weights.
    void matchScoresOfSourcesSharingTexts()
    {
        const QUuid first = QUuid::createUuid();
        const QUuid second = QUuid::createUuid();
        const QUuid third = QUuid::createUuid();
        const QUuid empty = QUuid::createUuid();
        const CalendarMatchIndex index = buildCalendarMatchIndex({
            {first, {{u"Harbor"_s, 6}, {u"Design Review"_s, 8}}},
            {empty, {}},
            {second, {{u"Design Review"_s, 3}, {u"Harbor"_s, 5}, {u"Quarterly Planning"_s, 2}}},
            {third, {{u"Élan"_s, 4}}},
        });
        const QString whole = CalendarMatching::normalize(u"Design review with Harbor"_s);
        QCOMPARE(index.score(first, whole), 14);
        QCOMPARE(index.score(second, whole), 8);
        QCOMPARE(index.score(third, whole), 0);
        QCOMPARE(index.score(empty, whole), 0);
        const QString words = CalendarMatching::normalize(u"Planning the review, élan"_s);
        QCOMPARE(index.score(first, words), 1);
        QCOMPARE(index.score(second, words), 2);
        QCOMPARE(index.score(third, words), 4);
        QCOMPARE(index.score(QUuid::createUuid(), words), 0);
    }

    void matchFieldsNormaliseAndTokenise()
    {
        QCOMPARE(CalendarMatching::normalize(u"Café Déjà-Vu"_s), u"cafe deja-vu"_s);
        QCOMPARE(CalendarMatching::tokens(u"cafe deja-vu q3 planning"_s),
            (QStringList {u"cafe"_s, u"deja"_s, u"planning"_s}));
        QVERIFY(buildCalendarMatchIndex({}).isEmpty());
        QCOMPARE(buildCalendarMatchIndex({}).score(QUuid::createUuid(), u"anything"_s), 0);
    }

    // Most recent first; equal times keep the order handed over, whatever zone each was read in, and
    // tasks without a valid time go last.
    void tasksSortByLastUseKeepingTies()
    {
        LedgerFixture f;
        f.make();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto task = [&f](const QString &name, const std::optional<QDateTime> &used) {
            TaskItem *made = f.context().insert(TaskItem::make({.name = name, .lastUsedAt = used}));
            if (!used)
                made->setLastUsedAt(QDateTime());
            return made;
        };
        TaskItem *hourAgo = task(u"Hour ago"_s, now.addSecs(-3600));
        TaskItem *never = task(u"Never"_s, std::nullopt);
        TaskItem *recent = task(u"Recent"_s, now.addSecs(-60));
        TaskItem *hourAgoLocal = task(u"Hour ago, local time"_s, now.addSecs(-3600).toLocalTime());
        TaskItem *neverEither = task(u"Never either"_s, std::nullopt);
        std::vector<TaskItem *> tasks {hourAgo, never, recent, hourAgoLocal, neverEither};
        CalendarOrderings::sortTasksByLastUsed(tasks);
        QCOMPARE(tasks, (std::vector<TaskItem *> {recent, hourAgo, hourAgoLocal, never, neverEither}));
    }

    void projectsSortByLabelIgnoringCase()
    {
        LedgerFixture f;
        f.make();
        ModelContext &context = f.context();
        Client *north = context.insert(Client::make({.name = u"North"_s}));
        Client *lowerNorth = context.insert(Client::make({.name = u"north"_s}));
        Client *unnamed = context.insert(Client::make({.name = QString()}));
        Project *site = context.insert(Project::make({.name = u"Site"_s}));
        Project *northSite = context.insert(Project::make({.name = u"Site"_s, .client = north}));
        Project *lowerNorthSite = context.insert(Project::make({.name = u"site"_s, .client = lowerNorth}));
        Project *anonymous = context.insert(Project::make({.name = u"Alpha"_s, .client = unnamed}));
        QCOMPARE(CalendarOrderings::projectLabel(*site), u"Site"_s);
        QCOMPARE(CalendarOrderings::projectLabel(*anonymous), u" / Alpha"_s);

        std::vector<Project *> projects {site, lowerNorthSite, northSite, anonymous};
        CalendarOrderings::sortProjectsByLabel(projects);
        QCOMPARE(projects, (std::vector<Project *> {anonymous, lowerNorthSite, northSite, site}));
    }

    void removingAnEntryKeepsTheOthersInOrder()
    {
        LedgerFixture f;
        f.make();
        TimeEntry *a = f.entry({.start = f.at(11)});
        TimeEntry *b = f.entry({.start = f.at(10)});
        TimeEntry *c = f.entry({.start = f.at(9)});
        std::vector<TimeEntry *> list {a, b, b, c};
        LedgerOrderings::removeEntry(list, b->id());
        QCOMPARE(list, (std::vector<TimeEntry *> {a, c}));
        LedgerOrderings::removeEntry(list, QUuid::createUuid());
        QCOMPARE(list, (std::vector<TimeEntry *> {a, c}));
    }

    void entriesGroupUnderTheDayTheyStarted()
    {
        LedgerFixture f;
        f.make();
        f.entry({.start = f.at(23, 30, -1), .seconds = 7200}); // runs past midnight
        f.entry({.start = f.at(0, 30)});
        f.entry({.start = f.at(9)});
        f.model->reloadDisplayedEntries();
        auto runsOn = [&f](QDate date) {
            for (const TaskRunDaySummary &summary : f.model->snapshot().daySummaries) {
                if (summary.day == date.startOfDay(f.zone))
                    return summary.runCount;
            }
            return -1;
        };
        QCOMPARE(runsOn(QDate(2026, 3, 3)), 1); // the run past midnight stays on its start day
        QCOMPARE(runsOn(QDate(2026, 3, 4)), 2);
    }
};

QTEST_MAIN(LedgerValuesTest)
#include "tst_ledgervalues.moc"
