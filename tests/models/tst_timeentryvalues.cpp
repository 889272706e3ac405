// The values the program reads from an entry instead of its raw fields: effective duration, end and rate,
// the category snapshot, and the matching that finds an entry already logging a calendar event.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QDateTime nine = QDateTime::fromString(u"2026-03-02T09:00:00.000Z"_s, Qt::ISODateWithMs);

std::unique_ptr<ModelContainer> openValuesStore()
{
    return ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
}

std::optional<Decimal> moneyOrNone(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return Decimal::fromString(text);
}

std::optional<QString> textOrNone(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional(value.toString());
}

std::optional<QUuid> idOrNone(int n)
{
    if (n == 0)
        return std::nullopt;
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace

class TimeEntryValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void effectiveDurationAndEnd_data();
    void effectiveDurationAndEnd();
    void effectiveHourlyRate_data();
    void effectiveHourlyRate();
    void categorySnapshotReading_data();
    void categorySnapshotReading();
    void writingASnapshotMarksTheEntryForUpload();
    void matchesCalendarEvent_data();
    void matchesCalendarEvent();
    void startedWithinIncludesBothBounds();
};

void TimeEntryValuesTest::effectiveDurationAndEnd_data()
{
    QTest::addColumn<QVariant>("endOffset"); // seconds after nine; null: running
    QTest::addColumn<QVariant>("duration"); // stored durationSeconds; null: absent
    QTest::addColumn<int>("nowOffset");
    QTest::addColumn<double>("effective");
    QTest::addColumn<QVariant>("effectiveEndOffset"); // null: absent

    QTest::addRow("running ignores a stored duration")
        << QVariant() << QVariant(900.0) << 120 << 120.0 << QVariant();
    QTest::addRow("running, started in the future") << QVariant() << QVariant() << -60 << 0.0 << QVariant();
    QTest::addRow("stopped, no duration") << QVariant(600) << QVariant() << 5000 << 600.0 << QVariant(600);
    QTest::addRow("stopped, end before start") << QVariant(-60) << QVariant() << 0 << 0.0 << QVariant(-60);
    QTest::addRow("negative duration") << QVariant(600) << QVariant(-5.0) << 0 << 0.0 << QVariant(0);
    QTest::addRow("duration not a number")
        << QVariant(600) << QVariant(std::nan("")) << 0 << 0.0 << QVariant(0);
    QTest::addRow("rounded up by 300 s") << QVariant(600) << QVariant(900.0) << 0 << 900.0 << QVariant(900);
    QTest::addRow("exactly 90 s apart keeps the end")
        << QVariant(600) << QVariant(690.0) << 0 << 690.0 << QVariant(600);
    QTest::addRow("91 s apart moves the end")
        << QVariant(600) << QVariant(691.0) << 0 << 691.0 << QVariant(691);
    QTest::addRow("rounded down past tolerance")
        << QVariant(600) << QVariant(480.0) << 0 << 480.0 << QVariant(480);
}

void TimeEntryValuesTest::effectiveDurationAndEnd()
{
    QFETCH(QVariant, endOffset);
    QFETCH(QVariant, duration);
    QFETCH(int, nowOffset);
    QFETCH(double, effective);
    QFETCH(QVariant, effectiveEndOffset);

    auto entry = TimeEntry::make({.startedAt = nine,
        .endedAt = endOffset.isNull() ? std::nullopt : std::optional(nine.addSecs(endOffset.toInt())),
        .durationSeconds = duration.isNull() ? std::nullopt : std::optional(duration.toDouble())});
    const QDateTime now = nine.addSecs(nowOffset);
    QCOMPARE(entry->isRunning(), endOffset.isNull());
    QCOMPARE(entry->effectiveDuration(now), effective);
    const std::optional<QDateTime> end = entry->effectiveEndedAt(now);
    QCOMPARE(end.has_value(), !effectiveEndOffset.isNull());
    if (end)
        QCOMPARE(*end, nine.addSecs(effectiveEndOffset.toInt()));
}

