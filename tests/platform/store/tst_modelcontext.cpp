// The in-memory graph: fetches, delete rules, inverses, upserts, rollback, other contexts and handles,
// and deleted objects kept allocated until the lists read a turn or two after their save have run.
#include "TestModels.h"

#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/ModelRef.h"
#include "platform/store/SettledChanges.h"
#include "platform/store/StoreBulk.h"
#include "platform/store/StoreError.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FetchDescriptor<Task>)

namespace {

QDateTime day(int n)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(n) * 86'400'000, Qt::UTC);
}

std::unique_ptr<ModelContainer> openMemory()
{
    return ModelContainer::open(StoreConfiguration::memory(), testModelTypes());
}

template <typename T> T *make(ModelContext &context, const QString &name)
{
    auto object = std::make_shared<T>();
    if constexpr (std::is_same_v<T, Entry>)
        object->setNote(name);
    else if constexpr (std::is_same_v<T, Signal>)
        object->setReason(name);
    else if constexpr (std::is_same_v<T, Tag>)
        object->setCode(name);
    else
        object->setName(name);
    return context.insert(object);
}

QStringList taskNames(const std::vector<Task *> &tasks)
{
    QStringList names;
    for (const Task *task : tasks)
        names << task->name();
    return names;
}

// Every object's name, by type, in fetch order: what a context holds, in one comparable value.
QStringList contents(ModelContext &context)
{
    QStringList all;
    for (Client *client : context.fetch<Client>())
        all << u"client "_s + client->name() + u" projects "_s + QString::number(client->projects().size());
    for (Project *project : context.fetch<Project>())
        all << u"project "_s + project->name() + u" of "_s
                + (project->client() ? project->client()->name() : u"-"_s);
    for (Task *task : context.fetch<Task>())
        all << u"task "_s + task->name() + u" of "_s + (task->project() ? task->project()->name() : u"-"_s);
    for (Entry *entry : context.fetch<Entry>())
        all << u"entry "_s + entry->note() + u" of "_s + (entry->task() ? entry->task()->name() : u"-"_s);
    for (Signal *signal : context.fetch<Signal>()) {
        all << u"signal "_s + signal->reason() + u" to "_s
                + (signal->task() ? signal->task()->name() : u"-"_s) + u"/"_s
                + (signal->entry() ? signal->entry()->note() : u"-"_s);
    }
    return all;
}

/// client K: projects P1 (tasks T1 with entries E1 E2, T2 with E3) and P2 (T3 with E4);
/// signal S1 refers to T1 and E1, S2 to T3.
void buildTree(ModelContext &context)
{
    Client *k = make<Client>(context, u"K"_s);
    Project *p1 = make<Project>(context, u"P1"_s);
    Project *p2 = make<Project>(context, u"P2"_s);
    p1->setClient(k);
    k->addProject(p2);
    Task *t1 = make<Task>(context, u"T1"_s);
    Task *t2 = make<Task>(context, u"T2"_s);
    Task *t3 = make<Task>(context, u"T3"_s);
    t1->setProject(p1);
    t2->setProject(p1);
    t3->setProject(p2);
    const std::pair<const char16_t *, Task *> entries[]
        = {{u"E1", t1}, {u"E2", t1}, {u"E3", t2}, {u"E4", t3}};
    for (const auto &[note, task] : entries)
        make<Entry>(context, QString::fromUtf16(note))->setTask(task);
    Signal *s1 = make<Signal>(context, u"S1"_s);
    s1->setTask(t1);
    s1->setEntry(context.fetch<Entry>().front());
    make<Signal>(context, u"S2"_s)->setTask(t3);
}

ModelObject *byName(ModelContext &context, const QString &name)
{
    for (Client *o : context.fetch<Client>())
        if (o->name() == name)
            return o;
    for (Project *o : context.fetch<Project>())
        if (o->name() == name)
            return o;
    for (Task *o : context.fetch<Task>())
        if (o->name() == name)
            return o;
    for (Entry *o : context.fetch<Entry>())
        if (o->note() == name)
            return o;
    for (Signal *o : context.fetch<Signal>())
        if (o->reason() == name)
            return o;
    return nullptr;
}

} // namespace

class ModelContextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fetch_data();
    void fetch();
    void deleteRules_data();
    void deleteRules();
    void removeAllDeletesByPredicate();
    void settingEitherEndUpdatesTheOther();
    void relationshipsSetBeforeInsertAreLinkedAtInsert();
    void insertingAnExistingIdUpdatesTheStoredObject();
    void rollbackRestoresTheSavedState();
    void rollbackOfChosenObjectsKeepsTheOthersChanges();
    void saveEmitsOneSignalNamingTheChangedTypes();
    void aBulksSavesReachItsFollowersOnceAfterItsLastEnds();
    void secondContextSeesSaves();
    void unsavedEditsInAnotherContextSurviveAMerge();
    void contextsEditingOneObjectKeepEachOthersFields();
    void handlesExpireWhenTheObjectGoes();
    void deletedObjectsStayReadableUntilListsReadAfterTheChangeHaveRun();
    void randomEditsKeepMemoryAndFileInStep();
    void everyLiveObjectIsFoundByItsIdThroughDeletesAndRollbacks();
};

