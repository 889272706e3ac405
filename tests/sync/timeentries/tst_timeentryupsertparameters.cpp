// The argument object of "upsert_time_entry": which parameters are sent, from where, in what text.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/timeentries/TimeEntryUpsertParameters.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Parameters = TimeEntryUpsertParameters::Map;

namespace {

const QUuid entryId(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s);
const QUuid userId(u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s);
const QUuid entryWorkspace(u"a1a2a3a4-b1b2-c1c2-d1d2-e1e2e3e4e5e6"_s);
const QUuid projectWorkspace(u"b1b2b3b4-c1c2-d1d2-e1e2-f1f2f3f4f5f6"_s);
const QUuid projectBackendId(u"c1c2c3c4-d1d2-e1e2-f1f2-a1a2a3a4a5a6"_s);
const QUuid taskBackendId(u"d1d2d3d4-e1e2-f1f2-a1a2-b1b2b3b4b5b6"_s);
const QUuid categoryId(u"e1e2e3e4-f1f2-a1a2-b1b2-c1c2c3c4c5c6"_s);
const QDateTime start = QDateTime::fromString(u"2025-03-04T11:15:30.250+02:00"_s, Qt::ISODateWithMs);
const QDateTime end = QDateTime::fromString(u"2025-03-04T12:15:30.250+02:00"_s, Qt::ISODateWithMs);

enum class TaskSetup {
    None,
    WithProject, ///< task and project both known to the backend; the project has a workspace
    WithoutBackendId, ///< a task not yet written to the backend, in a known project
};

struct Case {
    TimeEntry::Values values;
    TaskSetup task = TaskSetup::None;
    bool withTask = true;
    /// The end this device guessed for a copy it saw running.
    std::optional<QDateTime> guessedEnd;
};

TimeEntry::Values baseValues();

Case noDurationCase(const QDateTime &endedAt, const QDateTime &guessedEnd)
{
    Case c {baseValues()};
    c.values.endedAt = endedAt;
    c.values.durationSeconds = 90.5;
    c.guessedEnd = guessedEnd;
    return c;
}

TimeEntry::Values baseValues()
{
    TimeEntry::Values v;
    v.id = entryId;
    v.startedAt = start;
    v.userId = userId;
    return v;
}

Parameters expected(const Parameters &extra, const QString &billing = u"unbilled"_s, bool billable = true)
{
    Parameters p {
        {u"p_id"_s, u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s},
        {u"p_user_id"_s, u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_s},
        {u"p_started_at"_s, u"2025-03-04T09:15:30.250Z"_s},
        {u"p_billing_status"_s, billing},
        {u"p_is_billable"_s, billable ? u"true"_s : u"false"_s},
    };
    p.insert(extra);
    return p;
}

} // namespace

Q_DECLARE_METATYPE(Case)

class TimeEntryUpsertParametersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void build_data()
    {
        QTest::addColumn<Case>("input");
        QTest::addColumn<Parameters>("parameters");
        const QString endText = u"2025-03-04T10:15:30.250Z"_s;

        Case running {baseValues()};
        running.values.durationSeconds = 3600;
        running.values.roundingMinutes = 15;
        QTest::addRow("running entry sends no end, duration or rounding") << running << expected({});

        Case stopped {baseValues()};
        stopped.values.endedAt = end;
        stopped.values.durationSeconds = 3600;
        stopped.values.roundingMinutes = 15;
        QTest::addRow("stopped entry with duration and rounding")
            << stopped
            << expected({{u"p_ended_at"_s, endText}, {u"p_duration_seconds"_s, u"3600.0"_s},
                   {u"p_rounding_minutes"_s, u"15"_s}});

        // Only the end the entry has now counts as guessed: a stop the person made since is not.
        Case guessed = noDurationCase(end, end);
        QTest::addRow("an end guessed here is marked")
            << guessed
            << expected({{u"p_ended_at"_s, endText}, {u"p_duration_seconds"_s, u"90.5"_s},
                   {u"p_end_guessed"_s, u"true"_s}});
        QTest::addRow("a stop made after a guessed end is not") << noDurationCase(end,
            end.addSecs(-60)) << expected({{u"p_ended_at"_s, endText}, {u"p_duration_seconds"_s, u"90.5"_s}});

        Case noDuration {baseValues()};
        noDuration.values.endedAt = end;
        noDuration.values.durationSeconds = 90.5;
        QTest::addRow("stopped entry without rounding")
            << noDuration << expected({{u"p_ended_at"_s, endText}, {u"p_duration_seconds"_s, u"90.5"_s}});

        Case texts {baseValues()};
        texts.values.note = u"  "_s;
        texts.values.categoryName = u""_s;
        texts.values.categoryColorHex = u""_s;
        texts.values.categorySystemKeyRaw = u""_s;
        texts.values.categorySource = u""_s;
        QTest::addRow("blank note kept, empty category texts left out")
            << texts << expected({{u"p_note"_s, u"  "_s}});

        Case category {baseValues()};
        category.values.note = u"Design review"_s;
        category.values.hourlyRate = Decimal::fromString(u"85.50"_s);
        category.values.categoryId = categoryId;
        category.values.categoryName = u"Meetings"_s;
        category.values.categoryColorHex = u"#FF9500"_s;
        category.values.categorySystemKeyRaw = u"meetings"_s;
        category.values.categoryConfidence = 0.85;
        category.values.categorySource = u"calendar"_s;
        QTest::addRow("rate and category snapshot")
            << category
            << expected({{u"p_note"_s, u"Design review"_s}, {u"p_hourly_rate"_s, u"85.5"_s},
                   {u"p_category_id"_s, u"E1E2E3E4-F1F2-A1A2-B1B2-C1C2C3C4C5C6"_s},
                   {u"p_category_name"_s, u"Meetings"_s}, {u"p_category_color_hex"_s, u"#FF9500"_s},
                   {u"p_category_system_key"_s, u"meetings"_s}, {u"p_category_confidence"_s, u"0.85"_s},
                   {u"p_category_source"_s, u"calendar"_s}});

        const auto withBilling = [](const QString &raw, bool billable) {
            Case c {baseValues()};
            c.values.billingStatusRaw = raw;
            c.values.isBillable = billable;
            return c;
        };
        QTest::addRow("invoiced") << withBilling(u"invoiced"_s, true) << expected({}, u"invoiced"_s);
        QTest::addRow("paid") << withBilling(u"paid"_s, true) << expected({}, u"paid"_s);
        QTest::addRow("other letter case reads unbilled") << withBilling(u"Paid"_s, true) << expected({});
        QTest::addRow("non-billable flag")
            << withBilling(u"unbilled"_s, false) << expected({}, u"unbilled"_s, false);
        // The server has no "nonBillable": the flag carries it, or the row comes back billable.
        QTest::addRow("non-billable state on a billable flag is sent as not billable")
            << withBilling(u"nonBillable"_s, true) << expected({}, u"unbilled"_s, false);
        // Billed time moved onto a task that is not billable: read back, the row says unbilled.
        QTest::addRow("paid state on a non-billable flag is sent as unbilled")
            << withBilling(u"paid"_s, false) << expected({}, u"unbilled"_s, false);

        Case ownTaskId {baseValues()};
        ownTaskId.values.taskSupabaseId = taskBackendId;
        ownTaskId.values.workspaceId = entryWorkspace;
        // Its row's task has not arrived here yet: the upload keeps the row's task.
        QTest::addRow("no task here yet: the entry's own workspace and the task id its row had")
            << ownTaskId
            << expected({{u"p_workspace_id"_s, u"A1A2A3A4-B1B2-C1C2-D1D2-E1E2E3E4E5E6"_s},
                   {u"p_task_id"_s, u"D1D2D3D4-E1E2-F1F2-A1A2-B1B2B3B4B5B6"_s}});

        const Parameters taskIds {{u"p_workspace_id"_s, u"B1B2B3B4-C1C2-D1D2-E1E2-F1F2F3F4F5F6"_s},
            {u"p_project_id"_s, u"C1C2C3C4-D1D2-E1E2-F1F2-A1A2A3A4A5A6"_s},
            {u"p_task_id"_s, u"D1D2D3D4-E1E2-F1F2-A1A2-B1B2B3B4B5B6"_s}};
        QTest::addRow("task: project's workspace, project and task ids")
            << Case {baseValues(), TaskSetup::WithProject} << expected(taskIds);

        Case ownWorkspace {baseValues(), TaskSetup::WithProject};
        ownWorkspace.values.workspaceId = entryWorkspace;
        Parameters ownWorkspaceIds = taskIds;
        ownWorkspaceIds.insert(u"p_workspace_id"_s, u"A1A2A3A4-B1B2-C1C2-D1D2-E1E2E3E4E5E6"_s);
        QTest::addRow("the entry's own workspace wins") << ownWorkspace << expected(ownWorkspaceIds);

        // The project follows from the task: a row without the task names none, as every device
        // reads such a row back without one.
        Parameters withoutTask = taskIds;
        withoutTask.remove(u"p_task_id"_s);
        withoutTask.remove(u"p_project_id"_s);
        QTest::addRow("task unknown to the backend: neither task nor project sent")
            << Case {baseValues(), TaskSetup::WithoutBackendId} << expected(withoutTask);
        QTest::addRow("fallback leaves out the task and its project")
            << Case {baseValues(), TaskSetup::WithProject, false} << expected(withoutTask);
    }

    void build()
    {
        QFETCH(Case, input);
        QFETCH(Parameters, parameters);

        auto container = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
        ModelContext &context = container->mainContext();
        TimeEntry::Values values = input.values;
        if (input.task != TaskSetup::None) {
            Project *project = context.insert(Project::make(
                {.supabaseId = projectBackendId, .workspaceId = projectWorkspace, .name = u"Site"_s}));
            TaskItem::Values task;
            task.name = u"Layout"_s;
            task.project = project;
            if (input.task == TaskSetup::WithProject)
                task.supabaseId = taskBackendId;
            values.task = context.insert(TaskItem::make(task));
        }
        TimeEntry *entry = context.insert(TimeEntry::make(values));
        entry->setGuessedEndedAt(input.guessedEnd);

        const Parameters built = TimeEntryUpsertParameters::build(*entry, userId, input.withTask);
        QCOMPARE(built, parameters);
        // On the wire every value is a JSON string.
        const QJsonObject json = TimeEntryUpsertParameters::toJson(built);
        QCOMPARE(json.size(), parameters.size());
        for (const QJsonValue &value : json)
            QVERIFY(value.isString());
    }

    void realNumberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("whole") << 3600.0 << u"3600.0"_s;
        QTest::addRow("half") << 90.5 << u"90.5"_s;
        QTest::addRow("fraction") << 0.85 << u"0.85"_s;
        QTest::addRow("zero") << 0.0 << u"0.0"_s;
        QTest::addRow("negative") << -12.0 << u"-12.0"_s;
        QTest::addRow("shortest round trip") << 0.1 + 0.2 << u"0.30000000000000004"_s;
    }

    void realNumberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TimeEntryUpsertParameters::realNumberText(value), text);
    }
};

QTEST_GUILESS_MAIN(TimeEntryUpsertParametersTest)
#include "tst_timeentryupsertparameters.moc"
