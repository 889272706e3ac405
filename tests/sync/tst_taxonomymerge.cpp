// The merge of pulled clients, projects and tasks into the local store.
#include "StoreFileSql.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "sync/TaxonomyMerge.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QUuid uid(int n)
{
    return QUuid(uint(0xB0000000 + n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

QDateTime at(int day, int hour = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, 0), Qt::UTC);
}

Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

const QUuid workspace = uid(900);
const QDateTime mergedAt = at(20, 12);

RemoteClient clientRow(int id, const QString &name)
{
    return {uid(id), workspace, name, std::nullopt, std::nullopt, false, at(1), at(2)};
}

RemoteProject projectRow(int id, int clientId, const QString &name)
{
    return {uid(id), workspace, name, u"#34C759"_s, std::nullopt, std::nullopt, uid(clientId), false, at(1),
        at(2)};
}

RemoteTask taskRow(int id, int projectId, const QString &name)
{
    RemoteTask row;
    row.id = uid(id);
    row.workspaceId = workspace;
    row.projectId = uid(projectId);
    row.userId = uid(800);
    row.name = name;
    row.createdAt = at(1);
    row.updatedAt = at(2);
    return row;
}

template <typename T> T *only(ModelContext &context, const std::function<bool(const T &)> &predicate)
{
    const auto found = context.fetch<T>({predicate, {}, {}, 0});
    return found.size() == 1 ? found.front() : nullptr;
}

template <typename T> T *bySupabaseId(ModelContext &context, int id)
{
    return only<T>(context, [id](const T &object) { return object.supabaseId() == uid(id); });
}

template <typename T> T *byName(ModelContext &context, const QString &name)
{
    return only<T>(context, [&name](const T &object) { return object.name() == name; });
}

Client *localClient(
    ModelContext &context, std::optional<int> supabaseId, const QString &name, const QDateTime &updatedAt)
{
    return context.insert(
        Client::make({.supabaseId = supabaseId ? std::optional(uid(*supabaseId)) : std::nullopt,
            .name = name,
            .email = u"old@example.com"_s,
            .colorHex = u"#FF0000"_s,
            .defaultRate = money("90"),
            .updatedAt = updatedAt}));
}

Project *localProject(
    ModelContext &context, std::optional<int> supabaseId, const QString &name, Client *client = nullptr)
{
    return context.insert(
        Project::make({.supabaseId = supabaseId ? std::optional(uid(*supabaseId)) : std::nullopt,
            .name = name,
            .colorHex = u"#000000"_s,
            .updatedAt = at(3),
            .client = client}));
}

TaskItem *localTask(
    ModelContext &context, int supabaseId, const QString &name, const QDateTime &updatedAt, Project *project)
{
    return context.insert(TaskItem::make({.supabaseId = uid(supabaseId),
        .workspaceId = uid(901),
        .name = name,
        .hourlyRate = money("50"),
        .stageName = u"Build"_s,
        .lastUsedAt = at(4),
        .createdAt = at(1, 6),
        .updatedAt = updatedAt,
        .project = project}));
}

struct MergeCase {
    const char *name;
    std::function<void(ModelContext &)> local;
    PulledTaxonomy pulled;
    TaxonomyMergeCounts expected;
    std::function<void(ModelContext &)> check;
};

std::vector<MergeCase> mergeCases()
{
    std::vector<MergeCase> cases;
    cases.push_back({"new rows create linked objects", [](ModelContext &) {},
        {{clientRow(1, u"Acme"_s)}, {projectRow(2, 1, u"Site"_s)}, {taskRow(3, 2, u"Design"_s)}}, {1, 1, 1},
        [](ModelContext &context) {
            Client *client = bySupabaseId<Client>(context, 1);
            Project *project = bySupabaseId<Project>(context, 2);
            TaskItem *task = bySupabaseId<TaskItem>(context, 3);
            QVERIFY(client && project && task);
            QVERIFY(client->id() != uid(1)); // a local identity of its own
            QCOMPARE(client->colorHex(), std::nullopt);
            QCOMPARE(client->createdAt(), at(1));
            QCOMPARE(project->client(), client);
            QCOMPARE(task->project(), project);
            QCOMPARE(task->lastUsedAt(), mergedAt);
            QCOMPARE(task->stageName(), std::nullopt);
            QCOMPARE(task->userId(), uid(800));
            QCOMPARE(task->workspaceId(), workspace);
        }});
    cases.push_back({"changed row wins over a newer local edit",
        [](ModelContext &context) { localClient(context, 1, u"Old name"_s, at(30)); },
        {{clientRow(1, u"Acme"_s)}, {}, {}}, {1, 0, 0},
        [](ModelContext &context) {
            Client *client = bySupabaseId<Client>(context, 1);
            QVERIFY(client);
            QCOMPARE(client->name(), u"Acme"_s);
            QCOMPARE(client->email(), std::nullopt); // absent in the row clears it
            QCOMPARE(client->defaultRate(), std::nullopt);
            QCOMPARE(client->updatedAt(), at(2));
            QCOMPARE(client->colorHex(), u"#FF0000"_s); // local only
            QCOMPARE(context.fetchCount<Client>(), 1);
        }});
    cases.push_back({"row gone from the backend leaves the local object",
        [](ModelContext &context) {
            localClient(context, 7, u"Gone"_s, at(3));
            localProject(context, std::nullopt, u"Never pushed"_s);
        },
        {}, {0, 0, 0},
        [](ModelContext &context) {
            QVERIFY(bySupabaseId<Client>(context, 7));
            QCOMPARE(byName<Client>(context, u"Gone"_s)->email(), u"old@example.com"_s);
            QVERIFY(byName<Project>(context, u"Never pushed"_s));
        }});
    cases.push_back({"same names are never matched",
        [](ModelContext &context) { localProject(context, std::nullopt, u"Site"_s); },
        {{clientRow(1, u"Acme"_s)}, {projectRow(2, 1, u"Site"_s)}, {}}, {1, 1, 0},
        [](ModelContext &context) {
            QCOMPARE(context.fetchCount<Project>(
                         {[](const Project &p) { return p.name() == u"Site"_s; }, {}, {}, 0}),
                2);
        }});
    cases.push_back({"tasks sharing a backend id: the latest update is merged",
        [](ModelContext &context) {
            Project *project = localProject(context, 2, u"Site"_s);
            localTask(context, 3, u"newer"_s, at(9), project);
            localTask(context, 3, u"older"_s, at(8), project);
            localTask(context, 4, u"first equal"_s, at(8), project);
            localTask(context, 4, u"last equal"_s, at(8), project);
        },
        {{}, {}, {taskRow(3, 2, u"Merged"_s), taskRow(4, 2, u"Merged equal"_s)}}, {0, 0, 2},
        [](ModelContext &context) {
            QVERIFY(byName<TaskItem>(context, u"Merged"_s));
            QVERIFY(byName<TaskItem>(context, u"older"_s));
            QVERIFY(byName<TaskItem>(context, u"first equal"_s));
            QVERIFY(byName<TaskItem>(context, u"Merged equal"_s));
        }});
    cases.push_back({"task without a local project is skipped",
        [](ModelContext &context) {
            localTask(context, 3, u"Kept"_s, at(3), localProject(context, 2, u"Site"_s));
        },
        {{}, {}, {taskRow(3, 99, u"Moved"_s), taskRow(5, 99, u"Orphan"_s)}}, {0, 0, 0},
        [](ModelContext &context) {
            TaskItem *task = bySupabaseId<TaskItem>(context, 3);
            QCOMPARE(task->name(), u"Kept"_s);
            QCOMPARE(task->project()->supabaseId(), uid(2));
            QCOMPARE(bySupabaseId<TaskItem>(context, 5), nullptr);
        }});
    cases.push_back({"project whose client is not here",
        [](ModelContext &context) {
            localProject(context, 2, u"Linked"_s, localClient(context, 1, u"Acme"_s, at(3)));
        },
        {{}, {projectRow(2, 98, u"Linked"_s), projectRow(6, 98, u"New"_s)}, {}}, {0, 2, 0},
        [](ModelContext &context) {
            QCOMPARE(bySupabaseId<Project>(context, 2)->client(), nullptr); // link removed
            QCOMPARE(bySupabaseId<Project>(context, 6)->client(), nullptr);
            QCOMPARE(bySupabaseId<Client>(context, 1)->projects().size(), 0);
        }});
    {
        RemoteProject odd = projectRow(2, 1, u"Existing"_s);
        odd.deliveryModeRaw = u"Fixed_Scope"_s;
        RemoteProject oddNew = projectRow(6, 1, u"New"_s);
        oddNew.deliveryModeRaw = u"Fixed_Scope"_s;
        RemoteProject fixed = projectRow(7, 1, u"Fixed"_s);
        fixed.deliveryModeRaw = u"fixed_scope"_s;
        cases.push_back(
            {"delivery mode text", [](ModelContext &context) { localProject(context, 2, u"Existing"_s); },
                {{}, {odd, oddNew, fixed}, {}}, {0, 3, 0},
                [](ModelContext &context) {
                    QCOMPARE(bySupabaseId<Project>(context, 2)->deliveryModeRaw(), u"Fixed_Scope"_s);
                    QCOMPARE(bySupabaseId<Project>(context, 6)->deliveryModeRaw(), u"ongoing"_s);
                    QCOMPARE(bySupabaseId<Project>(context, 7)->deliveryModeRaw(), u"fixed_scope"_s);
                }});
    }
    {
        RemoteTask rated = taskRow(3, 2, u"Rated"_s);
        rated.hourlyRate = money("75");
        rated.isArchived = true;
        RemoteTask ratedNew = taskRow(4, 2, u"New rated"_s);
        ratedNew.hourlyRate = money("75");
        cases.push_back({"task update keeps local fields and never takes the rate",
            [](ModelContext &context) {
                localTask(context, 3, u"Old"_s, at(3), localProject(context, 2, u"Site"_s));
            },
            {{}, {}, {rated, ratedNew}}, {0, 0, 2},
            [](ModelContext &context) {
                TaskItem *task = bySupabaseId<TaskItem>(context, 3);
                QCOMPARE(task->name(), u"Rated"_s);
                QCOMPARE(task->hourlyRate(), std::nullopt);
                QCOMPARE(task->isArchived(), true);
                QCOMPARE(task->workspaceId(), uid(901));
                QCOMPARE(task->stageName(), u"Build"_s);
                QCOMPARE(task->lastUsedAt(), at(4));
                QCOMPARE(task->createdAt(), at(1, 6));
                QCOMPARE(bySupabaseId<TaskItem>(context, 4)->hourlyRate(), std::nullopt);
            }});
    }
    return cases;
}

std::vector<const Entity *> taxonomyModels()
{
    return modelTypes<Client, Project, TaskItem, TimeEntry>();
}

} // namespace

class TaxonomyMergeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void merge_data();
    void merge();
    void failedSaveIsRolledBack();
};

void TaxonomyMergeTest::merge_data()
{
    QTest::addColumn<int>("index");
    const auto cases = mergeCases();
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::addRow("%s", cases[i].name) << int(i);
}

void TaxonomyMergeTest::merge()
{
    QFETCH(int, index);
    const MergeCase testCase = mergeCases()[size_t(index)];
    auto store = ModelContainer::open(StoreConfiguration::memory(), taxonomyModels());
    ModelContext &context = store->mainContext();
    testCase.local(context);
    context.save(u"local state"_s);

    const TaxonomyMergeCounts counts = TaxonomyMerge::mergePulledTaxonomy(context, testCase.pulled, mergedAt);
    QCOMPARE(counts.clients, testCase.expected.clients);
    QCOMPARE(counts.projects, testCase.expected.projects);
    QCOMPARE(counts.tasks, testCase.expected.tasks);
    QVERIFY(!context.hasChanges());
    testCase.check(context);
}

void TaxonomyMergeTest::failedSaveIsRolledBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"default.store"_s);
    {
        auto store = ModelContainer::open(StoreConfiguration::file(path), taxonomyModels());
        store->mainContext().save(u"create"_s);
    }
    // The store refuses projects, as a full disk or a damaged file would.
    execSql(path,
        "CREATE TRIGGER refuse_projects BEFORE INSERT ON \"Project\" BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END");

    auto store = ModelContainer::open(StoreConfiguration::file(path), taxonomyModels());
    ModelContext &context = store->mainContext();
    Client *edited = localClient(context, std::nullopt, u"Pending edit"_s, at(3));
    const PulledTaxonomy pulled {
        {clientRow(1, u"Acme"_s)}, {projectRow(2, 1, u"Site"_s)}, {taskRow(3, 2, u"Design"_s)}};
    QVERIFY_THROWS_EXCEPTION(StoreError, TaxonomyMerge::mergePulledTaxonomy(context, pulled, mergedAt));

    // Clients were merged and saved before; the failed projects are gone from memory, and the edit that
    // was pending before the pull was saved, not dropped.
    QVERIFY(bySupabaseId<Client>(context, 1));
    QCOMPARE(context.fetchCount<Project>(), 0);
    QVERIFY(!context.hasChanges());
    QVERIFY(!edited->isDeleted());

    execSql(path, "DROP TRIGGER refuse_projects");
    edited->setName(u"Unrelated save"_s);
    context.save(u"unrelated"_s);
    store.reset();

    auto reopened = ModelContainer::open(StoreConfiguration::file(path), taxonomyModels());
    QCOMPARE(reopened->mainContext().fetchCount<Project>(), 0);
    QCOMPARE(reopened->mainContext().fetchCount<Client>(), 2);
}

QTEST_GUILESS_MAIN(TaxonomyMergeTest)
#include "tst_taxonomymerge.moc"
