// The merge of pulled clients, projects and tasks into the local store.
#include "StoreFileSql.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "sync/ServerBase.h"
#include "sync/TaxonomyFields.h"
#include "sync/TaxonomyMerge.h"

#include <QTemporaryDir>
#include <QTest>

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

Decimal mergeMoney(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

const QUuid workspace = uid(900);
const QDateTime mergedAt = at(20, 12);

RemoteClient clientRow(int id, const QString &name)
{
    return {uid(id), workspace, name, std::nullopt, std::nullopt, false, at(1), at(2)};
}

RemoteProject projectRow(int id, int clientId, const QString &name, const QDateTime &updatedAt = at(2))
{
    return {uid(id), workspace, name, u"#34C759"_s, std::nullopt, std::nullopt, uid(clientId), false, at(1),
        updatedAt};
}

RemoteTask taskRow(int id, int projectId, const QString &name, const QDateTime &updatedAt = at(2))
{
    RemoteTask row;
    row.id = uid(id);
    row.workspaceId = workspace;
    row.projectId = uid(projectId);
    row.userId = uid(800);
    row.name = name;
    row.createdAt = at(1);
    row.updatedAt = updatedAt;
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

/// As if the last pull had agreed with the record's current values.
template <typename T, typename Row> void markAgreed(T &record, const TaxonomyFieldList<T, Row> &fields)
{
    QJsonObject values = TaxonomyFields::localValues(record, fields);
    values.insert(u"updated_at"_s, Iso8601::withMilliseconds(record.updatedAt()));
    record.setServerBase(ServerBase(values).toText());
    record.setNeedsSync(false);
}

void markAgreed(Project &project)
{
    markAgreed(project, TaxonomyFields::projects({}));
}

void markAgreed(TaskItem &task)
{
    markAgreed(task, TaxonomyFields::tasks({}));
}

Client *localClient(
    ModelContext &context, std::optional<int> supabaseId, const QString &name, const QDateTime &updatedAt)
{
    return context.insert(
        Client::make({.supabaseId = supabaseId ? std::optional(uid(*supabaseId)) : std::nullopt,
            .name = name,
            .email = u"old@example.com"_s,
            .colorHex = u"#FF0000"_s,
            .defaultRate = mergeMoney("90"),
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
        .hourlyRate = mergeMoney("50"),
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
    {
        RemoteTask rated = taskRow(3, 2, u"Design"_s);
        rated.hourlyRate = mergeMoney("75");
        cases.push_back({"new rows create linked objects agreed with the server", [](ModelContext &) {},
            {{clientRow(1, u"Acme \"Q\" \\ Ltd\n\u00e9"_s)}, {projectRow(2, 1, u"Site"_s)}, {rated}},
            {1, 1, 1},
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
                QCOMPARE(task->hourlyRate(), mergeMoney("75"));
                // Pulled is not used: the task keeps its creation as its last use.
                QCOMPARE(task->lastUsedAt(), at(1));
                QCOMPARE(task->createdAt(), at(1));
                QCOMPARE(task->stageName(), std::nullopt);
                QCOMPARE(task->userId(), uid(800));
                QCOMPARE(task->workspaceId(), workspace);
                QVERIFY(!client->needsSync() && !project->needsSync() && !task->needsSync());
                QCOMPARE(ServerBase::fromText(task->serverBase()).updatedAt(), at(2));
                QCOMPARE(
                    ServerBase::fromText(task->serverBase()).value(u"hourly_rate"_s).toString(), u"75"_s);
            }});
    }
    // A store from before bases were kept: the first row becomes the base, and what differs from it
    // locally is taken as this device's own, kept and written later.
    cases.push_back({"a record without a base keeps what differs from the row",
        [](ModelContext &context) { localClient(context, 1, u"Old name"_s, at(30)); },
        {{clientRow(1, u"Acme"_s)}, {}, {}}, {1, 0, 0},
        [](ModelContext &context) {
            Client *client = bySupabaseId<Client>(context, 1);
            QCOMPARE(client->name(), u"Old name"_s);
            QCOMPARE(client->email(), u"old@example.com"_s);
            QVERIFY(client->needsSync());
            QCOMPARE(ServerBase::fromText(client->serverBase()).value(u"name"_s).toString(), u"Acme"_s);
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
            markAgreed(*localTask(context, 3, u"newer"_s, at(9), project));
            markAgreed(*localTask(context, 3, u"older"_s, at(8), project));
            markAgreed(*localTask(context, 4, u"first equal"_s, at(8), project));
            markAgreed(*localTask(context, 4, u"last equal"_s, at(8), project));
        },
        {{}, {}, {taskRow(3, 2, u"Merged"_s, at(10)), taskRow(4, 2, u"Merged equal"_s, at(10))}}, {0, 0, 2},
        [](ModelContext &context) {
            QVERIFY(byName<TaskItem>(context, u"Merged"_s));
            QVERIFY(byName<TaskItem>(context, u"older"_s));
            QVERIFY(byName<TaskItem>(context, u"first equal"_s));
            QVERIFY(byName<TaskItem>(context, u"Merged equal"_s));
        }});
    cases.push_back({"task without a local project is skipped",
        [](ModelContext &context) {
            markAgreed(*localTask(context, 3, u"Kept"_s, at(3), localProject(context, 2, u"Site"_s)));
        },
        {{}, {}, {taskRow(3, 99, u"Moved"_s, at(4)), taskRow(5, 99, u"Orphan"_s)}}, {0, 0, 0},
        [](ModelContext &context) {
            TaskItem *task = bySupabaseId<TaskItem>(context, 3);
            QCOMPARE(task->name(), u"Kept"_s);
            QCOMPARE(task->project()->supabaseId(), uid(2));
            QCOMPARE(bySupabaseId<TaskItem>(context, 5), nullptr);
        }});
    cases.push_back({"project whose client is not here",
        [](ModelContext &context) {
            markAgreed(*localProject(context, 2, u"Linked"_s, localClient(context, 1, u"Acme"_s, at(3))));
        },
        {{}, {projectRow(2, 98, u"Linked"_s, at(4)), projectRow(6, 98, u"New"_s)}, {}}, {0, 2, 0},
        [](ModelContext &context) {
            QCOMPARE(bySupabaseId<Project>(context, 2)->client(), nullptr); // link removed
            QCOMPARE(bySupabaseId<Project>(context, 6)->client(), nullptr);
            QCOMPARE(bySupabaseId<Client>(context, 1)->projects().size(), 0);
            QVERIFY(!bySupabaseId<Project>(context, 2)->needsSync());
        }});
    {
        RemoteProject odd = projectRow(2, 1, u"Existing"_s, at(4));
        odd.deliveryModeRaw = u"Fixed_Scope"_s;
        RemoteProject oddNew = projectRow(6, 1, u"New"_s);
        oddNew.deliveryModeRaw = u"Fixed_Scope"_s;
        RemoteProject fixed = projectRow(7, 1, u"Fixed"_s);
        fixed.deliveryModeRaw = u"fixed_scope"_s;
        cases.push_back({"delivery mode text",
            [](ModelContext &context) { markAgreed(*localProject(context, 2, u"Existing"_s)); },
            {{}, {odd, oddNew, fixed}, {}}, {0, 3, 0},
            [](ModelContext &context) {
                QCOMPARE(bySupabaseId<Project>(context, 2)->deliveryModeRaw(), u"Fixed_Scope"_s);
                QCOMPARE(bySupabaseId<Project>(context, 6)->deliveryModeRaw(), u"ongoing"_s);
                QCOMPARE(bySupabaseId<Project>(context, 7)->deliveryModeRaw(), u"fixed_scope"_s);
            }});
    }
    {
        RemoteTask rated = taskRow(3, 2, u"Rated"_s, at(4));
        rated.hourlyRate = mergeMoney("75");
        rated.isArchived = true;
        cases.push_back({"task update takes the row's rate and keeps the local-only fields",
            [](ModelContext &context) {
                markAgreed(*localTask(context, 3, u"Old"_s, at(3), localProject(context, 2, u"Site"_s)));
            },
            {{}, {}, {rated}}, {0, 0, 1},
            [](ModelContext &context) {
                TaskItem *task = bySupabaseId<TaskItem>(context, 3);
                QCOMPARE(task->name(), u"Rated"_s);
                QCOMPARE(task->hourlyRate(), mergeMoney("75"));
                QCOMPARE(task->isArchived(), true);
                QCOMPARE(task->workspaceId(), uid(901));
                QCOMPARE(task->stageName(), u"Build"_s);
                QCOMPARE(task->lastUsedAt(), at(4));
                QCOMPARE(task->createdAt(), at(1, 6));
                QCOMPARE(task->updatedAt(), at(4));
            }});
    }
    // A client's colour stays on this computer: once the unchanged row is read, nothing waits.
    cases.push_back({"an edit of a field the server does not keep leaves nothing to send",
        [](ModelContext &context) {
            Client *client = context.insert(Client::make(
                {.supabaseId = uid(1), .workspaceId = workspace, .name = u"Acme"_s, .updatedAt = at(2)}));
            markAgreed(*client, TaxonomyFields::clients());
            client->setColorHex(u"#FF9500"_s);
            client->setNeedsSync(true);
        },
        {{clientRow(1, u"Acme"_s)}, {}, {}}, {1, 0, 0},
        [](ModelContext &context) {
            const Client *client = bySupabaseId<Client>(context, 1);
            QCOMPARE(client->colorHex(), u"#FF9500"_s);
            QVERIFY(!client->needsSync());
        }});
    // A pull read before this device's write was acknowledged answers after it.
    cases.push_back({"a row older than the base is ignored",
        [](ModelContext &context) {
            markAgreed(*localTask(context, 3, u"Written"_s, at(9), localProject(context, 2, u"Site"_s)));
        },
        {{}, {}, {taskRow(3, 2, u"Before the write"_s, at(8))}}, {0, 0, 0},
        [](ModelContext &context) {
            TaskItem *task = bySupabaseId<TaskItem>(context, 3);
            QCOMPARE(task->name(), u"Written"_s);
            QCOMPARE(task->hourlyRate(), mergeMoney("50"));
            QCOMPARE(ServerBase::fromText(task->serverBase()).updatedAt(), at(9));
        }});
    return cases;
}

enum class Change { None, Local, Remote, BothLocalLater, BothRemoteLater, BothAlike };

/// One kind of synced field, shown on a task: the value agreed at the last pull, this device's edit,
/// the other side's edit, and how to read the field back.
struct FieldKind {
    const char *name;
    QString agreed, mine, theirs;
    std::function<void(TaskItem &, ModelContext &)> editLocally;
    std::function<void(RemoteTask &, bool alike)> editRemotely;
    std::function<QString(const TaskItem &)> read;
};

template <typename T> T *withSupabaseId(ModelContext &context, const QUuid &id)
{
    return only<T>(context, [&id](const T &object) { return object.supabaseId() == id; });
}

std::vector<FieldKind> fieldKinds()
{
    return {
        {"text", u"Design"_s, u"Mine"_s, u"Theirs"_s,
            [](TaskItem &t, ModelContext &) { t.setName(u"Mine"_s); },
            [](RemoteTask &r, bool alike) { r.name = alike ? u"Mine"_s : u"Theirs"_s; },
            [](const TaskItem &t) { return t.name(); }},
        {"decimal rate", u"80"_s, u"95.5"_s, u"120"_s,
            [](TaskItem &t, ModelContext &) { t.setHourlyRate(mergeMoney("95.50")); },
            [](RemoteTask &r, bool alike) { r.hourlyRate = mergeMoney(alike ? "95.5" : "120"); },
            [](const TaskItem &t) { return t.hourlyRate() ? t.hourlyRate()->toString() : u"none"_s; }},
        {"nullable", u"Wireframes"_s, u"none"_s, u"Mockups"_s,
            [](TaskItem &t, ModelContext &) { t.setNote(std::nullopt); },
            [](RemoteTask &r, bool alike) { r.note = alike ? std::nullopt : std::optional(u"Mockups"_s); },
            [](const TaskItem &t) { return t.note().value_or(u"none"_s); }},
        {"parent link", UuidText::lower(uid(2)), UuidText::lower(uid(4)), UuidText::lower(uid(5)),
            [](TaskItem &t, ModelContext &context) {
                t.setProject(withSupabaseId<Project>(context, uid(4)));
            },
            [](RemoteTask &r, bool alike) { r.projectId = uid(alike ? 4 : 5); },
            [](const TaskItem &t) { return UuidText::lower(t.project()->supabaseId().value_or(QUuid())); }},
    };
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
    void fieldRule_data();
    void fieldRule();
    void olderStoreTakesItsFirstRowsAsBase();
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

void TaxonomyMergeTest::fieldRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("changeIndex");
    QTest::addColumn<bool>("pending");
    const std::vector<std::pair<const char *, Change>> changes {{"unchanged", Change::None},
        {"changed here", Change::Local}, {"changed on the server", Change::Remote},
        {"both, here later", Change::BothLocalLater}, {"both, server later", Change::BothRemoteLater},
        {"both alike", Change::BothAlike}};
    const auto kinds = fieldKinds();
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
        for (const auto &[name, change] : changes) {
            const bool pending = change == Change::Local || change == Change::BothLocalLater;
            QTest::addRow("%s %s", kinds[kind].name, name) << int(kind) << int(change) << pending;
        }
    }
}

// Each field merges on its own against the values the last pull agreed on: whoever changed it wins,
// and when both did the later change wins; what only this device changed stays and is to be written.
void TaxonomyMergeTest::fieldRule()
{
    QFETCH(int, kind);
    QFETCH(int, changeIndex);
    QFETCH(bool, pending);
    const auto change = Change(changeIndex);
    const FieldKind field = fieldKinds()[size_t(kind)];

    auto store = ModelContainer::open(StoreConfiguration::memory(), taxonomyModels());
    ModelContext &context = store->mainContext();
    RemoteTask agreed = taskRow(3, 2, u"Design"_s);
    agreed.note = u"Wireframes"_s;
    agreed.hourlyRate = mergeMoney("80");
    const PulledTaxonomy first {{clientRow(1, u"Acme"_s)},
        {projectRow(2, 1, u"Site"_s), projectRow(4, 1, u"Mine"_s), projectRow(5, 1, u"Theirs"_s)}, {agreed}};
    TaxonomyMerge::mergePulledTaxonomy(context, first, mergedAt);
    TaskItem *task = bySupabaseId<TaskItem>(context, 3);
    QCOMPARE(field.read(*task), field.agreed);

    const bool local = change != Change::None && change != Change::Remote;
    const bool remote = change != Change::None && change != Change::Local;
    if (local) {
        field.editLocally(*task, context);
        task->setUpdatedAt(at(5));
        task->setNeedsSync(true);
        context.save(u"task editor"_s);
    }
    RemoteTask row = agreed;
    if (remote) {
        field.editRemotely(row, change == Change::BothAlike);
        row.updatedAt = change == Change::BothLocalLater ? at(4) : at(6);
    }
    QCOMPARE(TaxonomyMerge::mergePulledTaxonomy(context, {{}, {}, {row}}, mergedAt).tasks, 1);

    const bool mineWins
        = change == Change::Local || change == Change::BothLocalLater || change == Change::BothAlike;
    const bool theirsWin = change == Change::Remote || change == Change::BothRemoteLater;
    QCOMPARE(field.read(*task), mineWins ? field.mine : theirsWin ? field.theirs : field.agreed);
    QCOMPARE(task->needsSync(), pending);
    // The row is the new base; a record with nothing left to write takes the row's time.
    QCOMPARE(ServerBase::fromText(task->serverBase()).updatedAt(), row.updatedAt);
    QCOMPARE(task->updatedAt(), pending ? at(5) : row.updatedAt);
    QCOMPARE(task->stageName(), std::nullopt);
    QVERIFY(!context.hasChanges());
}

// A store written before bases were kept opens with none; its first pull takes the rows as bases and
// keeps what differs locally, such as a task's own rate, which the server never had.
void TaxonomyMergeTest::olderStoreTakesItsFirstRowsAsBase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"default.store"_s);
    QVERIFY(QFile::copy(QStringLiteral(VELTO_TEST_SUPPORT_DIR "/store/store-taxonomy-v1.sqlite"), path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    auto store = ModelContainer::open(StoreConfiguration::file(path), taxonomyModels());
    ModelContext &context = store->mainContext();
    const auto backendId
        = [](int n) { return QUuid::fromRfc4122(QByteArray(14, '\0') + char(0x10) + char(n)); };
    TaskItem *task = withSupabaseId<TaskItem>(context, backendId(3));
    QVERIFY(task);
    QCOMPARE(task->name(), u"Design"_s);
    QCOMPARE(task->hourlyRate(), mergeMoney("80"));
    QCOMPARE(task->serverBase(), QString());
    QVERIFY(!task->needsSync());
    QVERIFY(!withSupabaseId<Client>(context, backendId(1))->needsSync());

    const QUuid workspaceId = *task->workspaceId();
    const RemoteClient client {
        backendId(1), workspaceId, u"Acme"_s, u"ops@acme.test"_s, mergeMoney("120.5"), false, at(1), at(2)};
    RemoteProject project {backendId(2), workspaceId, u"Site"_s, u"#34C759"_s, std::nullopt, u"fixed_scope"_s,
        backendId(1), false, at(1), at(2)};
    RemoteTask row;
    row.id = backendId(3);
    row.workspaceId = workspaceId;
    row.projectId = backendId(2);
    row.name = u"Design"_s;
    row.note = u"Wireframes"_s;
    row.estimatedHours = 6.5;
    row.createdAt = at(1);
    row.updatedAt = at(2);
    TaxonomyMerge::mergePulledTaxonomy(context, {{client}, {project}, {row}}, mergedAt);

    QCOMPARE(task->hourlyRate(), mergeMoney("80"));
    QVERIFY(task->needsSync());
    QVERIFY(ServerBase::fromText(task->serverBase()).value(u"hourly_rate"_s).isNull());
    Client *acme = withSupabaseId<Client>(context, backendId(1));
    QVERIFY(!acme->needsSync());
    QVERIFY(!acme->serverBase().isEmpty());
    QCOMPARE(acme->colorHex(), u"#FF9500"_s);
    const QString base = task->serverBase();
    store.reset();

    auto reopened = ModelContainer::open(StoreConfiguration::file(path), taxonomyModels());
    TaskItem *saved = withSupabaseId<TaskItem>(reopened->mainContext(), backendId(3));
    QVERIFY(saved->needsSync());
    QCOMPARE(saved->serverBase(), base);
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
