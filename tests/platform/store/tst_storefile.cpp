#include "TestModels.h"

#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class StoreFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedObjectsComeBackAfterReopen();
};

void StoreFileTest::savedObjectsComeBackAfterReopen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"default.store"_s);
    const QDateTime started = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    QUuid entryId;
    {
        auto container = ModelContainer::open(StoreConfiguration::file(path), testModelTypes());
        ModelContext &context = container->mainContext();
        auto task = std::make_shared<Task>();
        task->setName(u"Design"_s);
        context.insert(task);
        auto entry = std::make_shared<Entry>();
        entry->setStartedAt(started);
        entry->setNote(u"review ✓"_s);
        entry->setTask(task.get());
        entryId = context.insert(entry)->id();
        QCOMPARE(task->entries().size(), 1);
        context.save(u"test"_s);
    }
    auto container = ModelContainer::open(StoreConfiguration::file(path), testModelTypes());
    Entry *entry = container->mainContext().find<Entry>(entryId);
    QVERIFY(entry);
    QCOMPARE(entry->startedAt(), started);
    QCOMPARE(entry->note(), u"review ✓"_s);
    QVERIFY(entry->task());
    QCOMPARE(entry->task()->name(), u"Design"_s);
    QCOMPARE(entry->task()->entries().at(0), entry);
}

QTEST_GUILESS_MAIN(StoreFileTest)
#include "tst_storefile.moc"