void ModelContextTest::fetch_data()
{
    QTest::addColumn<FetchDescriptor<Task>>("descriptor");
    QTest::addColumn<QStringList>("expected");

    using Sort = SortDescriptor<Task>;
    const auto billable = [](const Task &t) { return t.isBillable(); };
    QTest::addRow("everything, in insertion order")
        << FetchDescriptor<Task> {} << QStringList {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s};
    QTest::addRow("predicate on an attribute")
        << FetchDescriptor<Task> {billable, {}, {}, 0} << QStringList {u"A"_s, u"C"_s, u"D"_s};
    QTest::addRow("predicate through a relationship") << FetchDescriptor<Task> {
        [](const Task &t) { return t.project() && t.project()->name() == u"P1"_s; }, {}, {},
        0} << QStringList {u"A"_s, u"D"_s, u"E"_s};
    QTest::addRow("equal keys keep insertion order") << FetchDescriptor<Task> {
        {}, {Sort::by(&Task::lastUsedAt)}, {}, 0} << QStringList {u"B"_s, u"D"_s, u"A"_s, u"C"_s, u"E"_s};
    QTest::addRow("reverse sort keeps insertion order of ties")
        << FetchDescriptor<Task> {{}, {Sort::by(&Task::lastUsedAt, SortOrder::Reverse)}, {}, 0}
        << QStringList {u"A"_s, u"C"_s, u"E"_s, u"D"_s, u"B"_s};
    QTest::addRow("second key breaks ties") << FetchDescriptor<Task> {{},
        {Sort::by(&Task::lastUsedAt, SortOrder::Reverse), Sort::by(&Task::name, SortOrder::Reverse)}, {}, 0}
                                            << QStringList {u"E"_s, u"C"_s, u"A"_s, u"D"_s, u"B"_s};
    QTest::addRow("absent optionals sort first") << FetchDescriptor<Task> {{},
        {Sort::by(&Task::estimatedHours)}, {}, 0} << QStringList {u"B"_s, u"E"_s, u"C"_s, u"A"_s, u"D"_s};
    QTest::addRow("sort by a related object's attribute") << FetchDescriptor<Task> {{},
        {Sort::by([](const Task &t) { return t.project() ? t.project()->name() : QString(); })}, {},
        0} << QStringList {u"C"_s, u"A"_s, u"D"_s, u"E"_s, u"B"_s};
    QTest::addRow("limit") << FetchDescriptor<Task> {{}, {}, 2, 0} << QStringList {u"A"_s, u"B"_s};
    QTest::addRow("offset and limit after the sort")
        << FetchDescriptor<Task> {{}, {Sort::by(&Task::lastUsedAt)}, 2, 1} << QStringList {u"D"_s, u"A"_s};
    QTest::addRow("offset past the end") << FetchDescriptor<Task> {{}, {}, {}, 10} << QStringList {};
    QTest::addRow("limit zero") << FetchDescriptor<Task> {{}, {}, 0, 0} << QStringList {};
    QTest::addRow("predicate, sort and limit")
        << FetchDescriptor<Task> {billable, {Sort::by(&Task::estimatedHours, SortOrder::Reverse)}, 2, 0}
        << QStringList {u"D"_s, u"A"_s};
}

void ModelContextTest::fetch()
{
    QFETCH(FetchDescriptor<Task>, descriptor);
    QFETCH(QStringList, expected);

    auto container = openMemory();
    ModelContext &context = container->mainContext();
    Project *p1 = make<Project>(context, u"P1"_s);
    Project *p2 = make<Project>(context, u"P2"_s);
    struct Row {
        const char16_t *name;
        bool billable;
        int lastUsed;
        std::optional<double> hours;
        Project *project;
    };
    const Row rows[] = {
        {u"A", true, 3, 2.0, p1},
        {u"B", false, 1, {}, p2},
        {u"C", true, 3, 1.0, nullptr},
        {u"D", true, 2, 5.0, p1},
        {u"E", false, 3, {}, p1},
    };
    for (const Row &row : rows) {
        Task *task = make<Task>(context, QString::fromUtf16(row.name));
        task->setBillable(row.billable);
        task->setLastUsedAt(day(row.lastUsed));
        task->setEstimatedHours(row.hours);
        task->setProject(row.project);
    }
    // Saved and reloaded in a fresh context, so order and values come from the file too.
    context.save(u"fixture"_s);
    auto reloaded = container->makeContext();
    for (ModelContext *each : {&context, reloaded.get()}) {
        QCOMPARE(taskNames(each->fetch(descriptor)), expected);
        QCOMPARE(each->fetchCount(descriptor), expected.size());
    }
}

