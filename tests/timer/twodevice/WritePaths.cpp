// What the person writes through the program's screens rather than the timer: the ledger's delete,
// an external task put on the running entry, a hand-added entry, a day saved in the bulk editor
// (sometimes while the other device changes it) and a timer started from the command palette. Each
// goes through the screen's own model.
#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "ControllableWorkManagementService.h"
#include "DrawingFrom.h"
#include "ImportRecordingService.h"
#include "WorkManagementStandIn.h"
#include "backend/ReleaseFlagService.h"
#include "calendar/CalendarService.h"
#include "platform/calendar/InMemoryEventStore.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "timer/TimeEntryWriter.h"
#include "tracking/views/bulkeditor/BulkTimeEntryEditorModel.h"
#include "tracking/views/ledger/rows/RunningEntryTaskAttach.h"
#include "tracking/views/palette/CommandPaletteBindings.h"
#include "tracking/views/palette/CommandPaletteEntry.h"
#include "tracking/views/palette/CommandPaletteModel.h"
#include "tracking/views/sheets/NewTimeEntrySheetModel.h"

#include <QSet>

using namespace Qt::StringLiterals;
using Kind = SyncModel::Kind;

namespace {

constexpr int writePercent = 30;
/// Of the day editor's saves, those the other device races while the editor is open.
constexpr int racePercent = 40;
/// Of the steps, those after which a device spends a day offline.
constexpr int offlineDayPercent = 1;
const QStringList entryFields {u"started_at"_s, u"ended_at"_s, u"note"_s, u"task_id"_s, u"is_billable"_s,
    u"billing_status"_s, u"hourly_rate"_s};

/// The main window the palette would steer: nothing to steer here.
struct IgnoredBindings : CommandPaletteBindings {
    void setSelectedSidebarItem(SidebarItem) override { }
    void setTaskSearchText(const QString &) override { }
    void clearSelectedTask() override { }
    void setSelectedClientId(const std::optional<QUuid> &) override { }
    void setSelectedProjectId(const std::optional<QUuid> &) override { }
    void setShowAIChat(bool) override { }
    std::function<void(SidebarItem)> sectionRoute() const override
    {
        return [](SidebarItem) {};
    }
};

template <typename T> QSet<QUuid> idsOf(const std::vector<T *> &objects)
{
    QSet<QUuid> ids;
    for (const T *object : objects)
        ids.insert(object->id());
    return ids;
}

} // namespace

QString TwoDeviceRun::importedTask(int d, const std::optional<WorkManagementImportTaskResponse> &imported)
{
    if (!imported)
        return u"no task"_s;
    const QUuid backendId = imported->task.id;
    const TaskItem *local = nullptr;
    for (const TaskItem *candidate : device(d).context().fetch<TaskItem>()) {
        if (candidate->supabaseId() == backendId)
            local = candidate;
    }
    const QUuid localId = local ? local->id() : backendId;
    if (SyncModel::Record *known = m_model->taxonomy(Kind::Task, d, backendId, localId))
        return known->label + u" (reused)"_s;
    return m_model->add(
        Kind::Task, d, localId, backendId, {{u"name"_s, imported->task.name}, {u"is_billable"_s, true}});
}

void TwoDeviceRun::writeSometimes()
{
    const DrawingFrom own(m_draws, m_writeRandom);
    if (!chance(writePercent))
        return;
    // A moment after the step before: two devices never act in the same millisecond.
    advance(1 + pick(3));
    const int d = pick(SyncModel::devices);
    const int op = pick(100);
    if (op < 12)
        deleteFromLedger(d);
    else if (op < 22)
        attachExternalTask(d);
    else if (op < 29)
        editClient(d);
    else if (op < 36)
        editProject(d);
    else if (op < 45)
        editTask(d);
    else if (op < 57)
        createTaskFromSheet(d, chance(60));
    else if (op < 72)
        addEntryByHand(d);
    else if (op < 90)
        editDay(d);
    else
        startFromPalette(d);
    settle();
    checkDevices();
}