void TimeEntryValuesTest::effectiveHourlyRate_data()
{
    QTest::addColumn<QString>("entryRate"); // "" absent
    QTest::addColumn<QString>("projectRate"); // "-" no task or project
    QTest::addColumn<QString>("clientRate"); // "-" no client
    QTest::addColumn<QVariant>("setting"); // "defaultHourlyRate"; null: missing
    QTest::addColumn<QString>("expected"); // "" absent

    QTest::addRow("own zero rate beats the project's")
        << u"0"_s << u"50"_s << u"40"_s << QVariant(85.5) << u"0"_s;
    QTest::addRow("project's rate") << u""_s << u"50"_s << u"40"_s << QVariant(85.5) << u"50"_s;
    QTest::addRow("client's rate") << u""_s << u""_s << u"40.25"_s << QVariant(85.5) << u"40.25"_s;
    QTest::addRow("negative client rate still counts")
        << u""_s << u""_s << u"-5"_s << QVariant(85.5) << u"-5"_s;
    QTest::addRow("setting when nothing else") << u""_s << u""_s << u""_s << QVariant(85.5) << u"85.5"_s;
    QTest::addRow("setting without task") << u""_s << u"-"_s << u"-"_s << QVariant(0.1) << u"0.1"_s;
    QTest::addRow("setting missing") << u""_s << u"-"_s << u"-"_s << QVariant() << u""_s;
    QTest::addRow("setting zero") << u""_s << u"-"_s << u"-"_s << QVariant(0.0) << u""_s;
    QTest::addRow("setting negative") << u""_s << u"-"_s << u"-"_s << QVariant(-10.0) << u""_s;
}

void TimeEntryValuesTest::effectiveHourlyRate()
{
    QFETCH(QString, entryRate);
    QFETCH(QString, projectRate);
    QFETCH(QString, clientRate);
    QFETCH(QVariant, setting);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    Settings settings(dir.filePath(u"settings.ini"_s));
    if (!setting.isNull())
        settings.setValue(u"defaultHourlyRate"_s, setting.toDouble());

    auto container = openValuesStore();
    ModelContext &context = container->mainContext();
    TaskItem *task = nullptr;
    if (projectRate != u"-") {
        Client *client = clientRate == u"-"
            ? nullptr
            : context.insert(Client::make({.name = u"C"_s, .defaultRate = moneyOrNone(clientRate)}));
        Project *project = context.insert(
            Project::make({.name = u"P"_s, .defaultRate = moneyOrNone(projectRate), .client = client}));
        // The task's own rate takes no part.
        task = context.insert(
            TaskItem::make({.name = u"T"_s, .hourlyRate = Decimal(999), .project = project}));
    }
    const TimeEntry *entry = context.insert(
        TimeEntry::make({.startedAt = nine, .hourlyRate = moneyOrNone(entryRate), .task = task}));
    QCOMPARE(entry->effectiveHourlyRate(settings), moneyOrNone(expected));
}

void TimeEntryValuesTest::categorySnapshotReading_data()
{
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QVariant>("color");
    QTest::addColumn<bool>("present");
    QTest::addColumn<double>("confidence");
    QTest::addColumn<QString>("source");

    QTest::addRow("name without colour") << QVariant(u"Design"_s) << QVariant() << false << 0.0 << QString();
    QTest::addRow("colour without name") << QVariant() << QVariant(u"#AF52DE"_s) << false << 0.0 << QString();
    QTest::addRow("name and colour only")
        << QVariant(u"Design"_s) << QVariant(u"#AF52DE"_s) << true << 0.0 << u"unknown"_s;
    QTest::addRow("empty name counts") << QVariant(u""_s) << QVariant(u""_s) << true << 0.0 << u"unknown"_s;
}

void TimeEntryValuesTest::categorySnapshotReading()
{
    QFETCH(QVariant, name);
    QFETCH(QVariant, color);
    QFETCH(bool, present);
    QFETCH(double, confidence);
    QFETCH(QString, source);
    auto entry = TimeEntry::make({.categoryName = textOrNone(name), .categoryColorHex = textOrNone(color)});
    const std::optional<TimeEntryCategorySnapshot> snapshot = entry->categorySnapshot();
    QCOMPARE(snapshot.has_value(), present);
    if (snapshot) {
        QCOMPARE(snapshot->categoryName, name.toString());
        QCOMPARE(snapshot->colorHex, color.toString());
        QCOMPARE(snapshot->confidence, confidence);
        QCOMPARE(snapshot->source, source);
        QVERIFY(!snapshot->categoryId && !snapshot->systemKeyRaw);
    }
}

void TimeEntryValuesTest::writingASnapshotMarksTheEntryForUpload()
{
    auto container = openValuesStore();
    ModelContext &context = container->mainContext();
    TimeEntry *entry = context.insert(TimeEntry::make({.startedAt = nine, .updatedAt = nine}));
    context.save(u"insert"_s);

    const TimeEntryCategorySnapshot review {
        idOrNone(7), u"QA"_s, u"#34C759"_s, u"review"_s, 0.6, u"legacy_task_stage"_s};
    entry->setCategorySnapshot(review, nine.addSecs(60));
    QCOMPARE(entry->categorySnapshot(), std::optional(review));
    QCOMPARE(entry->updatedAt(), nine.addSecs(60));
    QVERIFY(entry->needsSync());

    entry->setNeedsSync(false);
    entry->setCategorySnapshot(std::nullopt, nine.addSecs(120));
    QVERIFY(!entry->categoryId() && !entry->categoryName() && !entry->categoryColorHex()
        && !entry->categorySystemKeyRaw() && !entry->categoryConfidence() && !entry->categorySource());
    QCOMPARE(entry->updatedAt(), nine.addSecs(120));
    QVERIFY(entry->needsSync());

    TimeEntryCategorySnapshot notANumber = review;
    notANumber.confidence = std::nan("");
    QVERIFY(!(notANumber == notANumber));
}

