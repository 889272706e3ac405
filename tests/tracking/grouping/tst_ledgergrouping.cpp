// Entries gathered into calendar days of a time zone, the work-day test of the day cards, and
// the filter that drops entries deleted from the store before a list is read.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "tracking/grouping/EntryModelFilter.h"
#include "tracking/grouping/LedgerGrouping.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// An entry type of its own, to show any type with a start groups.
struct Stamp {
    QString label;
    QDateTime at;
    QDateTime startedAt() const { return at; }
};

QDateTime utc(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate).toUTC();
}

} // namespace

class LedgerGroupingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupByDay_data()
    {
        QTest::addColumn<QString>("zone");
        // "label@instant", in input order.
        QTest::addColumn<QStringList>("entries");
        // "day:label,label", newest day first.
        QTest::addColumn<QStringList>("groups");

        QTest::addRow("no entries") << u"UTC"_s << QStringList {} << QStringList {};
        QTest::addRow("two days, given out of order")
            << u"UTC"_s
            << QStringList {u"nine@2026-03-05T09:00:00Z"_s, u"eight@2026-03-04T08:00:00Z"_s,
                   u"five@2026-03-05T17:00:00Z"_s}
            << QStringList {u"2026-03-05:five,nine"_s, u"2026-03-04:eight"_s};
        QTest::addRow("equal starts keep input order")
            << u"UTC"_s << QStringList {u"x@2026-03-05T10:00:00Z"_s, u"y@2026-03-05T10:00:00Z"_s}
            << QStringList {u"2026-03-05:x,y"_s};
        QTest::addRow("a start at 23:59 stays on its day")
            << u"UTC"_s << QStringList {u"late@2026-03-04T23:59:00Z"_s, u"early@2026-03-05T00:00:00Z"_s}
            << QStringList {u"2026-03-05:early"_s, u"2026-03-04:late"_s};
        QTest::addRow("UTC splits at its midnight")
            << u"UTC"_s << QStringList {u"a@2026-03-04T23:30:00Z"_s, u"b@2026-03-05T00:30:00Z"_s}
            << QStringList {u"2026-03-05:b"_s, u"2026-03-04:a"_s};
        QTest::addRow("Berlin puts both on the next day")
            << u"Europe/Berlin"_s << QStringList {u"a@2026-03-04T23:30:00Z"_s, u"b@2026-03-05T00:30:00Z"_s}
            << QStringList {u"2026-03-05:b,a"_s};
        QTest::addRow("New York puts both on the day before")
            << u"America/New_York"_s << QStringList {u"a@2026-03-04T23:30:00Z"_s, u"b@2026-03-05T00:30:00Z"_s}
            << QStringList {u"2026-03-04:b,a"_s};
        QTest::addRow("a 23-hour day when the clocks go forward")
            << u"Europe/Berlin"_s
            << QStringList {u"first@2026-03-28T23:30:00Z"_s, u"last@2026-03-29T21:30:00Z"_s,
                   u"next@2026-03-29T22:30:00Z"_s, u"before@2026-03-28T22:30:00Z"_s}
            << QStringList {u"2026-03-30:next"_s, u"2026-03-29:last,first"_s, u"2026-03-28:before"_s};
    }

    void groupByDay()
    {
        QFETCH(QString, zone);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, groups);
        const QTimeZone timeZone(zone.toUtf8());
        QVERIFY(timeZone.isValid());
        std::vector<Stamp> stamps;
        for (const QString &entry : entries) {
            const QStringList parts = entry.split(u'@');
            stamps.push_back({parts[0], utc(parts[1])});
        }

        QStringList got;
        for (const auto &group : LedgerGrouping::groupByDay(stamps, timeZone)) {
            const QDateTime local = group.day.toTimeZone(timeZone);
            QCOMPARE(local.time(), QTime(0, 0));
            QStringList labels;
            for (const Stamp &stamp : group.entries)
                labels.append(stamp.label);
            got.append(local.date().toString(Qt::ISODate) + u':' + labels.join(u','));
        }
        QCOMPARE(got, groups);
    }

    void timeEntriesGroupByTheirStart()
    {
        auto container = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
        ModelContext &context = container->mainContext();
        std::vector<TimeEntry *> entries;
        for (const QString &iso : {u"2026-03-04T23:59:00Z"_s, u"2026-03-05T08:00:00Z"_s}) {
            TimeEntry::Values values;
            values.startedAt = utc(iso);
            values.endedAt = values.startedAt.addSecs(7200); // past midnight: only the start counts
            entries.push_back(context.insert(TimeEntry::make(values)));
        }
        const auto groups = LedgerGrouping::groupByDay(entries, QTimeZone::utc());
        QCOMPARE(groups.size(), size_t(2));
        QCOMPARE(groups[0].entries, std::vector<TimeEntry *> {entries[1]});
        QCOMPARE(groups[1].entries, std::vector<TimeEntry *> {entries[0]});
    }

    void isWorkday_data()
    {
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("workDays");
        QTest::addColumn<bool>("workday");

        // 2026-03-01 is a Sunday, 2026-03-07 a Saturday.
        QTest::addRow("default, Sunday")
            << u"2026-03-01T12:00:00Z"_s << u"UTC"_s << u"1,1,1,1,1,1,1"_s << true;
        QTest::addRow("weekend free, Saturday")
            << u"2026-03-07T12:00:00Z"_s << u"UTC"_s << u"0,1,1,1,1,1,0"_s << false;
        QTest::addRow("weekend free, Sunday")
            << u"2026-03-01T12:00:00Z"_s << u"UTC"_s << u"0,1,1,1,1,1,0"_s << false;
        QTest::addRow("weekend free, Monday")
            << u"2026-03-02T12:00:00Z"_s << u"UTC"_s << u"0,1,1,1,1,1,0"_s << true;
        QTest::addRow("empty text") << u"2026-03-07T12:00:00Z"_s << u"UTC"_s << QString() << true;
        QTest::addRow("too few pieces") << u"2026-03-07T12:00:00Z"_s << u"UTC"_s << u"0,0"_s << true;
        QTest::addRow("blank before 1") << u"2026-03-01T12:00:00Z"_s << u"UTC"_s << u" 1,1"_s << false;
        QTest::addRow("a word") << u"2026-03-01T12:00:00Z"_s << u"UTC"_s << u"yes,1"_s << false;
        QTest::addRow("empty pieces dropped: 1,,0")
            << u"2026-03-02T12:00:00Z"_s << u"UTC"_s << u"1,,0"_s << false;
        QTest::addRow("Sunday night in UTC")
            << u"2026-03-01T23:30:00Z"_s << u"UTC"_s << u"0,1,1,1,1,1,0"_s << false;
        QTest::addRow("is Monday in Berlin")
            << u"2026-03-01T23:30:00Z"_s << u"Europe/Berlin"_s << u"0,1,1,1,1,1,0"_s << true;
    }

    void isWorkday()
    {
        QFETCH(QString, instant);
        QFETCH(QString, zone);
        QFETCH(QString, workDays);
        QFETCH(bool, workday);
        QCOMPARE(LedgerGrouping::isWorkday(utc(instant), workDays, QTimeZone(zone.toUtf8())), workday);
    }

    void filterKeepsStoredEntriesInOrder()
    {
        auto container = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
        ModelContext &context = container->mainContext();
        const auto add = [&context] {
            TimeEntry::Values values;
            values.startedAt = utc(u"2026-03-04T09:00:00Z"_s);
            return context.insert(TimeEntry::make(values));
        };
        TimeEntry *a = add();
        TimeEntry *b = add();
        TimeEntry *c = add();
        context.save(u"test"_s);

        const QSet<QUuid> stored = storedTimeEntryIDs(context);
        QCOMPARE(filterByModelIDs(std::vector<TimeEntry *> {c, a, b, c}, stored),
            (std::vector<TimeEntry *> {c, a, b, c}));
        QVERIFY(filterByModelIDs(std::vector<TimeEntry *> {c, a}, {}).empty());
        QVERIFY(filterByModelIDs(std::vector<TimeEntry *> {}, stored).empty());

        // A list taken before a delete: a fresh fetch no longer has the entry, and a handle to it
        // drops out without the freed object being read.
        const std::vector<ModelRef<TimeEntry>> held {
            ModelRef<TimeEntry>(c), ModelRef<TimeEntry>(a), ModelRef<TimeEntry>(b)};
        context.remove(a);
        context.save(u"delete"_s);
        QCOMPARE(filterByModelIDs(held, storedTimeEntryIDs(context)), (std::vector<TimeEntry *> {c, b}));
        // An entry in the list but missing from the set (a stale set) drops out too.
        QSet<QUuid> onlyB {b->id()};
        QCOMPARE(filterByModelIDs(held, onlyB), std::vector<TimeEntry *> {b});
    }
};

QTEST_MAIN(LedgerGroupingTest)
#include "tst_ledgergrouping.moc"
