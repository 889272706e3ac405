// Clients, projects and tasks changed through their editors, and tasks made on the new-task sheet.
#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "clients/views/ClientEditorModel.h"
#include "clients/views/EditTaskModel.h"
#include "clients/views/EditorEnvironment.h"
#include "clients/views/EditorInput.h"
#include "clients/views/ProjectEditorModel.h"
#include "estimates/EstimateSource.h"
#include "tracking/views/sheets/NewTaskSheetModel.h"

#include <QSet>

using namespace Qt::StringLiterals;
using Kind = SyncModel::Kind;

namespace {

const QStringList colors {u"#FF3B30"_s, u"#34C759"_s, u"#5856D6"_s, u"#FF9500"_s};

class NoEstimates final : public EstimateSource {
public:
    bool hasEstimate(const QUuid &) const override { return false; }
    CategoryBudget budget(const QUuid &, EstimateCategory) const override { return {}; }
};

/// What the editors of one device read, as the application hands it to them.
struct Editors {
    NoEstimates estimates;
    EditorEnvironment environment;

    explicit Editors(SyncDevice &device)
        : environment({&device.context(), &device.auth(), &device.taxonomy(), &device.fixture().notifications,
            &device.clock(), &estimates})
    {
    }
};

/// One change made in the client or project editor: name, rate, colour or archive; says which.
template <typename Editor>
QString changeInEditor(
    Editor &editor, int choice, const QString &name, const Decimal &rate, const QString &color)
{
    switch (choice) {
    case 0:
        editor.setName(name);
        return u"name "_s + editor.name();
    case 1:
        editor.setDefaultRateText(rate.toString(2));
        return u"rate "_s + editor.defaultRateText();
    case 2:
        if constexpr (std::is_same_v<Editor, ClientEditorModel>)
            editor.setSelectedColorHex(color);
        else
            editor.chooseColor(color);
        return u"colour "_s + editor.selectedColorHex();
    default:
        editor.setArchived(!editor.isArchived());
        return editor.isArchived() ? u"archived"_s : u"restored"_s;
    }
}

QString failureOf(const EditorModelBase &editor)
{
    return editor.syncErrorMessage().isEmpty() ? QString()
                                               : u" (failed: "_s + editor.syncErrorMessage() + u")"_s;
}

} // namespace

QString TwoDeviceRun::pickedColor()
{
    return colors[pick(int(colors.size()))];
}

void TwoDeviceRun::editClient(int d)
{
    resolveClientIds();
    const std::vector<Client *> clients = ordered<Client>(d);
    if (clients.empty())
        return log(d, u"has no client to edit"_s);
    Client *client = clients[pick(int(clients.size()))];
    SyncModel::Record *record = recordOf(d, Kind::Client, client->id(), client->supabaseId());
    if (!record)
        return log(d, u"edits a client nobody made"_s);
    const QJsonObject seen = factsOf(d, *record);
    Editors editors(device(d));
    ClientEditorModel editor(&editors.environment, client);
    const QString change = changeInEditor(editor, pick(4), newName(u"Client"_s), randomRate(), pickedColor());
    awaitBlocking(editor.saveClient());
    writeChanged(d, *record, seen, {u"name"_s, u"email"_s, u"default_rate"_s, u"is_archived"_s});
    log(d, u"edits client %1 in its editor: %2%3"_s.arg(record->label, change, failureOf(editor)));
}

void TwoDeviceRun::editProject(int d)
{
    resolveClientIds();
    const std::vector<Project *> projects = ordered<Project>(d);
    if (projects.empty())
        return log(d, u"has no project to edit"_s);
    Project *project = projects[pick(int(projects.size()))];
    SyncModel::Record *record = recordOf(d, Kind::Project, project->id(), project->supabaseId());
    if (!record)
        return log(d, u"edits a project nobody made"_s);
    const QJsonObject seen = factsOf(d, *record);
    Editors editors(device(d));
    ProjectEditorModel editor(&editors.environment, project, nullptr);
    QString change;
    if (const int choice = pick(5); choice < 4) {
        change = changeInEditor(editor, choice, newName(u"Project"_s), randomRate(), pickedColor());
        awaitBlocking(editor.saveProject());
    } else {
        // The editor's removal archives the project and keeps its tasks and entries.
        awaitBlocking(editor.archiveProject());
        change = u"removed"_s;
    }
    writeChanged(d, *record, seen,
        {u"name"_s, u"client_id"_s, u"color_hex"_s, u"default_rate"_s, u"delivery_mode"_s, u"is_archived"_s});
    log(d, u"edits project %1 in its editor: %2%3"_s.arg(record->label, change, failureOf(editor)));
}

