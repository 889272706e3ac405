#include "BulkEditorFixture.h"

BulkTimeEntryEditorModel &BulkEditorFixture::make()
{
    model.reset();
    TimerEngine &engine = timer.engine ? *timer.engine : timer.makeEngine();
    if (signedIn) {
        engine.setCurrentUserId(user);
        engine.setCurrentWorkspaceId(workspace);
    }
    model = std::make_unique<BulkTimeEntryEditorModel>(BulkTimeEntryEditorModel::Services {
        .engine = &engine,
        .session =
            [this] {
                return SheetSession {workspace, signedIn ? std::optional(user) : std::nullopt};
            },
        .timeZone = zone,
    });
    return *model;
}

QDateTime BulkEditorFixture::at(int hour, int minute, int daysFromToday, int second) const
{
    return QDateTime(QDate(2026, 3, 4).addDays(daysFromToday), QTime(hour, minute, second), zone).toUTC();
}

TaskItem *BulkEditorFixture::task(const QString &name, bool billable, Project *project)
{
    TaskItem *task = timer.addTask(name, billable, project);
    task->setUserId(user);
    task->setWorkspaceId(workspace);
    context().save(u"test task scope"_s);
    return task;
}

TimeEntry *BulkEditorFixture::entry(const EntryShape &shape)
{
    TimeEntry::Values values;
    values.startedAt = shape.start;
    if (shape.seconds) {
        values.endedAt = shape.start.addSecs(*shape.seconds);
        values.durationSeconds = shape.durationSeconds.value_or(double(*shape.seconds));
        values.roundingMinutes = 0;
    }
    values.task = shape.task;
    values.taskSupabaseId = shape.task ? shape.task->supabaseId() : std::nullopt;
    values.note = shape.note;
    values.billingStatusRaw = shape.billingStatusRaw;
    values.isBillable = shape.isBillable;
    values.userId = user;
    values.workspaceId = workspace;
    TimeEntry *entry = context().insert(TimeEntry::make(values));
    context().save(u"test entry"_s);
    return entry;
}

BulkTimeEntryEditorModel &BulkEditorFixture::open(
    const std::vector<TimeEntry *> &entries, const QDateTime &day)
{
    BulkTimeEntryEditorModel &editor = model ? *model : make();
    editor.setCatalogueSources(
        context().fetch<TaskItem>(), context().fetch<Client>(), context().fetch<Project>());
    editor.setDay(day, entries);
    return editor;
}
