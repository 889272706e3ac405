// Live queries as QML sees them: rows change in place, never by a reset.
#include "TestModels.h"

#include "platform/store/ModelContainer.h"
#include "platform/store/Query.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

enum class Step {
    InsertMiddle,
    InsertNonMatching,
    Remove,
    RenameInPlace,
    RenameToFront,
    StopMatching,
    SaveInOtherContext,
    Rollback
};

Task *taskNamed(ModelContext &context, const QString &name)
{
    const auto found = context.fetch<Task>({[&](const Task &t) { return t.name() == name; }, {}, 1, 0});
    return found.empty() ? nullptr : found.front();
}

Task *addTask(ModelContext &context, const QString &name, bool billable = true)
{
    auto task = std::make_shared<Task>();
    task->setName(name);
    task->setBillable(billable);
    return context.insert(task);
}

/// Billable tasks by name: the query every case watches.
FetchDescriptor<Task> billableByName()
{
    return {[](const Task &t) { return t.isBillable(); }, {SortDescriptor<Task>::by(&Task::name)}, {}, 0};
}

} // namespace

class QueryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsChangeInPlace_data();
    void rowsChangeInPlace();
    void reordersAreMovesNotResets();
    void rolesReadTheObjects();
    void relatedChangesRefreshEveryRow();
};

void QueryTest::rowsChangeInPlace_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("signals");

    QTest::addRow("insert") << Step::InsertMiddle << QStringList {u"B"_s, u"C"_s, u"D"_s, u"F"_s}
                            << QStringList {u"insert 1-1"_s};
    QTest::addRow("insert outside the predicate")
        << Step::InsertNonMatching << QStringList {u"B"_s, u"D"_s, u"F"_s} << QStringList {};
    QTest::addRow("remove") << Step::Remove << QStringList {u"B"_s, u"F"_s} << QStringList {u"remove 1-1"_s};
    QTest::addRow("change that keeps the place")
        << Step::RenameInPlace << QStringList {u"B"_s, u"E"_s, u"F"_s} << QStringList {u"data 1-1"_s};
    QTest::addRow("change that moves the row") << Step::RenameToFront << QStringList {u"A"_s, u"B"_s, u"D"_s}
                                               << QStringList {u"move 2->0"_s, u"data 0-0"_s};
    QTest::addRow("change that leaves the predicate")
        << Step::StopMatching << QStringList {u"B"_s, u"F"_s} << QStringList {u"remove 1-1"_s};
    QTest::addRow("save in another context")
        << Step::SaveInOtherContext << QStringList {u"B"_s, u"D"_s, u"F"_s, u"G"_s}
        << QStringList {u"insert 3-3"_s};
    QTest::addRow("rollback") << Step::Rollback << QStringList {u"B"_s, u"D"_s, u"F"_s}
                              << QStringList {u"data 1-1"_s};
}

void QueryTest::rowsChangeInPlace()
{
    QFETCH(Step, step);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, signals);

    auto container = ModelContainer::open(StoreConfiguration::memory(), testModelTypes());
    ModelContext &context = container->mainContext();
    for (const QString &name : {u"D"_s, u"B"_s, u"F"_s})
        addTask(context, name);
    context.save(u"seed"_s);

    Query<Task> query(context, billableByName());
    const int nameRole = query.addRole("name", [](const Task &t) { return t.name(); });
    QAbstractItemModelTester tester(&query, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList log;
    connect(&query, &QAbstractItemModel::rowsInserted, this,
        [&](const QModelIndex &, int first, int last) { log << u"insert %1-%2"_s.arg(first).arg(last); });
    connect(&query, &QAbstractItemModel::rowsRemoved, this,
        [&](const QModelIndex &, int first, int last) { log << u"remove %1-%2"_s.arg(first).arg(last); });
    connect(&query, &QAbstractItemModel::rowsMoved, this,
        [&](const QModelIndex &, int first, int, const QModelIndex &, int to) {
            log << u"move %1->%2"_s.arg(first).arg(to);
        });
    connect(
        &query, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &from, const QModelIndex &to) {
            log << u"data %1-%2"_s.arg(from.row()).arg(to.row());
        });
    connect(&query, &QAbstractItemModel::modelReset, this, [&] { log << u"reset"_s; });

    switch (step) {
    case Step::InsertMiddle:
        addTask(context, u"C"_s);
        break;
    case Step::InsertNonMatching:
        addTask(context, u"A"_s, false);
        break;
    case Step::Remove:
        context.remove(taskNamed(context, u"D"_s));
        break;
    case Step::RenameInPlace:
        taskNamed(context, u"D"_s)->setName(u"E"_s);
        break;
    case Step::RenameToFront:
        taskNamed(context, u"F"_s)->setName(u"A"_s);
        break;
    case Step::StopMatching:
        taskNamed(context, u"D"_s)->setBillable(false);
        break;
    case Step::SaveInOtherContext: {
        auto other = container->makeContext();
        addTask(*other, u"G"_s);
        other->save(u"elsewhere"_s);
        break;
    }
    case Step::Rollback:
        taskNamed(context, u"D"_s)->setName(u"Z"_s);
        QVERIFY(log.isEmpty()); // unsaved changes are not shown until saved
        context.rollback();
        break;
    }
    if (step != Step::SaveInOtherContext && step != Step::Rollback)
        context.save(u"step"_s);

    QCOMPARE(log, signals);
    QStringList shown;
    for (int row = 0; row < query.rowCount(); ++row)
        shown << query.data(query.index(row), nameRole).toString();
    QCOMPARE(shown, rows);
    QCOMPARE(query.count(), rows.size());
}

