// The readings of stored texts (billing state, delivery mode), the display colour of a task, and the
// workspace and user scope rules, as tables.
#include "models/BillingStatus.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectDeliveryMode.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<ModelContainer> openMemory()
{
    return ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
}

// "A" and "B" name two workspaces or users, "" an absent id.
std::optional<QUuid> scopeId(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    return QUuid::createUuidV5(QUuid(), name);
}

} // namespace

class ModelRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void billingStatusRawText_data();
    void billingStatusRawText();
    void entryReadsItsBillingStatus_data();
    void entryReadsItsBillingStatus();
    void writingTheBillingStatusTouchesNothingElse();
    void deliveryModeReading_data();
    void deliveryModeReading();
    void displayColor_data();
    void displayColor();
    void scopeRules_data();
    void scopeRules();
};

void ModelRulesTest::billingStatusRawText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("status"); // -1: no case

    QTest::addRow("unbilled") << u"unbilled"_s << int(BillingStatus::Unbilled);
    QTest::addRow("invoiced") << u"invoiced"_s << int(BillingStatus::Invoiced);
    QTest::addRow("paid") << u"paid"_s << int(BillingStatus::Paid);
    QTest::addRow("nonBillable") << u"nonBillable"_s << int(BillingStatus::NonBillable);
    QTest::addRow("other letter case") << u"Paid"_s << -1;
    QTest::addRow("snake case") << u"non_billable"_s << -1;
    QTest::addRow("padded") << u" paid"_s << -1;
    QTest::addRow("empty") << QString() << -1;
}

void ModelRulesTest::billingStatusRawText()
{
    QFETCH(QString, raw);
    QFETCH(int, status);
    const std::optional<BillingStatus> read = billingStatusFromRaw(raw);
    QCOMPARE(read ? int(*read) : -1, status);
    if (read)
        QCOMPARE(rawValue(*read), raw);
}

void ModelRulesTest::entryReadsItsBillingStatus_data()
{
    QTest::addColumn<QVariant>("stored"); // null: absent
    QTest::addColumn<int>("status");

    QTest::addRow("absent") << QVariant() << int(BillingStatus::Unbilled);
    QTest::addRow("empty") << QVariant(u""_s) << int(BillingStatus::Unbilled);
    QTest::addRow("other letter case") << QVariant(u"Paid"_s) << int(BillingStatus::Unbilled);
    QTest::addRow("unknown") << QVariant(u"written_off"_s) << int(BillingStatus::Unbilled);
    QTest::addRow("paid") << QVariant(u"paid"_s) << int(BillingStatus::Paid);
    QTest::addRow("nonBillable") << QVariant(u"nonBillable"_s) << int(BillingStatus::NonBillable);
}

void ModelRulesTest::entryReadsItsBillingStatus()
{
    QFETCH(QVariant, stored);
    QFETCH(int, status);
    auto entry = TimeEntry::make(
        {.billingStatusRaw = stored.isNull() ? std::nullopt : std::optional(stored.toString())});
    QCOMPARE(int(entry->billingStatus()), status);
    // Reading never rewrites an unknown text.
    QCOMPARE(entry->billingStatusRaw().has_value(), !stored.isNull());
}

void ModelRulesTest::writingTheBillingStatusTouchesNothingElse()
{
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    const QDateTime updated = QDateTime::fromMSecsSinceEpoch(1'000, Qt::UTC);
    TimeEntry *entry = context.insert(TimeEntry::make({.updatedAt = updated}));
    context.save(u"insert"_s);

    entry->setBillingStatus(BillingStatus::NonBillable);
    QCOMPARE(entry->billingStatusRaw(), std::optional(u"nonBillable"_s));
    QCOMPARE(entry->updatedAt(), updated);
    QVERIFY(!entry->needsSync());
}

void ModelRulesTest::deliveryModeReading_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("fixedScope");
    QTest::addColumn<bool>("isCase");

    QTest::addRow("ongoing") << u"ongoing"_s << false << true;
    QTest::addRow("fixed_scope") << u"fixed_scope"_s << true << true;
    QTest::addRow("other letter case") << u"Fixed_Scope"_s << false << false;
    QTest::addRow("camel case") << u"fixedScope"_s << false << false;
    QTest::addRow("unknown") << u"retainer"_s << false << false;
    QTest::addRow("empty") << QString() << false << false;
}

void ModelRulesTest::deliveryModeReading()
{
    QFETCH(QString, raw);
    QFETCH(bool, fixedScope);
    QFETCH(bool, isCase);
    auto project = Project::make({.name = u"P"_s, .colorHex = u"#000000"_s});
    project->setDeliveryModeRaw(raw);
    QCOMPARE(project->deliveryMode() == ProjectDeliveryMode::FixedScope, fixedScope);
    QCOMPARE(projectDeliveryModeFromRaw(raw).has_value(), isCase);
    // The stored text stays as it came.
    QCOMPARE(project->deliveryModeRaw(), raw);
}