void TwoDeviceRun::editTask(int d)
{
    const std::vector<TaskItem *> tasks = ordered<TaskItem>(d);
    if (tasks.empty())
        return log(d, u"has no task to edit"_s);
    TaskItem *task = tasks[pick(int(tasks.size()))];
    SyncModel::Record *record = recordOf(d, Kind::Task, task->id(), task->supabaseId());
    if (!record)
        return log(d, u"edits a task nobody made"_s);
    const QJsonObject seen = factsOf(d, *record);
    Editors editors(device(d));
    EditTaskModel editor(&editors.environment, task);
    QString change;
    switch (pick(6)) {
    case 0:
        editor.setName(newName(u"Task"_s));
        change = u"name "_s + editor.name();
        break;
    case 5:
        // Half hours: an estimate the backend keeps to the minute.
        editor.setEstimatedHoursText(QString::number(double(1 + pick(80)) / 2.0));
        change = u"estimate "_s + editor.estimatedHoursText();
        break;
    case 1: {
        // Row 0 is "None": the backend keeps every task in a project.
        const int rows = int(editor.availableProjects().size());
        if (rows > 0)
            editor.selectProjectRow(1 + pick(rows));
        change = u"project row %1"_s.arg(editor.selectedProjectRow());
        break;
    }
    case 2:
        editor.chooseColor(pickedColor());
        change = u"colour "_s + editor.selectedColorHex();
        break;
    case 3:
        editor.setBillable(!editor.isBillable());
        change = editor.isBillable() ? u"billable"_s : u"not billable"_s;
        break;
    default:
        editor.setArchived(!editor.isArchived());
        change = editor.isArchived() ? u"archived"_s : u"restored"_s;
        break;
    }
    awaitBlocking(editor.saveTask());
    writeChanged(d, *record, seen,
        {u"name"_s, u"project_id"_s, u"note"_s, u"color_hex"_s, u"hourly_rate"_s, u"is_billable"_s,
            u"is_archived"_s, u"estimated_hours"_s});
    log(d, u"edits task %1 in its editor: %2%3"_s.arg(record->label, change, failureOf(editor)));
}

void TwoDeviceRun::createTaskFromSheet(int d, bool startTimer)
{
    std::vector<Project *> projects = ordered<Project>(d);
    std::erase_if(projects, [](const Project *project) { return !project->supabaseId(); });
    if (projects.empty())
        return log(d, u"has no written project for a new task"_s);
    Project *project = projects[pick(int(projects.size()))];
    const QString name = newName(u"Task"_s);
    NewTaskSheetModel::Dependencies dependencies;
    dependencies.context = &device(d).context();
    dependencies.clock = &device(d).clock();
    dependencies.session = [this] { return session(); };
    dependencies.taxonomy = &device(d).taxonomy();
    dependencies.timer = &device(d).engine();
    dependencies.notifications = &device(d).fixture().notifications;
    NewTaskSheetModel sheet(dependencies, {.preselectedProject = project, .initialTaskName = name});
    sheet.appear();
    if (!sheet.canCreate())
        return log(d, u"cannot create task \"%1\" on the sheet"_s.arg(name));
    QSet<QUuid> before;
    for (const TaskItem *task : device(d).context().fetch<TaskItem>())
        before.insert(task->id());
    const Takeover replaced = takeoverDuring(d, [&] {
        QCoro::Task<> creating = sheet.create();
        // Cancelled while the write is out: the task stays, no timer starts.
        if (!startTimer)
            sheet.cancel();
        awaitBlocking(std::move(creating));
    });

    const TaskItem *made = nullptr;
    for (const TaskItem *task : device(d).context().fetch<TaskItem>()) {
        if (!before.contains(task->id()))
            made = task;
    }
    if (!made)
        return log(d, u"creates no task on the sheet"_s);
    const QUuid id = made->id();
    const QJsonObject facts = factsOf(d, Kind::Task, made->supabaseId().value_or(id));
    QJsonObject writes;
    for (const QString &field : {u"name"_s, u"color_hex"_s, u"is_billable"_s})
        writes.insert(field, facts.value(field));
    const QString label = m_model->add(Kind::Task, d, id, id, writes);
    const bool didStart = startedNewTimer(d);
    log(d,
        u"creates task %1 \"%2\" on the sheet under %3%4"_s.arg(label, name,
            labelOf(d, Kind::Project, project->id(), project->supabaseId()),
            didStart ? u" and starts "_s + started(d, replaced, QString()) : u", no timer"_s));
}