void ModelContextTest::deleteRules_data()
{
    QTest::addColumn<QString>("victim");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("a client takes its projects, tasks and entries")
        << u"K"_s << QStringList {u"signal S1 to -/-"_s, u"signal S2 to -/-"_s};
    QTest::addRow("a project takes its tasks and entries; the client stays")
        << u"P1"_s
        << QStringList {u"client K projects 1"_s, u"project P2 of K"_s, u"task T3 of P2"_s,
               u"entry E4 of T3"_s, u"signal S1 to -/-"_s, u"signal S2 to T3/-"_s};
    QTest::addRow("a task takes its entries; the project stays")
        << u"T1"_s
        << QStringList {u"client K projects 2"_s, u"project P1 of K"_s, u"project P2 of K"_s,
               u"task T2 of P1"_s, u"task T3 of P2"_s, u"entry E3 of T2"_s, u"entry E4 of T3"_s,
               u"signal S1 to -/-"_s, u"signal S2 to T3/-"_s};
    QTest::addRow("an entry leaves its task; one-way references to it empty")
        << u"E1"_s
        << QStringList {u"client K projects 2"_s, u"project P1 of K"_s, u"project P2 of K"_s,
               u"task T1 of P1"_s, u"task T2 of P1"_s, u"task T3 of P2"_s, u"entry E2 of T1"_s,
               u"entry E3 of T2"_s, u"entry E4 of T3"_s, u"signal S1 to T1/-"_s, u"signal S2 to T3/-"_s};
    QTest::addRow("a one-way reference deletes nothing it points to")
        << u"S1"_s
        << QStringList {u"client K projects 2"_s, u"project P1 of K"_s, u"project P2 of K"_s,
               u"task T1 of P1"_s, u"task T2 of P1"_s, u"task T3 of P2"_s, u"entry E1 of T1"_s,
               u"entry E2 of T1"_s, u"entry E3 of T2"_s, u"entry E4 of T3"_s, u"signal S2 to T3/-"_s};
}

void ModelContextTest::deleteRules()
{
    QFETCH(QString, victim);
    QFETCH(QStringList, expected);

    auto container = openMemory();
    ModelContext &context = container->mainContext();
    buildTree(context);
    context.save(u"tree"_s);
    context.remove(byName(context, victim));
    QCOMPARE(contents(context), expected);
    context.save(u"delete"_s);
    QCOMPARE(contents(context), expected);
    // What was written matches what the context shows.
    QCOMPARE(contents(*container->makeContext()), expected);
    if (Task *t1 = static_cast<Task *>(byName(context, u"T1"_s)))
        QCOMPARE(t1->entries().size(), victim == u"E1"_s ? 1 : 2);
}

void ModelContextTest::removeAllDeletesByPredicate()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    buildTree(context);
    const qsizetype removed
        = context.removeAll<Entry>([](const Entry &e) { return e.task() && e.task()->name() == u"T1"_s; });
    QCOMPARE(removed, 2);
    context.save(u"prune"_s);
    QCOMPARE(context.fetchCount<Entry>(), 2);
    QCOMPARE(static_cast<Task *>(byName(context, u"T1"_s))->entries().size(), 0);
}

void ModelContextTest::settingEitherEndUpdatesTheOther()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    Client *a = make<Client>(context, u"A"_s);
    Client *b = make<Client>(context, u"B"_s);
    Project *p = make<Project>(context, u"P"_s);

    p->setClient(a);
    QCOMPARE(a->projects().toVector(), std::vector<Project *> {p});
    b->addProject(p); // from the list end: moves it
    QCOMPARE(p->client(), b);
    QVERIFY(a->projects().isEmpty());
    QCOMPARE(b->projects().toVector(), std::vector<Project *> {p});
    p->setClient(nullptr);
    QVERIFY(b->projects().isEmpty());
    context.save(u"moves"_s);
    QCOMPARE(contents(*container->makeContext()),
        (QStringList {u"client A projects 0"_s, u"client B projects 0"_s, u"project P of -"_s}));
}

void ModelContextTest::relationshipsSetBeforeInsertAreLinkedAtInsert()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    Task *task = make<Task>(context, u"T"_s);

    // Built the way an initialiser does, before the creator inserts it.
    auto entry = std::make_shared<Entry>();
    entry->setNote(u"E"_s);
    entry->setTask(task);
    QVERIFY(task->entries().isEmpty());
    context.insert(entry);
    QCOMPARE(task->entries().toVector(), std::vector<Entry *> {entry.get()});

    // A new object set on an inserted one joins the context with it.
    auto project = std::make_shared<Project>();
    project->setName(u"new project"_s);
    task->setProject(project.get());
    QCOMPARE(project->context(), &context);
    QCOMPARE(project->tasks().toVector(), std::vector<Task *> {task});
    context.save(u"linked"_s);
    QCOMPARE(contents(*container->makeContext()),
        (QStringList {u"project new project of -"_s, u"task T of new project"_s, u"entry E of T"_s}));
}