void TwoDeviceRun::deleteFromLedger(int d)
{
    const std::vector<TimeEntry *> entries = ordered<TimeEntry>(d);
    if (entries.empty())
        return log(d, u"has no entry to delete in the ledger"_s);
    const TimeEntry *entry = entries[pick(int(entries.size()))];
    const QUuid id = entry->id();
    SyncModel::Record *record = m_model->entry(id);
    const QJsonObject seen = entryFacts(d, id);
    const QString what = label(entry);
    // The running entry too: the ledger's and the day editor's deletes go through the same writer.
    if (TimeEntryWriter(device(d).engine()).remove(id).outcome != EntryDeletion::Outcome::Deleted)
        return log(d, u"cannot delete %1 in the ledger"_s.arg(what));
    if (record)
        m_model->remove(*record, d, seen);
    log(d, u"deletes %1 in the ledger"_s.arg(what));
}

void TwoDeviceRun::attachExternalTask(int d)
{
    TimerEngine &engine = device(d).engine();
    TimeEntry *current = engine.currentEntry() && engine.isRunning() ? engine.currentEntry() : nullptr;
    std::vector<Project *> projects = ordered<Project>(d);
    std::erase_if(projects, [](const Project *project) { return !project->supabaseId(); });
    if (!current || projects.empty())
        return log(d, u"has no running entry or written project for an external task"_s);
    const Project *project = projects[pick(int(projects.size()))];
    const QUuid projectId = *project->supabaseId();
    const QUuid entryId = current->id();
    const QJsonObject seen = entryFacts(d, entryId);
    const QString what = label(current);

    // The person's Linear issues through the backend's work-management stand-in; both devices pick
    // from the same few, so an item is sometimes imported twice: one task, the second reused.
    // Retries wait in real time: the devices' clocks stand still while a step runs.
    WorkManagementServiceDependencies deps;
    deps.client = &device(d).client();
    ImportRecordingService work(deps);
    work.setSessionScope(SessionScope(m_scope.userId, m_scope.workspaceId));
    try {
        awaitBlocking(work.refreshState());
        if (!work.isConnected(WorkManagementProvider::Linear)
            && !WorkManagementStandIn::connect(work, WorkManagementProvider::Linear))
            return log(d, u"cannot connect Linear: %1"_s.arg(work.lastErrorText()));
        awaitBlocking(work.loadIssues(WorkManagementProvider::Linear, std::nullopt));
    } catch (const std::exception &error) {
        // Offline: the person sees no issues to pick from.
        return log(d, u"cannot reach Linear: %1"_s.arg(QString::fromUtf8(error.what())));
    }
    if (work.linearIssues().isEmpty())
        return log(d, u"finds no Linear issue: %1"_s.arg(work.lastErrorText()));
    RunningEntryExternalSuggestion suggestion;
    suggestion.source.provider = WorkManagementProvider::Linear;
    suggestion.issue = work.linearIssues().at(pick(std::min<int>(3, int(work.linearIssues().size()))));
    const QString name = suggestion.issue.title;
    TaskAssociationServices services;
    services.workManagement = &work;
    services.auth = &device(d).auth();
    services.timer = &engine;
    services.timeEntrySync = &device(d).entrySync();
    services.context = &device(d).context();
    services.clock = &device(d).clock();
    const RunningEntryTaskAttach::Outcome outcome = awaitBlocking(
        RunningEntryTaskAttach::run(services, ModelRef<TimeEntry>(current), suggestion, projectId));

    // The row is on the server once imported, whatever became of the attach; a reused one is known.
    const QString task = importedTask(d, work.imported);
    if (outcome.kind != RunningEntryTaskAttach::Outcome::Kind::Attached)
        return log(d, u"cannot attach external task %1 to %2: %3"_s.arg(task, what, outcome.error));
    if (SyncModel::Record *record = m_model->entry(entryId))
        writeChanged(
            d, *record, seen, {u"task_id"_s, u"is_billable"_s, u"billing_status"_s, u"hourly_rate"_s});
    log(d, u"attaches external task %1 \"%2\" to %3"_s.arg(task, name, what));
}