void TimeEntryValuesTest::matchesCalendarEvent_data()
{
    QTest::addColumn<int>("entryUser"); // 0: absent
    QTest::addColumn<int>("entryTaskSupabaseId"); // 0: absent
    QTest::addColumn<int>("entryTaskRowId"); // supabaseId of the entry's task; -1: no task
    QTest::addColumn<QString>("entryNote");
    QTest::addColumn<int>("askUser"); // 0: no user check
    QTest::addColumn<int>("askTaskRowId"); // supabaseId of the given task; -1: no task, 0: task without one
    QTest::addColumn<QString>("askNote");
    QTest::addColumn<bool>("matches");

    QTest::addRow("user given, entry has none")
        << 0 << 5 << -1 << u"Standup"_s << 1 << 5 << u"Standup"_s << false;
    QTest::addRow("user differs") << 2 << 5 << -1 << u"Standup"_s << 1 << 5 << u"Standup"_s << false;
    QTest::addRow("kept task id matches, no task, notes differ")
        << 0 << 5 << -1 << u"a"_s << 0 << 5 << u"b"_s << true;
    QTest::addRow("task's own id matches") << 1 << 0 << 5 << u"a"_s << 1 << 5 << u"b"_s << true;
    QTest::addRow("kept task id wins over the task's") << 0 << 6 << 5 << u""_s << 0 << 5 << u""_s << false;
    QTest::addRow("task differs, note equal")
        << 0 << 6 << -1 << u"Standup"_s << 0 << 5 << u"Standup"_s << true;
    QTest::addRow("note differs in case") << 0 << 6 << -1 << u"Standup"_s << 0 << 5 << u"standup"_s << false;
    QTest::addRow("note not trimmed") << 0 << 0 << -1 << u"Standup"_s << 0 << -1 << u"Standup "_s << false;
    QTest::addRow("task without id, empty note") << 0 << 0 << -1 << u""_s << 0 << 0 << u""_s << false;
    QTest::addRow("no task given, note equal")
        << 0 << 0 << -1 << u"Review"_s << 0 << -1 << u"Review"_s << true;
}

void TimeEntryValuesTest::matchesCalendarEvent()
{
    QFETCH(int, entryUser);
    QFETCH(int, entryTaskSupabaseId);
    QFETCH(int, entryTaskRowId);
    QFETCH(QString, entryNote);
    QFETCH(int, askUser);
    QFETCH(int, askTaskRowId);
    QFETCH(QString, askNote);
    QFETCH(bool, matches);

    auto container = openValuesStore();
    ModelContext &context = container->mainContext();
    TaskItem *entryTask = entryTaskRowId < 0
        ? nullptr
        : context.insert(TaskItem::make({.supabaseId = idOrNone(100 + entryTaskRowId), .name = u"E"_s}));
    const TaskItem *askTask = askTaskRowId < 0
        ? nullptr
        : context.insert(TaskItem::make(
            {.supabaseId = askTaskRowId ? idOrNone(100 + askTaskRowId) : std::nullopt, .name = u"A"_s}));
    const TimeEntry *entry = context.insert(TimeEntry::make({.startedAt = nine,
        .note = entryNote,
        .task = entryTask,
        .taskSupabaseId = entryTaskSupabaseId ? idOrNone(100 + entryTaskSupabaseId) : std::nullopt,
        .userId = idOrNone(entryUser)}));
    QCOMPARE(entry->matchesCalendarEvent(idOrNone(askUser), askTask, askNote), matches);
}

void TimeEntryValuesTest::startedWithinIncludesBothBounds()
{
    auto container = openValuesStore();
    ModelContext &context = container->mainContext();
    for (qint64 offsetMs : {-300'001LL, -300'000LL, 0LL, 300'000LL, 300'001LL})
        context.insert(
            TimeEntry::make({.startedAt = nine.addMSecs(offsetMs), .note = QString::number(offsetMs)}));

    FetchDescriptor<TimeEntry> descriptor {
        TimeEntry::startedWithinPredicate(nine.addSecs(-300), nine.addSecs(300)), {}, 50, 0};
    QStringList found;
    for (const TimeEntry *entry : context.fetch(descriptor))
        found << entry->note();
    QCOMPARE(found, (QStringList {u"-300000"_s, u"0"_s, u"300000"_s}));
}

QTEST_GUILESS_MAIN(TimeEntryValuesTest)
#include "tst_timeentryvalues.moc"