void ModelRulesTest::displayColor_data()
{
    QTest::addColumn<QVariant>("taskColor"); // null: absent
    QTest::addColumn<QVariant>("projectColor"); // null: no project
    QTest::addColumn<QString>("shown");

    QTest::addRow("no colour, no project") << QVariant() << QVariant() << u"#007AFF"_s;
    QTest::addRow("no colour, project's") << QVariant() << QVariant(u"#34C759"_s) << u"#34C759"_s;
    QTest::addRow("own colour wins") << QVariant(u"#FF2D55"_s) << QVariant(u"#34C759"_s) << u"#FF2D55"_s;
    QTest::addRow("empty colour is its own") << QVariant(u""_s) << QVariant(u"#34C759"_s) << QString();
}

void ModelRulesTest::displayColor()
{
    QFETCH(QVariant, taskColor);
    QFETCH(QVariant, projectColor);
    QFETCH(QString, shown);
    auto container = openMemory();
    ModelContext &context = container->mainContext();
    Project *project = projectColor.isNull()
        ? nullptr
        : context.insert(Project::make({.name = u"P"_s, .colorHex = projectColor.toString()}));
    TaskItem *task = context.insert(TaskItem::make({.name = u"T"_s,
        .colorHex = taskColor.isNull() ? std::nullopt : std::optional(taskColor.toString()),
        .project = project}));
    QCOMPARE(task->displayColorHex(), shown);
}

void ModelRulesTest::scopeRules_data()
{
    QTest::addColumn<QString>("record"); // client, project, task or entry
    QTest::addColumn<QString>("workspace"); // the record's own workspace id
    QTest::addColumn<QString>("user"); // the record's own user id (task, entry)
    QTest::addColumn<QString>("taskWorkspace"); // entry only: "-" for no task
    QTest::addColumn<QString>("projectWorkspace"); // task and entry: "-" for no project
    QTest::addColumn<QString>("askWorkspace");
    QTest::addColumn<QString>("askUser");
    QTest::addColumn<bool>("belongs");
    QTest::addColumn<bool>("inScope"); // task and entry only

    QTest::addRow("client in the workspace")
        << u"client"_s << u"A"_s << u""_s << u"-"_s << u"-"_s << u"A"_s << u""_s << true << false;
    QTest::addRow("client in another")
        << u"client"_s << u"A"_s << u""_s << u"-"_s << u"-"_s << u"B"_s << u""_s << false << false;
    QTest::addRow("client without workspace")
        << u"client"_s << u""_s << u""_s << u"-"_s << u"-"_s << u"A"_s << u""_s << false << false;
    QTest::addRow("client, no current workspace")
        << u"client"_s << u"A"_s << u""_s << u"-"_s << u"-"_s << u""_s << u""_s << false << false;
    QTest::addRow("project in the workspace")
        << u"project"_s << u"A"_s << u""_s << u"-"_s << u"-"_s << u"A"_s << u""_s << true << false;
    QTest::addRow("project without workspace")
        << u"project"_s << u""_s << u""_s << u"-"_s << u"-"_s << u"A"_s << u""_s << false << false;

    QTest::addRow("task of the user in the workspace")
        << u"task"_s << u"A"_s << u"U"_s << u"-"_s << u"-"_s << u"A"_s << u"U"_s << true << true;
    QTest::addRow("task of another user")
        << u"task"_s << u"A"_s << u"U"_s << u"-"_s << u"-"_s << u"A"_s << u"V"_s << true << false;
    QTest::addRow("task, nobody signed in")
        << u"task"_s << u"A"_s << u"U"_s << u"-"_s << u"-"_s << u"A"_s << u""_s << true << false;
    QTest::addRow("task without user")
        << u"task"_s << u"A"_s << u""_s << u"-"_s << u"-"_s << u"A"_s << u"U"_s << true << false;
    QTest::addRow("task, no current workspace")
        << u"task"_s << u"A"_s << u"U"_s << u"-"_s << u"A"_s << u""_s << u"U"_s << false << false;
    QTest::addRow("task without workspace, project in it")
        << u"task"_s << u""_s << u"U"_s << u"-"_s << u"A"_s << u"A"_s << u"U"_s << true << true;
    QTest::addRow("task in A, project in B, asked for A")
        << u"task"_s << u"A"_s << u"U"_s << u"-"_s << u"B"_s << u"A"_s << u"U"_s << true << true;
    QTest::addRow("task in A, project in B, asked for B")
        << u"task"_s << u"A"_s << u"U"_s << u"-"_s << u"B"_s << u"B"_s << u"U"_s << true << true;
    QTest::addRow("task in A, no project, asked for B")
        << u"task"_s << u"A"_s << u"U"_s << u"-"_s << u"-"_s << u"B"_s << u"U"_s << false << false;
    QTest::addRow("task and project without workspace")
        << u"task"_s << u""_s << u"U"_s << u"-"_s << u""_s << u"A"_s << u"U"_s << false << false;

    QTest::addRow("entry of the user in the workspace")
        << u"entry"_s << u"A"_s << u"U"_s << u"-"_s << u"-"_s << u"A"_s << u"U"_s << true << true;
    QTest::addRow("entry of another user")
        << u"entry"_s << u"A"_s << u"U"_s << u"-"_s << u"-"_s << u"A"_s << u"V"_s << true << false;
    QTest::addRow("entry without user")
        << u"entry"_s << u"A"_s << u""_s << u"-"_s << u"-"_s << u"A"_s << u"U"_s << true << false;
    QTest::addRow("entry, nobody signed in")
        << u"entry"_s << u"A"_s << u"U"_s << u"-"_s << u"-"_s << u"A"_s << u""_s << true << false;
    QTest::addRow("entry, no current workspace")
        << u"entry"_s << u"A"_s << u"U"_s << u"A"_s << u"A"_s << u""_s << u"U"_s << false << false;
    QTest::addRow("entry without workspace, task's project in it")
        << u"entry"_s << u""_s << u"U"_s << u""_s << u"A"_s << u"A"_s << u"U"_s << true << true;
    QTest::addRow("entry in B, task's project in A")
        << u"entry"_s << u"B"_s << u"U"_s << u""_s << u"A"_s << u"A"_s << u"U"_s << true << true;
    QTest::addRow("entry without workspace, task without project")
        << u"entry"_s << u""_s << u"U"_s << u""_s << u"-"_s << u"A"_s << u"U"_s << false << false;
    QTest::addRow("entry without workspace or task")
        << u"entry"_s << u""_s << u"U"_s << u"-"_s << u"-"_s << u"A"_s << u"U"_s << false << false;
    QTest::addRow("entry's task in the workspace, no project")
        << u"entry"_s << u""_s << u"U"_s << u"A"_s << u"-"_s << u"A"_s << u"U"_s << false << false;
}