void ModelContextTest::insertingAnExistingIdUpdatesTheStoredObject()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    Task *task = make<Task>(context, u"T"_s);
    Entry *original = make<Entry>(context, u"original"_s);
    context.save(u"seed"_s);

    auto incoming = std::make_shared<Entry>();
    incoming->setId(original->id());
    incoming->setNote(u"from the server"_s);
    incoming->setTask(task);
    QCOMPARE(context.insert(incoming), original);
    QCOMPARE(original->note(), u"from the server"_s);
    QCOMPARE(original->task(), task);
    QCOMPARE(context.fetchCount<Entry>(), 1);
    context.save(u"upsert"_s);

    // Deleted and inserted again under the same id in one save: the new object is what stays.
    auto watcher = container->makeContext();
    context.remove(original);
    auto replacement = std::make_shared<Entry>();
    replacement->setId(incoming->id());
    replacement->setNote(u"replacement"_s);
    QCOMPARE(context.insert(replacement), replacement.get());
    context.save(u"replace"_s);
    QCOMPARE(container->makeContext()->find<Entry>(replacement->id())->note(), u"replacement"_s);
    QCOMPARE(watcher->find<Entry>(replacement->id())->note(), u"replacement"_s);

    // Two contexts insert the same new id before either saves: the second save updates the first's row.
    const QUuid shared = QUuid::createUuid();
    auto other = container->makeContext();
    for (auto [writer, note] :
        {std::pair {&context, u"first writer"_s}, std::pair {other.get(), u"second writer"_s}}) {
        auto entry = std::make_shared<Entry>();
        entry->setId(shared);
        entry->setNote(note);
        writer->insert(entry);
    }
    context.save(u"first insert"_s);
    other->save(u"second insert"_s);
    auto fresh = container->makeContext();
    QCOMPARE(fresh->fetchCount<Entry>(), 2);
    QCOMPARE(fresh->find<Entry>(shared)->note(), u"second writer"_s);
    QCOMPARE(context.find<Entry>(shared)->note(), u"second writer"_s); // merged into the first context
}

void ModelContextTest::rollbackRestoresTheSavedState()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    buildTree(context);
    context.save(u"tree"_s);
    const QStringList saved = contents(context);

    Task *t1 = static_cast<Task *>(byName(context, u"T1"_s));
    Task *t3 = static_cast<Task *>(byName(context, u"T3"_s));
    t1->setName(u"renamed"_s);
    t1->setBillable(false);
    static_cast<Entry *>(byName(context, u"E4"_s))->setTask(t1);
    make<Entry>(context, u"new"_s)->setTask(t3);
    context.remove(byName(context, u"P1"_s)); // cascades; S1 loses its references
    QVERIFY(contents(context) != saved);

    QSignalSpy changed(&context, &ModelContext::changed);
    context.rollback();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<ModelChange>().origin, ModelChange::Origin::Rollback);
    QVERIFY(!context.hasChanges());
    QCOMPARE(contents(context), saved);
    QCOMPARE(t1->name(), u"T1"_s);
    QVERIFY(t1->isBillable());
    QCOMPARE(t1->entries().size(), 2);
    QCOMPARE(t3->entries().size(), 1);
    QCOMPARE(context.find<Task>(t1->id()), t1);
    // Nothing left to write: a save now changes nothing in the file.
    context.save(u"nothing"_s);
    QCOMPARE(contents(*container->makeContext()), saved);
}

void ModelContextTest::rollbackOfChosenObjectsKeepsTheOthersChanges()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    buildTree(context);
    context.save(u"tree"_s);
    Task *t1 = static_cast<Task *>(byName(context, u"T1"_s));
    Task *t3 = static_cast<Task *>(byName(context, u"T3"_s));
    Entry *e3 = static_cast<Entry *>(byName(context, u"E3"_s));
    Entry *e4 = static_cast<Entry *>(byName(context, u"E4"_s));
    const QUuid e3Id = e3->id();

    // Someone else's unsaved edit, then the chosen ones: a change, a move, an insert and a delete.
    t3->setName(u"someone else's"_s);
    t1->setName(u"renamed"_s);
    e4->setTask(t1);
    Entry *added = make<Entry>(context, u"new"_s);
    added->setTask(t1);
    context.remove(e3);

    QSignalSpy changed(&context, &ModelContext::changed);
    context.rollback({t1, e4, added, e3});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<ModelChange>().origin, ModelChange::Origin::Rollback);
    QCOMPARE(t1->name(), u"T1"_s);
    QCOMPARE(e4->task(), t3);
    QCOMPARE(t1->entries().size(), 2);
    QCOMPARE(context.find<Entry>(e3Id), e3);
    QCOMPARE(context.fetchCount<Entry>(), 4);
    QCOMPARE(t3->name(), u"someone else's"_s);
    QVERIFY(context.hasChanges());

    context.save(u"the rest"_s);
    auto fresh = container->makeContext();
    QCOMPARE(fresh->find<Task>(t3->id())->name(), u"someone else's"_s);
    QVERIFY(byName(*fresh, u"T1"_s));
    QCOMPARE(fresh->fetchCount<Entry>(), 4);
}