void QueryTest::reordersAreMovesNotResets()
{
    auto container = ModelContainer::open(StoreConfiguration::memory(), testModelTypes());
    ModelContext &context = container->mainContext();
    for (int i = 0; i < 20; ++i)
        addTask(context, u"n"_s + QString::number(10 + i));
    context.save(u"seed"_s);
    Query<Task> query(context, billableByName());
    QAbstractItemModelTester tester(&query, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&query, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&query, &QAbstractItemModel::rowsInserted);
    QSignalSpy moves(&query, &QAbstractItemModel::rowsMoved);

    for (Task *task : context.fetch<Task>())
        task->setName(u"n"_s + QString::number(99 - task->name().mid(1).toInt())); // reverses the order
    context.save(u"reorder"_s);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserts.count(), 0);
    QVERIFY(moves.count() > 0);
    std::vector<Task *> expected = context.fetch<Task>();
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(query.items(), expected);
}

void QueryTest::rolesReadTheObjects()
{
    auto container = ModelContainer::open(StoreConfiguration::memory(), testModelTypes());
    ModelContext &context = container->mainContext();
    Task *task = addTask(context, u"T"_s);
    context.save(u"seed"_s);
    Query<Task> query(context);
    const int billableRole = query.addRole("billable", [](const Task &t) { return t.isBillable(); });
    const QHash<int, QByteArray> roles = query.roleNames();
    QCOMPARE(roles.value(QueryModel::IdRole), QByteArrayLiteral("objectId"));
    QCOMPARE(roles.value(billableRole), QByteArrayLiteral("billable"));
    QCOMPARE(
        query.data(query.index(0), QueryModel::IdRole).toString(), task->id().toString(QUuid::WithoutBraces));
    QCOMPARE(query.data(query.index(0), billableRole).toBool(), true);
    QCOMPARE(query.rowCount(query.index(0)), 0);
}

void QueryTest::relatedChangesRefreshEveryRow()
{
    // A role may show a related object's value, so a change to another type refreshes the rows.
    auto container = ModelContainer::open(StoreConfiguration::memory(), testModelTypes());
    ModelContext &context = container->mainContext();
    auto project = std::make_shared<Project>();
    project->setName(u"P"_s);
    context.insert(project);
    addTask(context, u"T"_s)->setProject(project.get());
    addTask(context, u"U"_s);
    context.save(u"seed"_s);
    Query<Task> query(context, billableByName());
    const int projectRole = query.addRole(
        "projectName", [](const Task &t) { return t.project() ? t.project()->name() : QString(); });
    QSignalSpy dataChanged(&query, &QAbstractItemModel::dataChanged);
    project->setName(u"Renamed"_s);
    context.save(u"rename project"_s);
    QCOMPARE(dataChanged.count(), 1);
    QCOMPARE(query.data(query.index(0), projectRole).toString(), u"Renamed"_s);
}

QTEST_GUILESS_MAIN(QueryTest)
#include "tst_query.moc"