void TwoDeviceRun::addEntryByHand(int d)
{
    TimerEngine &engine = device(d).engine();
    NewTimeEntrySheetModel sheet({&device(d).context(), &device(d).clock(), &device(d).fixture().settings,
        &engine, [this] { return session(); }, &device(d).entrySync(), &device(d).fixture().notifications});
    const QSet<QUuid> offered = idsOf(sheet.offeredTasks());
    std::vector<TaskItem *> tasks = ordered<TaskItem>(d);
    std::erase_if(tasks, [&](const TaskItem *task) { return !offered.contains(task->id()); });
    if (tasks.empty())
        return log(d, u"has no task to add an entry for"_s);
    TaskItem *task = tasks[pick(int(tasks.size()))];
    const QDateTime end = deviceNow(d).addSecs(-60 * pick(240));
    const QDateTime start = end.addSecs(-60 * (1 + pick(120)) - pick(60));
    const QString note = chance(50) ? QString() : u"h%1"_s.arg(m_step);
    const bool billable = chance(80);
    sheet.setSelectedTaskId(task->id());
    sheet.setStartedAt(start);
    sheet.setEndedAt(end);
    sheet.setNote(note);
    sheet.setBillable(billable);
    const QSet<QUuid> before = idsOf(device(d).context().fetch<TimeEntry>());
    sheet.addEntry();
    QUuid made;
    for (const TimeEntry *entry : device(d).context().fetch<TimeEntry>()) {
        if (!before.contains(entry->id()))
            made = entry->id();
    }
    if (made.isNull())
        return log(d, u"adds no entry by hand"_s);
    const QString added = m_model->add(Kind::Entry, d, made, made, madeEntryFacts(d, made));
    log(d,
        u"adds %1 by hand on %2 from %3 to %4%5"_s.arg(added,
            labelOf(d, Kind::Task, task->id(), task->supabaseId()), start.toString(Qt::ISODate),
            end.toString(Qt::ISODate), billable ? QString() : u", not billable"_s));
}

void TwoDeviceRun::offlineDaySometimes()
{
    const DrawingFrom own(m_draws, m_offlineDayRandom);
    if (!chance(offlineDayPercent))
        return;
    const int d = pick(SyncModel::devices);
    if (!device(d).isLaunched())
        return;
    device(d).setOnline(false);
    // Far more than one upload pass takes, back to back, the newest ending an hour ago: what the
    // program's own triggers must send, all of it, once the network is back.
    const int count = 100 + pick(300);
    QDateTime end = deviceNow(d).addSecs(-3600);
    int added = 0;
    for (int i = 0; i < count; ++i) {
        TimerEngine &engine = device(d).engine();
        NewTimeEntrySheetModel sheet(
            {&device(d).context(), &device(d).clock(), &device(d).fixture().settings, &engine,
                [this] { return session(); }, &device(d).entrySync(), &device(d).fixture().notifications});
        const QSet<QUuid> offered = idsOf(sheet.offeredTasks());
        std::vector<TaskItem *> tasks = ordered<TaskItem>(d);
        std::erase_if(tasks, [&](const TaskItem *task) { return !offered.contains(task->id()); });
        if (tasks.empty())
            break;
        const QDateTime start = end.addSecs(-60 * (2 + pick(6)));
        sheet.setSelectedTaskId(tasks[pick(int(tasks.size()))]->id());
        sheet.setStartedAt(start);
        sheet.setEndedAt(end);
        sheet.setNote(chance(30) ? u"d%1.%2"_s.arg(m_step).arg(i) : QString());
        sheet.setBillable(chance(80));
        end = start.addSecs(-60);
        const QSet<QUuid> before = idsOf(device(d).context().fetch<TimeEntry>());
        sheet.addEntry();
        for (const TimeEntry *entry : device(d).context().fetch<TimeEntry>()) {
            if (!before.contains(entry->id())) {
                m_model->add(Kind::Entry, d, entry->id(), entry->id(), madeEntryFacts(d, entry->id()));
                ++added;
            }
        }
    }
    log(d,
        u"goes offline for a day and adds %1 entries by hand, back to back until %2"_s.arg(added).arg(
            end.toString(Qt::ISODate)));
    settle();
    checkDevices();
}