void ModelContextTest::saveEmitsOneSignalNamingTheChangedTypes()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    Task *task = make<Task>(context, u"T"_s);
    context.save(u"seed"_s);

    QSignalSpy changed(&context, &ModelContext::changed);
    task->setName(u"T"_s); // the same value: no change
    QVERIFY(!context.hasChanges());
    Entry *entry = make<Entry>(context, u"E"_s);
    entry->setTask(task);
    make<Tag>(context, u"X"_s);
    context.save(u"start timer"_s);
    QCOMPARE(changed.count(), 1);
    const auto change = changed.at(0).at(0).value<ModelChange>();
    QCOMPARE(change.reason, u"start timer"_s);
    QCOMPARE(change.entityNames, (QSet<QString> {u"Entry"_s, u"Task"_s, u"Tag"_s}));
    QVERIFY(change.objectIds.contains(entry->id()));
    QVERIFY(change.touches<Task>());
    context.save(u"nothing to write"_s);
    QCOMPARE(changed.count(), 1);
}

void ModelContextTest::aBulksSavesReachItsFollowersOnceAfterItsLastEnds()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    SettledChanges follower(context);
    QList<ModelChange> heard;
    connect(
        &follower, &SettledChanges::changed, this, [&heard](const ModelChange &change) { heard << change; });
    QSignalSpy announced(&context, &ModelContext::changed);
    // Said once the last bulk ended and every follower heard its saves.
    QSignalSpy settled(&StoreBulks::of(context), &StoreBulks::settled);
    Task *task = nullptr;
    {
        const StoreBulk outer(context);
        task = make<Task>(context, u"T"_s);
        context.save(u"first slice"_s);
        {
            // Another pull's bulk ends first: the saves wait until none is open.
            StoreBulk inner(context);
            make<Entry>(context, u"E"_s)->setTask(task);
            context.save(u"second slice"_s);
            task->setName(u"T renamed"_s);
            context.rollback();
            inner.end();
            inner.end(); // ending twice ends once
        }
        QCoreApplication::processEvents();
        QVERIFY(StoreBulks::areOpen(context));
        QVERIFY(heard.isEmpty());
        QCOMPARE(settled.count(), 0);
    }
    // Each save was announced as ever; the follower hears them as one, in a turn of its own.
    QCOMPARE(announced.count(), 3);
    QVERIFY(!StoreBulks::areOpen(context));
    QVERIFY(heard.isEmpty());
    QTRY_COMPARE(heard.size(), 1);
    QCOMPARE(settled.count(), 1);
    QCOMPARE(heard[0].reason, u"bulk settled"_s);
    QCOMPARE(heard[0].entityNames, (QSet<QString> {u"Task"_s, u"Entry"_s}));
    QCOMPARE(heard[0].objectIds.size(), 2);
    QVERIFY(heard[0].objectIds.contains(task->id()));

    // After it, a save is heard at once; a bulk that saved nothing says nothing.
    task->setName(u"T again"_s);
    context.save(u"edit"_s);
    QCOMPARE(heard.size(), 2);
    QCOMPARE(heard[1].reason, u"edit"_s);
    {
        const StoreBulk idle(context);
    }
    QCoreApplication::processEvents();
    QCOMPARE(heard.size(), 2);
    QCOMPARE(settled.count(), 2);

    // A bulk opened before the last one's end was heard: both are heard once, after the second.
    std::optional<StoreBulk> first(std::in_place, context);
    make<Task>(context, u"A"_s);
    context.save(u"a"_s);
    first.reset();
    std::optional<StoreBulk> second(std::in_place, context);
    make<Task>(context, u"B"_s);
    context.save(u"b"_s);
    QCoreApplication::processEvents();
    QCOMPARE(heard.size(), 2);
    QCOMPARE(settled.count(), 2);
    second.reset();
    QTRY_COMPARE(heard.size(), 3);
    QCOMPARE(settled.count(), 3);
    QCOMPARE(heard[2].objectIds.size(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(heard.size(), 3);

    // Every follower holding the saves is released, each once, one after the other, and only then
    // is the bulk settled.
    SettledChanges other(context);
    int otherHeard = 0;
    QStringList order;
    connect(&other, &SettledChanges::changed, this, [&] {
        ++otherHeard;
        order << u"follower"_s;
    });
    connect(&follower, &SettledChanges::changed, this, [&] { order << u"follower"_s; });
    connect(&StoreBulks::of(context), &StoreBulks::settled, this, [&] { order << u"settled"_s; });
    std::optional<StoreBulk> third(std::in_place, context);
    make<Task>(context, u"C"_s);
    context.save(u"c"_s);
    third.reset();
    QTRY_COMPARE(settled.count(), 4);
    QCOMPARE(order, (QStringList {u"follower"_s, u"follower"_s, u"settled"_s}));
    QCoreApplication::processEvents();
    QCOMPARE(otherHeard, 1);
    QCOMPARE(heard.size(), 4);
    QCOMPARE(settled.count(), 4);
}

void ModelContextTest::secondContextSeesSaves()
{
    auto container = openMemory();
    ModelContext &main = container->mainContext();
    buildTree(main);
    main.save(u"tree"_s);
    auto second = container->makeContext();
    QSignalSpy merged(second.get(), &ModelContext::changed);

    static_cast<Task *>(byName(main, u"T2"_s))->setName(u"T2 renamed"_s);
    make<Entry>(main, u"E5"_s)->setTask(static_cast<Task *>(byName(main, u"T3"_s)));
    main.remove(byName(main, u"T1"_s));
    main.save(u"edits"_s);

    QCOMPARE(merged.count(), 1);
    QCOMPARE(merged.at(0).at(0).value<ModelChange>().origin, ModelChange::Origin::Merge);
    QCOMPARE(contents(*second), contents(main));
    QCOMPARE(static_cast<Task *>(byName(*second, u"T3"_s))->entries().size(), 2);
    QVERIFY(!second->hasChanges());
}

void ModelContextTest::unsavedEditsInAnotherContextSurviveAMerge()
{
    auto container = openMemory();
    ModelContext &main = container->mainContext();
    Task *task = make<Task>(main, u"T"_s);
    main.save(u"seed"_s);
    auto second = container->makeContext();
    Task *mine = second->find<Task>(task->id());
    mine->setBillable(false);

    task->setName(u"saved elsewhere"_s);
    main.save(u"rename"_s);
    QVERIFY(!mine->isBillable()); // edited here: stays
    QCOMPARE(mine->name(), u"saved elsewhere"_s); // not edited here: takes the saved value
    QVERIFY(second->hasChanges());
    second->rollback(); // back to the newest saved row
    QCOMPARE(mine->name(), u"saved elsewhere"_s);
    QVERIFY(mine->isBillable());
}

void ModelContextTest::contextsEditingOneObjectKeepEachOthersFields()
{
    // Each context saves its own field of one task; neither save may revert the other's.
    auto container = openMemory();
    ModelContext &main = container->mainContext();
    Task *task = make<Task>(main, u"T"_s);
    main.save(u"seed"_s);
    auto second = container->makeContext();
    Task *mine = second->find<Task>(task->id());

    mine->setBillable(false);
    task->setName(u"renamed"_s);
    main.save(u"rename"_s);
    second->save(u"billing"_s);
    task->setEstimatedHours(3.0);
    main.save(u"estimate"_s);

    for (ModelContext *context : {&main, second.get()}) {
        Task *seen = context->find<Task>(task->id());
        QCOMPARE(seen->name(), u"renamed"_s);
        QVERIFY(!seen->isBillable());
        QCOMPARE(seen->estimatedHours(), std::optional<double>(3.0));
    }
    auto third = container->makeContext();
    Task *fresh = third->find<Task>(task->id());
    QCOMPARE(fresh->name(), u"renamed"_s);
    QVERIFY(!fresh->isBillable());
}

/// A screen's list as the app's screens keep one: the entries it read last, read again only a turn
/// or two after it hears of a change. What it still lists until then must not have been freed.
class DeferredList : public QObject {
public:
    enum class Wait { Posted, Timer, TwoTurns };

    DeferredList(ModelContext &context, Wait wait)
        : m_context(context)
        , m_wait(wait)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &DeferredList::reload);
        read();
    }

    template <typename Source> void follow(Source *source, void (Source::*signal)(const ModelChange &))
    {
        connect(source, signal, this, &DeferredList::schedule);
    }

    int reloads = 0;
    int freedWhileListed = 0;
    QStringList notesAtReload;

