// The hand-over of a run to activity capture: told after the caller's turn, only the latest
// hand-over acting, and capture's category winning over the task's stage at the stop.
#include "TimerFixture.h"

#include "platform/foundation/UuidText.h"
#include "timer/TimerActivityCapture.h"

using namespace Qt::StringLiterals;

namespace {

/// Writes down what the engine asks of capture; answers a fixed category when given one.
class RecordingCapture : public TimerActivityCapture {
public:
    QStringList events;
    std::optional<TimeEntryCategorySnapshot> snapshot;

    void setScope(const std::optional<QUuid> &userId, const std::optional<QUuid> &) override
    {
        events.append(userId ? u"scope user"_s : u"scope none"_s);
    }
    void start(TimeEntry &entry) override { events.append(u"start "_s + UuidText::upper(entry.id())); }
    void stop() override { events.append(u"stop"_s); }
    std::optional<TimeEntryCategorySnapshot> categorySnapshot(const TimeEntry &) override { return snapshot; }
    QCoro::Task<> syncSessions() override { co_return; }
};

} // namespace

class TimerActivityCaptureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runIsHandedOverAfterTheCallersTurn()
    {
        TimerFixture f;
        f.openStore();
        TaskItem *task = f.addTask(u"Build"_s);
        TimerEngine &engine = f.makeEngine();
        RecordingCapture capture;
        engine.setActivityCapture(&capture);
        engine.setCurrentUserId(QUuid::createUuid());
        capture.events.clear();

        engine.start(*task);
        const QString started = u"start "_s + UuidText::upper(engine.currentEntryId());
        QCOMPARE(capture.events, QStringList {u"scope user"_s});
        TimerFixture::settle();
        QCOMPARE(capture.events, (QStringList {u"scope user"_s, u"stop"_s, started}));

        capture.events.clear();
        f.clock.advance(60'000);
        engine.stop();
        TimerFixture::settle();
        QCOMPARE(capture.events, (QStringList {u"scope user"_s, u"stop"_s}));
    }

    void onlyTheLatestHandOverActs()
    {
        TimerFixture f;
        f.openStore();
        TaskItem *first = f.addTask(u"A"_s);
        TaskItem *second = f.addTask(u"B"_s);
        TimerEngine &engine = f.makeEngine();
        RecordingCapture capture;
        engine.setActivityCapture(&capture);

        engine.start(*first);
        f.clock.advance(10'000);
        engine.start(*second);
        TimerFixture::settle();

        QCOMPARE(capture.events.filter(u"start "_s),
            QStringList {u"start "_s + UuidText::upper(engine.currentEntryId())});
        QCOMPARE(capture.events.count(u"stop"_s), 1);
    }

    void captureCategoryWinsOverTheStage()
    {
        TimerFixture f;
        f.openStore();
        TaskItem *task = f.addTask(u"Build"_s);
        task->setStageName(u"Design"_s);
        TimerEngine &engine = f.makeEngine();
        RecordingCapture capture;
        capture.snapshot = TimeEntryCategorySnapshot {
            QUuid::createUuid(), u"Deep work"_s, u"#112233"_s, u"development"_s, 0.9, u"rules"_s};
        engine.setActivityCapture(&capture);
        engine.start(*task);
        TimeEntry *entry = engine.currentEntry();
        f.clock.advance(600'000);

        engine.stop();

        QCOMPARE(entry->categorySnapshot(), capture.snapshot);

        // Without capture's answer the stage decides; a stage of no known category keeps its name.
        capture.snapshot.reset();
        task->setStageName(u"Discovery"_s);
        engine.start(*task);
        entry = engine.currentEntry();
        f.clock.advance(600'000);
        engine.stop();
        QCOMPARE(entry->categoryName(), std::optional(u"Discovery"_s));
        QCOMPARE(entry->categoryColorHex(), std::optional(u"#8E8E93"_s));
        QCOMPARE(entry->categorySystemKeyRaw(), std::optional(u"other"_s));
    }
};

QTEST_GUILESS_MAIN(TimerActivityCaptureTest)
#include "tst_timeractivitycapture.moc"
