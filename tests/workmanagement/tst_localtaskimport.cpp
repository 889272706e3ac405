// Imported backend tasks reaching the local store, and the service's answers while it reaches no
// backend.
#include "../platform/supabase/AwaitBlocking.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "workmanagement/LocalTaskImport.h"
#include "workmanagement/WorkManagementError.h"
#include "workmanagement/WorkManagementService.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QUuid uid(int n)
{
    return QUuid(uint(0xC0000000 + n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

QDateTime at(int day)
{
    return QDateTime(QDate(2026, 2, day), QTime(10, 0), Qt::UTC);
}

WorkManagementImportedTask importedRow(const QString &name, const QDateTime &updatedAt = at(3))
{
    return {.id = uid(30),
        .workspaceId = uid(1),
        .projectId = uid(20),
        .userId = uid(2),
        .name = name,
        .note = u"https://tracker.example/ISS-4"_s,
        .colorHex = u"#FF9500"_s,
        .isBillable = false,
        .isArchived = false,
        .createdAt = at(1),
        .updatedAt = updatedAt};
}

struct Store {
    std::unique_ptr<ModelContainer> container = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    Project *project = nullptr;

    Store()
    {
        Client *client = context().insert(Client::make({.supabaseId = uid(10), .name = u"Acme"_s}));
        project
            = context().insert(Project::make({.supabaseId = uid(20), .name = u"Site"_s, .client = client}));
        context().save(u"fixture"_s);
    }
    ModelContext &context() { return container->mainContext(); }
    ImportProjectResolver resolver()
    {
        return [this](const QUuid &id) { return project->supabaseId() == id ? project : nullptr; };
    }
};

} // namespace

class LocalTaskImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aNewTaskJoinsTheResolvedProjectAsSynced()
    {
        Store store;
        TaskItem *task = upsertLocalTaskFromImport(
            importedRow(u"Fix login"_s), uid(1), uid(2), store.context(), store.resolver());
        QVERIFY(task);
        QCOMPARE(task->supabaseId(), uid(30));
        QCOMPARE(task->project(), store.project);
        QCOMPARE(task->name(), u"Fix login"_s);
        QCOMPARE(task->isBillable(), false);
        QCOMPARE(task->colorHex(), u"#FF9500"_s);
        QVERIFY(!task->needsSync());
        QVERIFY(!store.context().hasChanges());

        // The same row again reuses the task.
        QCOMPARE(upsertLocalTaskFromImport(
                     importedRow(u"Fix login"_s), uid(1), uid(2), store.context(), store.resolver()),
            task);
        QCOMPARE(store.context().fetchCount<TaskItem>(), 1);
    }

    void aTaskWithoutLocalProjectIsRefusedAndNothingIsWritten()
    {
        Store store;
        try {
            upsertLocalTaskFromImport(importedRow(u"Fix login"_s), uid(1), uid(2), store.context(),
                [](const QUuid &) { return nullptr; });
            QFAIL("no error");
        } catch (const WorkManagementError &error) {
            QCOMPARE(error.domain(), u"WorkManagementImport"_s);
            QCOMPARE(error.code(), 1);
            QCOMPARE(error.message(), u"Imported task could not be attached to a local Velto project."_s);
        }
        QCOMPARE(store.context().fetchCount<TaskItem>(), 0);
    }

    // A reused task merges like a pulled row: a rename still waiting to go up stays, the rate the
    // import answer does not carry stays, and without a resolved project the task keeps its own.
    void aReusedTaskKeepsItsPendingEditsRateAndProject()
    {
        Store store;
        TaskItem *task = upsertLocalTaskFromImport(
            importedRow(u"Fix login"_s), uid(1), uid(2), store.context(), store.resolver());
        task->setName(u"Fix login (urgent)"_s);
        task->setHourlyRate(Decimal::fromString(u"95.50"_s));
        task->setNeedsSync(true);
        store.context().save(u"local edit"_s);

        WorkManagementImportedTask again = importedRow(u"Fix login"_s, at(4));
        again.isArchived = true;
        QCOMPARE(upsertLocalTaskFromImport(
                     again, uid(1), uid(2), store.context(), [](const QUuid &) { return nullptr; }),
            task);
        QCOMPARE(task->name(), u"Fix login (urgent)"_s);
        QCOMPARE(task->hourlyRate(), Decimal::fromString(u"95.50"_s));
        QCOMPARE(task->isArchived(), true);
        QCOMPARE(task->project(), store.project);
    }

    // A service that reaches no backend fails every call as signed out, before any network.
    void aServiceWithoutBackendFailsAsSignedOut()
    {
        WorkManagementService service;
        awaitBlocking(service.refreshState());
        QCOMPARE(service.lastError(), WorkManagementError::notAuthenticated().message());
        QVERIFY(!service.isConnected(WorkManagementProvider::Linear));
        QVERIFY(!service.isRefreshing());
        QVERIFY_THROWS_EXCEPTION(
            WorkManagementError, awaitBlocking(service.loadAssociationSuggestions(uid(20), true)));

        service.clearLastError();
        QSignalSpy errors(&service, &WorkManagementService::lastErrorChanged);
        QVERIFY_THROWS_EXCEPTION(WorkManagementError,
            awaitBlocking(service.importTask(WorkManagementProvider::Linear, {}, uid(20))));
        QCOMPARE(errors.count(), 0);
        QVERIFY(!service.isImportingTask());
    }
};

QTEST_GUILESS_MAIN(LocalTaskImportTest)
#include "tst_localtaskimport.moc"