void ModelRulesTest::scopeRules()
{
    QFETCH(QString, record);
    QFETCH(QString, workspace);
    QFETCH(QString, user);
    QFETCH(QString, taskWorkspace);
    QFETCH(QString, projectWorkspace);
    QFETCH(QString, askWorkspace);
    QFETCH(QString, askUser);
    QFETCH(bool, belongs);
    QFETCH(bool, inScope);

    auto container = openMemory();
    ModelContext &context = container->mainContext();
    const std::optional<QUuid> asked = scopeId(askWorkspace);
    const std::optional<QUuid> signedIn = scopeId(askUser);

    if (record == u"client") {
        const Client *client
            = context.insert(Client::make({.workspaceId = scopeId(workspace), .name = u"C"_s}));
        QCOMPARE(client->belongsToWorkspace(asked), belongs);
        return;
    }
    if (record == u"project") {
        const Project *project
            = context.insert(Project::make({.workspaceId = scopeId(workspace), .name = u"P"_s}));
        QCOMPARE(project->belongsToWorkspace(asked), belongs);
        return;
    }
    Project *project = projectWorkspace == u"-"
        ? nullptr
        : context.insert(Project::make({.workspaceId = scopeId(projectWorkspace), .name = u"P"_s}));
    if (record == u"task") {
        const TaskItem *task = context.insert(TaskItem::make({.workspaceId = scopeId(workspace),
            .userId = scopeId(user),
            .name = u"T"_s,
            .project = project}));
        QCOMPARE(task->belongsToWorkspace(asked), belongs);
        QCOMPARE(task->isInScope(asked, signedIn), inScope);
        return;
    }
    TaskItem *task = taskWorkspace == u"-"
        ? nullptr
        : context.insert(
            TaskItem::make({.workspaceId = scopeId(taskWorkspace), .name = u"T"_s, .project = project}));
    const TimeEntry *entry = context.insert(
        TimeEntry::make({.task = task, .userId = scopeId(user), .workspaceId = scopeId(workspace)}));
    QCOMPARE(entry->belongsToWorkspace(asked), belongs);
    QCOMPARE(entry->isInScope(asked, signedIn), inScope);
}

QTEST_GUILESS_MAIN(ModelRulesTest)
#include "tst_modelrules.moc"