private:
    void schedule()
    {
        switch (m_wait) {
        case Wait::Posted:
            QTimer::singleShot(0, this, &DeferredList::reload);
            break;
        case Wait::Timer:
            m_timer.start();
            break;
        case Wait::TwoTurns:
            QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, &DeferredList::reload); });
            break;
        }
    }

    void reload()
    {
        ++reloads;
        for (const auto &[entry, alive] : m_listed) {
            if (alive.expired())
                ++freedWhileListed;
            else
                notesAtReload << entry->note();
        }
        read();
    }

    void read()
    {
        m_listed.clear();
        for (Entry *entry : m_context.fetch<Entry>())
            m_listed.emplace_back(entry, entry->weak_from_this());
    }

    ModelContext &m_context;
    Wait m_wait;
    QTimer m_timer;
    std::vector<std::pair<Entry *, std::weak_ptr<ModelObject>>> m_listed;
};

void ModelContextTest::deletedObjectsStayReadableUntilListsReadAfterTheChangeHaveRun()
{
    auto container = openMemory();
    ModelContext &main = container->mainContext();
    buildTree(main);
    main.save(u"tree"_s);
    auto second = container->makeContext();
    SettledChanges settled(main);

    std::vector<std::unique_ptr<DeferredList>> lists;
    const auto listOn = [&](ModelContext &context, DeferredList::Wait wait) {
        lists.push_back(std::make_unique<DeferredList>(context, wait));
        return lists.back().get();
    };
    for (const DeferredList::Wait wait :
        {DeferredList::Wait::Posted, DeferredList::Wait::Timer, DeferredList::Wait::TwoTurns}) {
        listOn(main, wait)->follow(&main, &ModelContext::changed);
        listOn(*second, wait)->follow(second.get(), &ModelContext::changed);
        listOn(main, wait)->follow(&settled, &SettledChanges::changed);
    }
    const auto allReloaded = [&](int times) {
        return std::ranges::all_of(lists, [times](const auto &list) { return list->reloads == times; });
    };
    const auto check = [&](const QStringList &deleted) {
        for (const auto &list : lists) {
            QCOMPARE(list->freedWhileListed, 0);
            for (const QString &note : deleted)
                QVERIFY(list->notesAtReload.contains(note));
            list->notesAtReload.clear();
        }
    };

    // A delete by a save, heard in this context and merged into the other.
    Entry *e1 = static_cast<Entry *>(byName(main, u"E1"_s));
    const std::weak_ptr<ModelObject> e1Memory = e1->weak_from_this();
    main.remove(e1);
    main.save(u"delete"_s);
    QVERIFY(e1->isDeleted());
    QVERIFY(!main.find<Entry>(e1->id()));
    QTRY_VERIFY(allReloaded(1));
    check({u"E1"_s});
    if (QTest::currentTestFailed())
        return;
    // Freed once the lists have read again: kept no longer than that.
    QTRY_VERIFY(e1Memory.expired());

    // A bulk's saves reach the settled lists only after its end: what they deleted stays until then.
    std::weak_ptr<ModelObject> e2Memory;
    {
        const StoreBulk bulk(main);
        Entry *e2 = static_cast<Entry *>(byName(main, u"E2"_s));
        e2Memory = e2->weak_from_this();
        main.remove(e2);
        main.save(u"slice"_s);
        QTRY_COMPARE(lists.front()->reloads, 2);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(!e2Memory.expired());
    }
    QTRY_VERIFY(allReloaded(2));
    check({u"E2"_s});
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(e2Memory.expired());
}