void TwoDeviceRun::editDay(int d)
{
    TimerEngine &engine = device(d).engine();
    BulkTimeEntryEditorModel editor({&engine, [this] { return session(); }, QTimeZone::utc()});
    const QDateTime now = deviceNow(d);
    const QDate today = now.toUTC().date();
    // The day's entries as the ledger hands them over, again whenever the store changed.
    const auto dayEntries = [&](const QSet<QUuid> &among) {
        std::vector<TimeEntry *> entries = ordered<TimeEntry>(d);
        std::erase_if(entries, [&](const TimeEntry *entry) {
            return entry->startedAt().toUTC().date() != today
                || (!among.isEmpty() && !among.contains(entry->id()));
        });
        std::stable_sort(entries.begin(), entries.end(),
            [](const TimeEntry *a, const TimeEntry *b) { return a->startedAt() < b->startedAt(); });
        return entries;
    };
    const std::vector<TimeEntry *> entries = dayEntries({});
    const QSet<QUuid> shown = idsOf(entries);
    editor.setDay(now, entries);
    editor.setCatalogueSources(ordered<TaskItem>(d), ordered<Client>(d), ordered<Project>(d));
    std::vector<TaskItem *> tasks;
    for (const ModelRef<TaskItem> &ref : editor.catalogue().tasks) {
        if (ref.get())
            tasks.push_back(ref.get());
    }

    QStringList did;
    QSet<QUuid> touched;
    const int edits = 1 + pick(3);
    for (int i = 0; i < edits; ++i) {
        const std::vector<BulkTimeEntryDraft> rows = editor.visibleRows();
        const int what = rows.empty() ? 3 : pick(5);
        const BulkTimeEntryDraft row = rows.empty() ? BulkTimeEntryDraft {} : rows[pick(int(rows.size()))];
        if (what != 3 && row.entryId)
            touched.insert(*row.entryId);
        if (what == 0) {
            editor.setNote(row.id, u"b%1"_s.arg(m_step));
            did.append(u"note of row at %1"_s.arg(editor.timeText(row.start)));
        } else if (what == 1) {
            const bool end = !row.isRunning && chance(50);
            const QDateTime from = end ? row.end : row.start;
            const QDateTime to = from.addSecs(60 * (chance(50) ? -(5 + pick(55)) : 5 + pick(55)));
            const QString text = editor.commitTime(row.id,
                end ? BulkTimeEntryEditorModel::TimeField::End : BulkTimeEntryEditorModel::TimeField::Start,
                editor.timeText(to));
            did.append(u"%1 of row at %2 to %3"_s.arg(
                end ? u"end"_s : u"start"_s, editor.timeText(row.start), text));
        } else if (what == 2 && !tasks.empty()) {
            TaskItem *task = tasks[pick(int(tasks.size()))];
            editor.setTask(row.id, task->id());
            did.append(u"task of row at %1 to %2"_s.arg(
                editor.timeText(row.start), labelOf(d, Kind::Task, task->id(), task->supabaseId())));
        } else if (what == 3 && !tasks.empty()) {
            editor.addRow();
            const BulkTimeEntryDraft added = editor.rows().back();
            TaskItem *task = tasks[pick(int(tasks.size()))];
            editor.setTask(added.id, task->id());
            editor.setNote(added.id, u"a%1"_s.arg(m_step));
            // The person types when it was, so two added rows seldom start in the same minute.
            const QDateTime start = now.addSecs(-60 * (1 + pick(now.time().msecsSinceStartOfDay() / 60000)));
            editor.commitTime(added.id, BulkTimeEntryEditorModel::TimeField::Start, editor.timeText(start));
            editor.commitTime(added.id, BulkTimeEntryEditorModel::TimeField::End,
                editor.timeText(std::min(start.addSecs(60 * (5 + pick(90))), now)));
            did.append(u"a row at %1 on %2"_s.arg(editor.timeText(editor.rows().back().start),
                labelOf(d, Kind::Task, task->id(), task->supabaseId())));
        } else if (what == 4 && !row.isRunning) {
            editor.deleteRow(row.id);
            did.append(u"deletes the row at %1"_s.arg(editor.timeText(row.start)));
        }
    }
    log(d, u"edits the day in its editor: %1"_s.arg(did.join(u"; "_s)));

    // While the editor is open the other device changes an entry the person changed here (else one of
    // the day's), or its timer, and this one sometimes hears of it before the save; the editor
    // follows the store in the fields the person left alone, and the later change of each field
    // stands.
    if (const int other = SyncModel::devices - 1 - d; chance(racePercent) && device(other).isLaunched()) {
        advance(1 + pick(3));
        if (chance(30))
            stop(other);
        else
            editEntry(other, touched.isEmpty() ? shown : touched);
        if (chance(50))
            settle();
        editor.setEntries(dayEntries(shown));
    }

    // What the save finds: a change that reached this device meanwhile is not the save's.
    std::map<QUuid, QJsonObject> seen;
    for (const TimeEntry *entry : dayEntries(shown))
        seen[entry->id()] = entryFacts(d, entry->id());
    const QSet<QUuid> before = idsOf(device(d).context().fetch<TimeEntry>());
    editor.saveChanges();
    if (!editor.didSave())
        return log(d, u"cannot save the day: %1"_s.arg(editor.validationMessage().value_or(QString())));

    QStringList changed;
    for (const auto &[id, facts] : seen) {
        SyncModel::Record *record = m_model->entry(id);
        if (!record)
            continue;
        if (!device(d).context().find<TimeEntry>(id)) {
            m_model->remove(*record, d, facts);
            changed.append(u"%1 deleted"_s.arg(record->label));
            continue;
        }
        if (entryFacts(d, id) != facts) {
            writeChanged(d, *record, facts, entryFields);
            changed.append(record->label);
        }
    }
    for (const TimeEntry *entry : device(d).context().fetch<TimeEntry>()) {
        if (before.contains(entry->id()))
            continue;
        changed.append(m_model->add(Kind::Entry, d, entry->id(), entry->id(), madeEntryFacts(d, entry->id()))
            + u" added"_s);
    }
    log(d, u"saves the day (%1)"_s.arg(changed.join(u", "_s)));
}

