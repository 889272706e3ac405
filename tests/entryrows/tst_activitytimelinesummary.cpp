// What activity capture recorded for an entry, summed up: which sessions count, how they are
// scaled and grouped, which kind of work leads, and how the lines read.
#include "entryrows/ActivityTimelineSummary.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

const QDateTime ten = QDateTime(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc());

/// A session by its offsets in seconds from ten o'clock; no end means open.
struct SessionShape {
    double from;
    std::optional<double> to;
    QString app;
    QString bundle = {};
    QString workType = u"development"_s;
    bool linked = false;
};

TimelineSession session(const SessionShape &shape, const std::optional<QUuid> &entryId = {})
{
    TimelineSession s;
    s.startedAt = ten.addMSecs(qint64(shape.from * 1000));
    if (shape.to)
        s.endedAt = ten.addMSecs(qint64(*shape.to * 1000));
    s.appName = shape.app;
    s.bundleIdentifier = shape.bundle.isNull() ? u"org.example."_s + shape.app.toLower() : shape.bundle;
    s.windowTitle = shape.app + u" window"_s;
    s.workTypeRaw = shape.workType;
    if (shape.linked)
        s.timeEntryId = entryId;
    return s;
}

struct Store {
    std::unique_ptr<ModelContainer> container = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    ModelContext &context() { return container->mainContext(); }

    /// An entry from ten o'clock lasting `minutes`, or running when none is given.
    TimeEntry *entry(std::optional<double> minutes, double startOffsetMinutes = 0)
    {
        TimeEntry::Values values;
        values.startedAt = ten.addSecs(qint64(startOffsetMinutes * 60));
        if (minutes)
            values.endedAt = values.startedAt.addMSecs(qint64(*minutes * 60000));
        TimeEntry *e = context().insert(TimeEntry::make(values));
        context().save(u"test"_s);
        return e;
    }
};

} // namespace

Q_DECLARE_METATYPE(SessionShape)
Q_DECLARE_METATYPE(std::vector<SessionShape>)

class ActivityTimelineSummaryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sessionSelectionAndOverlap_data()
    {
        QTest::addColumn<bool>("entryRuns");
        QTest::addColumn<SessionShape>("shape");
        QTest::addColumn<bool>("belongs");
        QTest::addColumn<double>("overlap");

        // The entry runs 10:00-11:00, or from 10:00 while it is 10:30.
        QTest::addRow("closed, ends at the entry's start")
            << false << SessionShape {-600, 0, u"A"_s} << false << 0.0;
        QTest::addRow("closed, starts at the entry's end")
            << false << SessionShape {3600, 4200, u"A"_s} << false << 0.0;
        QTest::addRow("closed, straddles the start")
            << false << SessionShape {-600, 60, u"A"_s} << true << 60.0;
        QTest::addRow("open, unlinked, started before")
            << true << SessionShape {-60, {}, u"A"_s} << false << 1800.0;
        QTest::addRow("open, linked, started before")
            << true << SessionShape {-60, {}, u"A"_s, {}, u"design"_s, true} << true << 1800.0;
        QTest::addRow("open, unlinked, started inside")
            << true << SessionShape {600, {}, u"A"_s} << true << 1200.0;
        QTest::addRow("open, started after a stopped entry's end")
            << false << SessionShape {3700, {}, u"A"_s} << false << 0.0;
    }

    void sessionSelectionAndOverlap()
    {
        QFETCH(bool, entryRuns);
        QFETCH(SessionShape, shape);
        Store store;
        TimeEntry *entry = store.entry(entryRuns ? std::nullopt : std::optional(60.0));
        const QDateTime now = ten.addSecs(1800);
        const TimelineSession s = session(shape, entry->id());
        QFETCH(bool, belongs);
        QFETCH(double, overlap);
        QCOMPARE(ActivityTimelineSummary::sessionBelongsToEntry(s, *entry, now), belongs);
        QCOMPARE(ActivityTimelineSummary::overlapSeconds(*entry, s, now), overlap);
    }

    void build_data()
    {
        QTest::addColumn<double>("entryMinutes");
        QTest::addColumn<std::vector<SessionShape>>("shapes");
        QTest::addColumn<QStringList>("groupNames");
        QTest::addColumn<QList<double>>("groupDurations");
        QTest::addColumn<QString>("dominant");

        QTest::addRow("4 s of overlap: nothing") << 20.0 << std::vector<SessionShape> {{-60, 4, u"Editor"_s}}
                                                 << QStringList {} << QList<double> {} << QString();
        QTest::addRow("5 s of overlap: one whole group")
            << 20.0 << std::vector<SessionShape> {{-60, 5, u"Editor"_s}} << QStringList {u"Editor"_s}
            << QList<double> {5} << u"development"_s;
        QTest::addRow("own program's sessions dropped")
            << 20.0
            << std::vector<SessionShape> {{0, 600, u"Velto"_s, u"x"_s},
                   {0, 600, u"Shell"_s, u"com.fernlake.Velto"_s}, {0, 300, u"Editor"_s}}
            << QStringList {u"Editor"_s} << QList<double> {300} << u"development"_s;
        QTest::addRow("bundle ids differing in case and blanks form one group")
            << 20.0
            << std::vector<SessionShape> {{0, 120, u"Code"_s, u"org.Code"_s},
                   {120, 600, u"Code"_s, u" org.code "_s}}
            << QStringList {u"Code"_s} << QList<double> {600} << u"development"_s;
        QTest::addRow("30 min captured in a 20 min entry: scaled to 1200 s")
            << 20.0
            << std::vector<SessionShape> {{0, 1200, u"Editor"_s}, {0, 600, u"Browser"_s, {}, u"research"_s}}
            << QStringList {u"Editor"_s, u"Browser"_s} << QList<double> {800, 400} << u"development"_s;
        QTest::addRow("10 min captured in a 20 min entry: not scaled")
            << 20.0
            << std::vector<SessionShape> {{0, 240, u"Editor"_s}, {300, 660, u"Browser"_s, {}, u"research"_s}}
            << QStringList {u"Browser"_s, u"Editor"_s} << QList<double> {360, 240} << u"research"_s;
        QTest::addRow("durations within a second: name decides, case ignored")
            << 20.0 << std::vector<SessionShape> {{0, 120.5, u"Beta"_s}, {200, 320, u"alpha"_s}}
            << QStringList {u"alpha"_s, u"Beta"_s} << QList<double> {120, 120.5} << u"development"_s;
        QTest::addRow("a second and a half apart: longer first")
            << 20.0 << std::vector<SessionShape> {{0, 121.5, u"Beta"_s}, {200, 320, u"alpha"_s}}
            << QStringList {u"Beta"_s, u"alpha"_s} << QList<double> {121.5, 120} << u"development"_s;
        QTest::addRow("work types within a second: title order decides")
            << 20.0
            << std::vector<SessionShape> {{0, 300.4, u"Writer"_s, {}, u"writing"_s},
                   {400, 700, u"Mail"_s, {}, u"admin"_s}}
            << QStringList {u"Mail"_s, u"Writer"_s} << QList<double> {300, 300.4} << u"admin"_s;
        QTest::addRow("work types 1.5 s apart: larger leads")
            << 20.0
            << std::vector<SessionShape> {{0, 301.5, u"Writer"_s, {}, u"writing"_s},
                   {400, 700, u"Mail"_s, {}, u"admin"_s}}
            << QStringList {u"Writer"_s, u"Mail"_s} << QList<double> {301.5, 300} << u"writing"_s;
        QTest::addRow("unknown work type counts as other")
            << 20.0 << std::vector<SessionShape> {{0, 60, u"Tool"_s, {}, u"gardening"_s}}
            << QStringList {u"Tool"_s} << QList<double> {60} << u"other"_s;
    }

    void build()
    {
        QFETCH(double, entryMinutes);
        QFETCH(std::vector<SessionShape>, shapes);
        QFETCH(QStringList, groupNames);
        QFETCH(QList<double>, groupDurations);
        QFETCH(QString, dominant);
        Store store;
        TimeEntry *entry = store.entry(entryMinutes);
        std::vector<TimelineSession> sessions;
        for (const SessionShape &shape : shapes)
            sessions.push_back(session(shape, entry->id()));

        const auto summary = ActivityTimelineSummary::build(*entry, sessions, ten.addSecs(7200));
        QCOMPARE(summary.has_value(), !groupNames.isEmpty());
        if (!summary)
            return;
        QStringList names;
        QList<double> durations;
        double percentages = 0;
        for (const auto &group : summary->appGroups) {
            names.append(group.appName);
            durations.append(std::round(group.duration * 10) / 10);
            percentages += group.percentage;
        }
        QCOMPARE(names, groupNames);
        QCOMPARE(durations, groupDurations);
        QVERIFY(qFuzzyCompare(percentages, 1.0));
        QCOMPARE(rawValue(summary->dominantWorkType), dominant);
        // Sessions come in time order.
        for (size_t i = 1; i < summary->sessions.size(); ++i)
            QVERIFY(summary->sessions[i - 1].startedAt <= summary->sessions[i].startedAt);
    }

    void groupKeepsTheRepresentativeAsStored()
    {
        Store store;
        TimeEntry *entry = store.entry(20);
        std::vector<TimelineSession> sessions {session({0, 60, u"Code"_s, u" Org.Code "_s}),
            session({100, 400, u"Code Insiders"_s, u"org.code"_s})};
        sessions[1].windowTitle = std::nullopt;
        const auto summary = ActivityTimelineSummary::build(*entry, sessions, ten.addSecs(7200));
        QVERIFY(summary);
        QCOMPARE(summary->appGroups.size(), size_t(1));
        // The longest session represents the group, whatever the key's spelling.
        QCOMPARE(summary->appGroups[0].id, u"org.code"_s);
        QCOMPARE(summary->appGroups[0].appName, u"Code Insiders"_s);
        QCOMPARE(summary->appGroups[0].representativeTitle, std::nullopt);
        QCOMPARE(ActivityTimelineSummary::groupKey(sessions[0]), u"org.code"_s);
        TimelineSession nameOnly = sessions[0];
        nameOnly.bundleIdentifier = u"  "_s;
        nameOnly.appName = u" Terminal "_s;
        QCOMPARE(ActivityTimelineSummary::groupKey(nameOnly), u"terminal"_s);
    }

    void summariesByEntryIDPicksCandidatesPerEntry()
    {
        Store store;
        TimeEntry *first = store.entry(30); // 10:00-10:30
        TimeEntry *second = store.entry(30, 60); // 11:00-11:30
        TimeEntry *deleted = store.entry(30, 120); // 12:00-12:30, gone before the summaries are read
        std::vector<TimelineSession> sessions {
            // Unlinked, inside the first entry.
            session({60, 600, u"Editor"_s}),
            // Linked to the second entry: its only candidates, so the unlinked one beside it is not read.
            session({3700, 3900, u"Mail"_s, {}, u"communication"_s, true}, second->id()),
            session({3700, 4000, u"Browser"_s}),
            // Linked to an entry no longer stored; still a fallback candidate by time.
            session({7300, 7600, u"Chat"_s, {}, u"communication"_s, true}, deleted->id()),
        };
        // Held as handles, as a view holds them: the deleted one is freed by the save.
        const std::vector<ModelRef<TimeEntry>> shown {
            ModelRef<TimeEntry>(first), ModelRef<TimeEntry>(second), ModelRef<TimeEntry>(deleted)};
        store.context().remove(deleted);
        store.context().save(u"delete"_s);

        const auto summaries = ActivityTimelineSummary::summariesByEntryID(
            shown, sessions, store.context(), ten.addSecs(9000));
        QCOMPARE(summaries.size(), 2);
        QCOMPARE(summaries.value(first->id()).appGroups.front().appName, u"Editor"_s);
        QCOMPARE(summaries.value(second->id()).appGroups.size(), size_t(1));
        QCOMPARE(summaries.value(second->id()).appGroups.front().appName, u"Mail"_s);

        QVERIFY(ActivityTimelineSummary::summariesByEntryID(shown, {}, store.context(), ten).isEmpty());
    }

    void texts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addRow("zero") << 0.0 << u"1m"_s;
        QTest::addRow("negative") << -300.0 << u"1m"_s;
        QTest::addRow("59 s") << 59.0 << u"1m"_s;
        QTest::addRow("119.9 s") << 119.9 << u"1m"_s;
        QTest::addRow("120 s") << 120.0 << u"2m"_s;
        QTest::addRow("3599 s") << 3599.0 << u"59m"_s;
        QTest::addRow("3600 s") << 3600.0 << u"1h 0m"_s;
        QTest::addRow("3660 s") << 3660.0 << u"1h 1m"_s;
        QTest::addRow("3725 s") << 3725.0 << u"1h 2m"_s;
    }

    void texts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(ActivityTimelineSummary::durationText(seconds), text);
    }

    void topAppsNamesTheFirstThree()
    {
        std::vector<ActivityTimelineSummary::AppGroup> groups;
        QCOMPARE(ActivityTimelineSummary::topAppsText(groups), QString());
        for (const QString &name : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}) {
            groups.push_back({});
            groups.back().appName = name;
        }
        QCOMPARE(ActivityTimelineSummary::topAppsText(groups), u"A, B, C"_s);
        groups.resize(1);
        QCOMPARE(ActivityTimelineSummary::topAppsText(groups), u"A"_s);
        Store store;
        QCOMPARE(
            ActivityTimelineSummary::makeAppGroup({}, *store.entry(1), 1, 1, ten).appName, u"Unknown App"_s);
    }
};

QTEST_MAIN(ActivityTimelineSummaryTest)
#include "tst_activitytimelinesummary.moc"