void ModelContextTest::handlesExpireWhenTheObjectGoes()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    Task *task = make<Task>(context, u"T"_s);
    Task *unsaved = nullptr;
    context.save(u"seed"_s);
    ModelRef<Task> kept(task);
    QCOMPARE(kept.get(), task);

    context.remove(task);
    QVERIFY(!kept.get());
    context.rollback();
    QCOMPARE(kept.get(), task);
    context.remove(task);
    context.save(u"delete"_s);
    QVERIFY(!kept.get());

    unsaved = make<Task>(context, u"U"_s);
    ModelRef<Task> insertedHandle(unsaved);
    QVERIFY(insertedHandle);
    context.rollback();
    QVERIFY(!insertedHandle);

    ModelRef<Task> orphan;
    {
        auto other = container->makeContext();
        make<Task>(*other, u"V"_s);
        orphan = ModelRef<Task>(other->fetch<Task>().front());
        QVERIFY(orphan);
    }
    QVERIFY(!orphan);
}

// Both ends of every relationship agree, in memory.
bool inversesAgree(ModelContext &context)
{
    for (Project *project : context.fetch<Project>()) {
        if (project->client() && !project->client()->projects().contains(project))
            return false;
        for (Task *task : project->tasks())
            if (task->project() != project || task->isDeleted())
                return false;
    }
    for (Task *task : context.fetch<Task>()) {
        if (task->project() && !task->project()->tasks().contains(task))
            return false;
        for (Entry *entry : task->entries())
            if (entry->task() != task || entry->isDeleted())
                return false;
    }
    for (Entry *entry : context.fetch<Entry>())
        if (entry->task() && (entry->task()->isDeleted() || !entry->task()->entries().contains(entry)))
            return false;
    for (Signal *signal : context.fetch<Signal>())
        if ((signal->task() && signal->task()->isDeleted())
            || (signal->entry() && signal->entry()->isDeleted()))
            return false;
    return true;
}