void TwoDeviceRun::startFromPalette(int d)
{
    TimerEngine &engine = device(d).engine();
    std::vector<TaskItem *> tasks = ordered<TaskItem>(d);
    std::erase_if(tasks, [&](const TaskItem *task) {
        return task->isArchived() || (engine.isRunning() && engine.currentEntry()->task() == task);
    });
    if (tasks.empty())
        return log(d, u"finds no task in the palette"_s);
    TaskItem *task = tasks[pick(int(tasks.size()))];
    ReleaseFlagService flags(&device(d).client(), &device(d).clock());
    CalendarService calendar(new InMemoryEventStore, &device(d).fixture().settings, &device(d).clock());
    ControllableWorkManagementService work;
    IgnoredBindings bindings;
    CommandPaletteServices services;
    services.context = &device(d).context();
    services.auth = &device(d).auth();
    services.timer = &engine;
    services.releaseFlags = &flags;
    services.workManagement = &work;
    services.calendar = &calendar;
    services.center = &device(d).fixture().notifications;
    services.settings = &device(d).fixture().settings;
    services.clock = &device(d).clock();
    CommandPaletteModel palette(services, &bindings, {SidebarItem::Tracking});
    palette.setPresented(true);
    const Takeover before = takeover(d);
    palette.activateEntry(CommandPaletteEntry::foundTask(*task));
    const TimeEntry *current = engine.currentEntry();
    if (!current || !current->isRunning() || current->id() == before.replaced
        || m_model->entry(current->id()))
        return log(d, u"starts nothing from the palette"_s);
    log(d, u"starts %1 from the palette"_s.arg(started(d, before, QString())));
}
