// The timer's saves: written in the order asked, a save asked for during another one written right
// after it, and a failing save logged with its reason without stopping the next.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Logging.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerSaveQueue.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<ModelContainer> open(const StoreConfiguration &configuration)
{
    return ModelContainer::open(configuration, modelTypes<Client, Project, TaskItem, TimeEntry>());
}

void addTask(ModelContext &context, const QString &name)
{
    TaskItem::Values values;
    values.name = name;
    context.insert(TaskItem::make(values));
}

} // namespace

class TimerSaveQueueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savesAskedDuringASaveFollowIt()
    {
        auto container = open(StoreConfiguration::memory());
        ModelContext &context = container->mainContext();
        TimerSaveQueue queue(context);
        QStringList seen;
        connect(&context, &ModelContext::changed, &queue, [&](const ModelChange &change) {
            seen.append(change.reason);
            if (change.reason == u"first"_s) {
                addTask(context, u"Nested"_s);
                queue.save(u"nested"_s);
                // Not written inside the first save's signal: after it.
                QCOMPARE(queue.writtenReasons(), QStringList {u"first"_s});
            }
        });
        addTask(context, u"First"_s);

        queue.save(u"first"_s);

        QCOMPARE(queue.writtenReasons(), (QStringList {u"first"_s, u"nested"_s}));
        QCOMPARE(seen, (QStringList {u"first"_s, u"nested"_s}));
        QVERIFY(!context.hasChanges());
        QCOMPARE(context.fetchCount<TaskItem>(), qsizetype(2));
    }

    void failedSaveIsLoggedAndTheNextOneRuns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"store.sqlite"_s);
        open(StoreConfiguration::file(path));
        auto container = open(StoreConfiguration::readOnlyFile(path));
        ModelContext &context = container->mainContext();
        TimerSaveQueue queue(context);
        QSignalSpy failed(&queue, &TimerSaveQueue::saveFailed);
        LogCapture log;
        addTask(context, u"Build"_s);

        queue.save(u"start timer"_s);
        queue.save(u"stop timer"_s);

        QCOMPARE(failed.count(), 2);
        QCOMPARE(failed.first().first().toString(), u"start timer"_s);
        QCOMPARE(log.messages().filter(u"Failed to save context during start timer: "_s).size(), 1);
        QCOMPARE(log.messages().filter(u"Failed to save context during stop timer: "_s).size(), 1);
        // The change stays in memory for a later save.
        QVERIFY(context.hasChanges());
    }
};

QTEST_GUILESS_MAIN(TimerSaveQueueTest)
#include "tst_timersavequeue.moc"