void ModelContextTest::randomEditsKeepMemoryAndFileInStep()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    auto watcher = container->makeContext();
    QRandomGenerator random(20240611);
    const auto pick = [&random](const auto &objects) {
        return objects.empty() ? nullptr : objects[random.bounded(int(objects.size()))];
    };
    int counter = 0;
    for (int step = 0; step < 600; ++step) {
        const QString name = QString::number(++counter);
        switch (random.bounded(9)) {
        case 0:
            make<Client>(context, u"c"_s + name);
            break;
        case 1:
            make<Project>(context, u"p"_s + name)->setClient(pick(context.fetch<Client>()));
            break;
        case 2:
            make<Task>(context, u"t"_s + name)->setProject(pick(context.fetch<Project>()));
            break;
        case 3:
            make<Entry>(context, u"e"_s + name)->setTask(pick(context.fetch<Task>()));
            break;
        case 4:
            if (Entry *entry = pick(context.fetch<Entry>()))
                entry->setTask(pick(context.fetch<Task>()));
            break;
        case 5:
            if (Signal *signal = make<Signal>(context, u"s"_s + name)) {
                signal->setTask(pick(context.fetch<Task>()));
                signal->setEntry(pick(context.fetch<Entry>()));
            }
            break;
        case 6: {
            const int type = random.bounded(4);
            ModelObject *victim = type == 0 ? static_cast<ModelObject *>(pick(context.fetch<Client>()))
                : type == 1                 ? static_cast<ModelObject *>(pick(context.fetch<Project>()))
                : type == 2                 ? static_cast<ModelObject *>(pick(context.fetch<Task>()))
                                            : static_cast<ModelObject *>(pick(context.fetch<Entry>()));
            if (victim)
                context.remove(victim);
            break;
        }
        case 7:
            context.save(u"step"_s);
            QVERIFY(inversesAgree(*watcher));
            watcher->rollback(); // its own unsaved edits, made below
            QCOMPARE(contents(*container->makeContext()), contents(context));
            QCOMPARE(contents(*watcher), contents(context));
            QVERIFY(inversesAgree(*watcher));
            break;
        case 8:
            // The other context edits without saving, so merges meet objects with unsaved changes.
            if (Signal *signal = pick(watcher->fetch<Signal>()))
                signal->setReason(signal->reason() + u"*"_s);
            if (Entry *entry = pick(watcher->fetch<Entry>()))
                entry->setNote(entry->note() + u"*"_s);
            if (random.bounded(3) == 0) {
                context.rollback();
                QCOMPARE(contents(context), contents(*container->makeContext()));
            }
            break;
        }
        QVERIFY2(inversesAgree(context), qPrintable(u"step %1"_s.arg(step)));
    }
}

// Hundreds of deletes, inserts (some of a deleted id), saves and rollbacks: the id index finds every
// object still there, and none of those gone.
void ModelContextTest::everyLiveObjectIsFoundByItsIdThroughDeletesAndRollbacks()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    QRandomGenerator random(34019);
    const auto idOf
        = [](int n) { return QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }; // not the null id
    QHash<QUuid, Task *> live;
    const auto insert = [&](int n) {
        auto task = std::make_shared<Task>();
        task->setId(idOf(n));
        task->setName(QString::number(n));
        live.insert(idOf(n), context.insert(task));
    };
    const auto everyOneFound = [&](int upTo) {
        for (int n = 0; n < upTo; ++n) {
            if (context.find<Task>(idOf(n)) != live.value(idOf(n)))
                return false;
        }
        return context.fetchCount<Task>() == live.size();
    };
    for (int n = 0; n < 700; ++n)
        insert(n);
    context.save(u"seed"_s);
    QVERIFY(everyOneFound(700));
    QHash<QUuid, Task *> saved = live;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 90; ++i) {
            const QUuid id = idOf(random.bounded(700));
            if (Task *task = live.take(id))
                context.remove(task);
        }
        QVERIFY2(everyOneFound(700), qPrintable(u"after the deletes of round %1"_s.arg(round)));
        for (int i = 0; i < 30; ++i) {
            const int n = random.bounded(700);
            if (!live.contains(idOf(n)))
                insert(n);
        }
        QVERIFY2(everyOneFound(700), qPrintable(u"after the inserts of round %1"_s.arg(round)));
        if (round % 2) {
            context.rollback();
            live = saved;
            QVERIFY2(everyOneFound(700), qPrintable(u"after the rollback of round %1"_s.arg(round)));
        } else {
            context.save(u"round"_s);
            saved = live;
            QVERIFY2(everyOneFound(700), qPrintable(u"after the save of round %1"_s.arg(round)));
        }
    }
    QVERIFY(live.size() < 600);
    QVERIFY(everyOneFound(700));
}

QTEST_GUILESS_MAIN(ModelContextTest)
#include "tst_modelcontext.moc"
