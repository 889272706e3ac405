#include "TwoDeviceRun.h"

#include "AwaitBlocking.h"
#include "TimeEntrySyncTestBackend.h"
#include "localbackend/ServerClock.h"
#include "models/BillingStatus.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/RealtimeClient.h"
#include "platform/supabase/SupabaseAuth.h"
#include "timer/EntryNoteEditor.h"
#include "timer/TimeEntryWriter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

using namespace Qt::StringLiterals;
using Kind = SyncModel::Kind;

namespace {

const QString email = u"ann@example.com"_s;
constexpr int quietPointEvery = 12;

/// Ends a run at the first broken rule.
struct RunFailed { };

QString hms(double seconds)
{
    const qint64 whole = qRound64(seconds);
    return u"%1:%2:%3"_s.arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QJsonValue iso(const QDateTime &at)
{
    return Iso8601::withMilliseconds(at);
}

template <typename T> Kind kindOf();
template <> Kind kindOf<TimeEntry>()
{
    return Kind::Entry;
}
template <> Kind kindOf<Client>()
{
    return Kind::Client;
}
template <> Kind kindOf<Project>()
{
    return Kind::Project;
}
template <> Kind kindOf<TaskItem>()
{
    return Kind::Task;
}

template <typename T> std::optional<QUuid> backendIdOf(const T &object)
{
    if constexpr (std::is_same_v<T, TimeEntry>)
        return object.id();
    else
        return object.supabaseId();
}

/// Where the run's time begins: now, whole seconds so a seed replays the same steps, or the instant
/// given (a failed run's first quiet point), the backend's clock set there too: the steps depend on
/// the time of day.
QDateTime runStart(const std::optional<QDateTime> &pinned)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), QTimeZone::utc());
    localbackend::ServerClock::setOffsetMs(pinned ? now.msecsTo(*pinned) : 0);
    return pinned ? pinned->toUTC() : now;
}

} // namespace

TwoDeviceRun::Outcome TwoDeviceRun::run(
    quint32 seed, int steps, const std::optional<QDateTime> &start, std::optional<int> lateRealtimeJoin)
{
    TwoDeviceRun run(seed, start);
    run.m_lateRealtimeJoin = lateRealtimeJoin;
    try {
        run.execute(steps);
    } catch (const RunFailed &) {
    } catch (const std::exception &error) {
        // A wait that never ended or an error nobody caught: reported like a broken rule.
        run.m_outcome.violations.append({u"run aborted"_s, QString::fromUtf8(error.what())});
        run.m_outcome.failedAtStep = run.m_step;
    }
    return run.m_outcome;
}

TwoDeviceRun::TwoDeviceRun(quint32 seed, const std::optional<QDateTime> &start)
    : m_seed(seed)
    , m_random(seed)
    , m_storeRandom(seed ^ 0x5EEDu)
    , m_writeRandom(seed ^ 0xED17u)
    , m_calendarRandom(seed ^ 0xCA1Eu)
    , m_requestRandom(seed ^ 0x1E57u)
    , m_reportRandom(seed ^ 0xA1E7u)
    , m_reportScreenRandom(seed ^ 0xA15Cu)
    , m_clientsRandom(seed ^ 0xC11Eu)
    , m_summaryRandom(seed ^ 0x5A77u)
    , m_interruptRandom(seed ^ 0x1C07u)
    , m_sessionRandom(seed ^ 0x5E55u)
    , m_associationRandom(seed ^ 0xA550u)
    , m_externalWorkRandom(seed ^ 0xE8A7u)
    , m_invoiceRandom(seed ^ 0x1A70u)
    , m_invoiceSettingsRandom(seed ^ 0x5E77u)
    , m_invoiceScreenRandom(seed ^ 0x15C7u)
    , m_lateJoinRandom(seed ^ 0x1A7Eu)
    , m_offlineDayRandom(seed ^ 0xDA7Eu)
    // The backend stamps rows with its own clock, which follows the world's time.
    , m_now(runStart(start))
    // Reports are generated far more often than a person would: no rate limit in the way. A read's
    // time limit is wall time, which a loaded machine stretches: a seed's verdict must not follow it.
    , m_backend([](localbackend::LocalBackendSettings &settings) {
        settings.reportGenerationsPerWindow = 100000;
        settings.readTimeLimitMs = 60'000;
    })
{
    m_outcome.seed = seed;
    m_outcome.start = m_now;
    // Each device's clock apart from the others' by up to a quarter of an hour; in some runs all agree.
    std::mt19937 clocks(seed ^ 0xC10Cu);
    if (clocks() % 4 != 0) {
        for (qint64 &offset : m_clockOffsetMs)
            offset = (qint64(clocks() % 1801) - 900) * 1000;
    }
}

void TwoDeviceRun::execute(int steps)
{
    m_backend.signUp(email);
    m_observer = m_backend.client();
    m_scope.userId = awaitBlocking(
        m_observer->auth().signInWithPassword(email, QString::fromLatin1(SupabaseTestBackend::password)))
                         .user.id;
    m_scope.workspaceId = QUuid::createUuid();
    // A second workspace the person belongs to, to switch to and back.
    m_otherWorkspace = QUuid::createUuid();
    for (const QUuid &workspace : {m_scope.workspaceId, m_otherWorkspace}) {
        TimeEntrySyncTestBackend::createWorkspace(*m_observer, workspace);
        // The person's membership, as the program's session looks the workspace up by it.
        m_backend.backend().database().query(
            u"INSERT INTO workspace_members (id, workspace_id, user_id, role, "
            u"created_at, joined_at) VALUES (gen_random_uuid(), ?, ?, "
            u"'owner', now(), now())"_s,
            {workspace.toString(QUuid::WithoutBraces), m_scope.userId.toString(QUuid::WithoutBraces)});
    }
    writeHistory();
    const QStringList names {u"desk"_s, u"laptop"_s};
    for (int d = 0; d < SyncModel::devices; ++d) {
        m_devices[d] = std::make_unique<SyncDevice>(names[d], m_backend.backend().port(), email,
            QString::fromLatin1(SupabaseTestBackend::password), m_now.addMSecs(m_clockOffsetMs[d]));
        // The first workspace is the one each device opens with.
        device(d).fixture().settings.setValue(
            AuthController::selectedWorkspaceDefaultsKey, UuidText::upper(m_scope.workspaceId));
        device(d).launch(m_scope);
    }
    m_outcome.steps.append(u"clocks: %1 %2 s, %3 %4 s from the server's"_s.arg(names[0])
                               .arg(m_clockOffsetMs[0] / 1000)
                               .arg(names[1])
                               .arg(m_clockOffsetMs[1] / 1000));
    m_staleCapSeconds = TimerSettings(&device(0).fixture().settings).staleCapSeconds();
    startPreferences();
    m_activityRules = std::make_unique<ActivityRuleStream>(
        m_seed, [this](int d) -> SyncDevice & { return device(d); }, m_scope.userId, m_scope.workspaceId,
        [this](int d, const QString &text) { log(d, text); });
    m_activitySessions = std::make_unique<ActivitySessionStream>(
        m_seed, [this](int d) -> SyncDevice & { return device(d); }, m_scope.userId, m_scope.workspaceId,
        [this](int d, const QString &text) { log(d, text); });
    m_activitySessions->start();
    m_model = std::make_unique<SyncModel>(names, m_staleCapSeconds);
    m_model->setClockSpreadMs(std::abs(m_clockOffsetMs[0] - m_clockOffsetMs[1]));
    m_model->setNow(m_now);
    settle();
    learnHistory();

    // What the person had set up before: a client with a project and two tasks, on both devices.
    createTaxonomy(0, Kind::Client);
    createTaxonomy(0, Kind::Project);
    createTaxonomy(0, Kind::Task);
    createTaxonomy(0, Kind::Task);
    quietPoint();

    int sinceQuiet = 0;
    while (m_step < steps) {
        ++m_step;
        const int roll = pick(100);
        if (roll < 6 || ++sinceQuiet >= quietPointEvery) {
            quietPoint();
            sinceQuiet = 0;
            returnStoreSometimes(true);
            continue;
        }
        const int r = pick(100);
        advance(r < 15 ? 2 + pick(3) : r < 30 ? 5 + pick(55) : r < 85 ? 60 + pick(1740) : 1800 + pick(5400));
        const int d = pick(SyncModel::devices);
        const int op = pick(100);
        if (op < 16)
            start(d, false);
        else if (op < 28)
            stop(d);
        else if (op < 34)
            start(d, true);
        else if (op < 50)
            editEntry(d);
        else if (op < 55)
            discardIdleTime(d);
        else if (op < 61)
            deleteEntry(d);
        else if (op < 64)
            createTaxonomy(d, Kind(1 + pick(3)));
        else if (op < 71)
            editTaxonomy(d, Kind(1 + pick(3)), chance(50));
        else if (op < 81) {
            const bool online = !device(d).isOnline();
            device(d).setOnline(online);
            log(d, online ? u"goes online"_s : u"goes offline"_s);
        } else if (op < 88) {
            device(d).dropRealtime();
            log(d, u"realtime connection drops"_s);
        } else if (op < 94) {
            restart(d);
        } else {
            start(d, true);
        }
        settle();
        checkDevices();
        returnStoreSometimes(false);
        writeSometimes();
        trackMeetingSometimes();
        reportSometimes();
        reportScreenSometimes();
        invoiceSometimes();
        invoiceScreenSometimes();
        invoiceSettingsSometimes();
        clientsScreenSometimes();
        summaryScreenSometimes();
        associationSheetSometimes();
        externalWorkPanelSometimes();
        interruptSometimes();
        sessionSometimes();
        m_preferences->stepSometimes();
        m_activityRules->stepSometimes();
        m_activitySessions->stepSometimes();
        offlineDaySometimes();
    }
    quietPoint();
}

void TwoDeviceRun::startPreferences()
{
    std::array<PreferenceStream::Device, SyncModel::devices> devices;
    for (int d = 0; d < SyncModel::devices; ++d)
        devices[d] = {device(d).client().url(), &device(d).clock()};
    m_preferences = std::make_unique<PreferenceStream>(
        m_seed, devices, [this](int d, const QString &text) { log(d, text); }, [this] { settle(); },
        [this] { return m_now; });
    const QString second = u"bob@example.com"_s;
    m_backend.signUp(second);
    m_preferences->start(email, second, QString::fromLatin1(SupabaseTestBackend::password));
    for (int d = 0; d < SyncModel::devices; ++d)
        device(d).joinScheduler([this, d](SyncScheduler &scheduler) { m_preferences->join(d, scheduler); });
}

// What the person does

void TwoDeviceRun::start(int d, bool switching)
{
    TimerEngine &engine = device(d).engine();
    std::vector<TaskItem *> tasks = ordered<TaskItem>(d);
    if (tasks.empty())
        return log(d, u"has no task to start"_s);
    TimeEntry *current = engine.currentEntry() && engine.isRunning() ? engine.currentEntry() : nullptr;
    if (switching && current && tasks.size() > 1)
        std::erase(tasks, current->task());
    TaskItem *task = tasks[pick(int(tasks.size()))];
    QString note = chance(50) ? QString() : u"n%1"_s.arg(m_step);
    const Takeover before = takeover(d);
    const QString road = startTask(d, *task, note);
    log(d, u"starts %1%2"_s.arg(started(d, before, note), road));
}

TwoDeviceRun::Takeover TwoDeviceRun::takeover(int d)
{
    TimerEngine &engine = device(d).engine();
    TimeEntry *current = engine.currentEntry() && engine.isRunning() ? engine.currentEntry() : nullptr;
    if (!current)
        return {};
    return {current->id(), double(current->startedAt().msecsTo(deviceNow(d))) / 1000.0,
        engine.startedHere(*current), entryFacts(d, current->id())};
}

TwoDeviceRun::Takeover TwoDeviceRun::takeoverDuring(int d, const std::function<void()> &action)
{
    TimerEngine &engine = device(d).engine();
    const Takeover before = takeover(d);
    std::vector<Takeover> heard;
    const QMetaObject::Connection watch
        = QObject::connect(&engine, &TimerEngine::currentEntryChanged, [&] { heard.push_back(takeover(d)); });
    action();
    QObject::disconnect(watch);
    const TimeEntry *made = engine.currentEntry();
    if (!made || !made->isRunning())
        return before;
    for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
        if (it->replaced.isNull() || it->replaced == made->id() || it->replaced == before.replaced)
            continue;
        // Closed by this start: at its start (at its own, when a clock behind made that earlier), or
        // gone as too short to keep.
        const TimeEntry *closed = device(d).context().find<TimeEntry>(it->replaced);
        if (closed && closed->endedAt() != std::max(made->startedAt(), closed->startedAt()))
            continue;
        Takeover found = *it;
        const QDateTime startedAt = *Iso8601::parse(found.seen.value(u"started_at"_s).toString());
        found.ran = double(startedAt.msecsTo(made->startedAt())) / 1000.0;
        return found;
    }
    return before;
}

bool TwoDeviceRun::startedNewTimer(int d)
{
    const TimeEntry *current = device(d).engine().currentEntry();
    return current && current->isRunning() && !m_model->entry(current->id());
}

QString TwoDeviceRun::started(int d, const Takeover &before, const QString &note)
{
    TimerEngine &engine = device(d).engine();
    QString closed;
    if (SyncModel::Record *record = before.replaced.isNull() ? nullptr : m_model->entry(before.replaced)) {
        // The person saw this timer running and replaced it.
        closed = u", closing %1 after %2"_s.arg(record->label, hms(before.ran));
        const QDateTime startedAt = *Iso8601::parse(before.seen.value(u"started_at"_s).toString());
        if (before.ran < engine.settings().shortEntryDiscardThreshold() && before.startedHere)
            m_model->remove(*record, d, before.seen);
        else if (before.ran > m_staleCapSeconds)
            m_model->write(*record, d, u"ended_at"_s,
                iso(startedAt.addMSecs(qint64(m_staleCapSeconds * 1000.0))), before.seen);
        else if (const std::optional<QJsonValue> end = stopEnd(d, before.replaced))
            m_model->write(*record, d, u"ended_at"_s, *end, before.seen);
    }
    TimeEntry *made = engine.currentEntry();
    TaskItem *task = made->task();
    QJsonObject writes = madeEntryFacts(d, made->id());
    writes.insert(u"started_at"_s, iso(deviceNow(d)));
    writes.insert(u"ended_at"_s, QJsonValue::Null);
    const QString made_label = m_model->add(Kind::Entry, d, made->id(), made->id(), writes);
    return u"%1 on %2%3%4"_s.arg(made_label,
        task ? labelOf(d, Kind::Task, task->id(), task->supabaseId()) : u"no task"_s,
        note.isEmpty() ? QString() : u" note \"%1\""_s.arg(note), closed);
}

void TwoDeviceRun::stop(int d)
{
    TimerEngine &engine = device(d).engine();
    TimeEntry *current = engine.currentEntry();
    if (!current || !current->isRunning())
        return start(d, false);
    const double ran = double(current->startedAt().msecsTo(deviceNow(d))) / 1000.0;
    SyncModel::Record *record = m_model->entry(current->id());
    const QJsonObject seen = entryFacts(d, current->id());
    const QString what = label(current);
    const bool startedHere = engine.startedHere(*current);
    const QString road = stopTimer(d);
    const bool discarded = ran < engine.settings().shortEntryDiscardThreshold() && startedHere;
    QString outcome = discarded ? u" (too short: discarded)"_s : QString();
    if (record && discarded)
        m_model->remove(*record, d, seen);
    else if (record) {
        if (const std::optional<QJsonValue> end = stopEnd(d, record->localId))
            m_model->write(*record, d, u"ended_at"_s, *end, seen);
        else
            outcome = u" (deleted elsewhere meanwhile)"_s;
    }
    log(d, u"stops %1 after %2%3%4"_s.arg(what, hms(ran), outcome, road));
}

std::optional<QJsonValue> TwoDeviceRun::stopEnd(int d, const QUuid &id)
{
    const SyncModel::Record *record = m_model->entry(id);
    // The other device's delete, heard while stopping, removed the entry here: the stop met nothing.
    if (record && (record->gone || record->deletedBy[SyncModel::devices - 1 - d])
        && !device(d).context().find<TimeEntry>(id))
        return std::nullopt;
    const QJsonObject after = entryFacts(d, id);
    const std::optional<QDateTime> end = Iso8601::parse(after.value(u"ended_at"_s).toString());
    const std::optional<QDateTime> start = Iso8601::parse(after.value(u"started_at"_s).toString());
    // The start may lie ahead on this clock when another device began it: the end is not before it.
    const QDateTime earliest = start ? std::max(deviceNow(d), *start) : deviceNow(d);
    // Stopped on the other device before this one heard of it: of two stops the earlier holds.
    const bool stoppedThereFirst = end && record
        && record->writes[SyncModel::devices - 1 - d].value(u"ended_at"_s) == after.value(u"ended_at"_s);
    if (!end || (*end < earliest && !stoppedThereFirst))
        fail({{u"stop ignored"_s,
            u"%1 stopped %2 at %3; it holds the end %4"_s.arg(device(d).name(),
                label(device(d).context().find<TimeEntry>(id)), earliest.toString(Qt::ISODateWithMs),
                after.value(u"ended_at"_s).toVariant().toString())}});
    return after.value(u"ended_at"_s);
}

void TwoDeviceRun::editEntry(int d, const QSet<QUuid> &among)
{
    std::vector<TimeEntry *> entries = ordered<TimeEntry>(d);
    if (std::vector<TimeEntry *> held = entries; !among.isEmpty()) {
        std::erase_if(held, [&](const TimeEntry *entry) { return !among.contains(entry->id()); });
        if (!held.empty())
            entries = std::move(held);
    }
    if (entries.empty())
        return start(d, false);
    TimeEntry *entry = entries[pick(int(entries.size()))];
    SyncModel::Record *record = m_model->entry(entry->id());
    const QJsonObject seen = entryFacts(d, entry->id());
    QStringList fields;
    QString text;
    switch (pick(4)) {
    case 0: {
        // As the popover's note field writes it.
        EntryNoteEditor editor;
        editor.load(entry);
        editor.edit(u"n%1"_s.arg(m_step));
        fields = {u"note"_s};
        text = u"note \"%1\""_s.arg(entry->note());
        break;
    }
    case 1: {
        std::vector<TaskItem *> tasks = ordered<TaskItem>(d);
        std::erase(tasks, entry->task());
        if (tasks.empty())
            return log(d, u"has no other task for %1"_s.arg(label(entry)));
        TaskItem *task = tasks[pick(int(tasks.size()))];
        entry->setTask(task);
        entry->setTaskSupabaseId(task->supabaseId());
        fields = {u"task_id"_s};
        text = u"task %1"_s.arg(labelOf(d, Kind::Task, task->id(), task->supabaseId()));
        break;
    }
    case 2: {
        // Not billable goes with its own status, as the program keeps the two.
        static const std::array statuses {BillingStatus::Unbilled, BillingStatus::Invoiced,
            BillingStatus::Paid, BillingStatus::NonBillable};
        const BillingStatus status = statuses[pick(int(statuses.size()))];
        entry->setBillingStatus(status);
        entry->setBillable(status != BillingStatus::NonBillable);
        m_handBilled.insert(entry->id());
        fields = {u"billing_status"_s, u"is_billable"_s};
        text = u"billing "_s + rawValue(status);
        break;
    }
    default:
        entry->setHourlyRate(randomRate());
        fields = {u"hourly_rate"_s};
        text = u"rate %1"_s.arg(entry->hourlyRate()->toString(2));
        break;
    }
    entry->setUpdatedAt(deviceNow(d));
    entry->setNeedsSync(true);
    const QUuid id = entry->id();
    device(d).context().save(u"edit time entry"_s);
    const QJsonObject after = entryFacts(d, id);
    // Picking the value the entry shows changes nothing: no later change to weigh against another
    // device's. A billing state is one choice of both its fields (billed time is billable).
    const bool changed = std::any_of(fields.cbegin(), fields.cend(),
        [&](const QString &field) { return after.value(field) != seen.value(field); });
    for (const QString &field : fields) {
        if (record && changed)
            m_model->write(*record, d, field, after.value(field), seen);
    }
    log(d, u"edits %1: %2"_s.arg(record ? record->label : id.toString(), text));
    uploadSoon(d);
}

void TwoDeviceRun::discardIdleTime(int d)
{
    TimerEngine &engine = device(d).engine();
    TimeEntry *current = engine.currentEntry();
    if (!current || !current->isRunning())
        return start(d, false);
    const QUuid id = current->id();
    const double threshold = engine.settings().idleThresholdSeconds();
    ManualIdleTimeSource &idle = device(d).fixture().idle;
    idle.setSecondsSinceLastInput(threshold + 60);
    engine.idleTick(threshold);
    const double away = 60 + pick(30) * 60;
    advance(away);
    idle.setSecondsSinceLastInput(0);
    // The entry may have been replaced or removed meanwhile by what the other device did.
    current = engine.currentEntry();
    if (!current || current->id() != id || !current->isRunning())
        return log(d, u"was away %1; its timer was replaced meanwhile"_s.arg(hms(away)));
    engine.idleTick(threshold);
    if (!engine.idlePromptPending() || std::abs(engine.idlePromptIdleSeconds() - away) > 1) {
        log(d, u"was away %1 from %2"_s.arg(hms(away), label(current)));
        fail({{u"idle question changed"_s,
            u"%1 asks about %2 of idle time for %3 away"_s.arg(device(d).name(),
                engine.idlePromptPending() ? hms(engine.idlePromptIdleSeconds()) : u"nothing"_s,
                hms(away))}});
    }
    SyncModel::Record *record = m_model->entry(id);
    const QJsonObject seen = entryFacts(d, id);
    const QDateTime start = std::min(current->startedAt().addMSecs(qint64(away * 1000)), deviceNow(d));
    engine.discardIdleTime();
    if (record)
        m_model->discardIdle(*record, d, iso(start), seen);
    log(d, u"was away %1 from %2 and discards it"_s.arg(hms(away), label(current)));
}

void TwoDeviceRun::deleteEntry(int d)
{
    std::vector<TimeEntry *> entries = ordered<TimeEntry>(d);
    std::erase_if(entries, [](const TimeEntry *entry) { return entry->isRunning(); });
    if (entries.empty())
        return stop(d);
    TimeEntry *entry = entries[pick(int(entries.size()))];
    const QUuid id = entry->id();
    SyncModel::Record *record = m_model->entry(id);
    const QJsonObject seen = entryFacts(d, id);
    const QString what = label(entry);
    if (TimeEntryWriter(device(d).engine()).remove(id).outcome != EntryDeletion::Outcome::Deleted)
        return log(d, u"cannot delete %1"_s.arg(what));
    if (record)
        m_model->remove(*record, d, seen);
    log(d, u"deletes %1"_s.arg(what));
}

void TwoDeviceRun::createTaxonomy(int d, Kind kind)
{
    resolveClientIds();
    ModelContext &context = device(d).context();
    TaxonomySyncService &sync = device(d).taxonomy();
    const QUuid workspace = m_scope.workspaceId;
    QUuid id;
    QJsonObject writes;
    QString parent;
    try {
        if (kind == Kind::Client) {
            Client *client = context.insert(Client::make({.workspaceId = workspace,
                .name = newName(u"Client"_s),
                .defaultRate = chance(50) ? std::optional(randomRate()) : std::nullopt}));
            id = client->id();
            context.save(u"create client"_s);
            awaitBlocking(sync.createClient(*client));
        } else if (kind == Kind::Project) {
            const std::vector<Client *> clients = ordered<Client>(d);
            if (clients.empty())
                return createTaxonomy(d, Kind::Client);
            Client *client = clients[pick(int(clients.size()))];
            parent = labelOf(d, Kind::Client, client->id(), client->supabaseId());
            Project *project = context.insert(Project::make({.workspaceId = workspace,
                .name = newName(u"Project"_s),
                .colorHex = u"#3366CC"_s,
                .defaultRate = chance(50) ? std::optional(randomRate()) : std::nullopt,
                .client = client}));
            id = project->id();
            context.save(u"create project"_s);
            awaitBlocking(sync.createProject(*project));
        } else {
            const std::vector<Project *> projects = ordered<Project>(d);
            if (projects.empty())
                return createTaxonomy(d, Kind::Project);
            Project *project = projects[pick(int(projects.size()))];
            parent = labelOf(d, Kind::Project, project->id(), project->supabaseId());
            TaskItem *task = context.insert(TaskItem::make({.workspaceId = workspace,
                .userId = m_scope.userId,
                .name = newName(u"Task"_s),
                .isBillable = chance(80),
                .createdAt = deviceNow(d),
                .updatedAt = deviceNow(d),
                .project = project}));
            id = task->id();
            context.save(u"create task"_s);
            awaitBlocking(sync.createTask(*task));
        }
    } catch (...) {
        // Offline or refused: written by a later pass, or the check says it never was.
    }
    // A project's and a task's backend id is their own; a client's comes back from the write.
    std::optional<QUuid> backendId = id;
    if (kind == Kind::Client)
        backendId = context.find<Client>(id) ? context.find<Client>(id)->supabaseId() : std::nullopt;
    const QJsonObject facts = factsOf(d, kind, backendId.value_or(id));
    for (const QString &field : {u"name"_s, u"default_rate"_s, u"hourly_rate"_s, u"is_billable"_s}) {
        if (facts.contains(field))
            writes.insert(field, facts.value(field));
    }
    const QString made = m_model->add(kind, d, id, backendId, writes);
    log(d,
        u"creates %1 %2 \"%3\"%4"_s.arg(SyncModel::kindName(kind), made, facts.value(u"name"_s).toString(),
            parent.isEmpty() ? QString() : u" under "_s + parent));
}

void TwoDeviceRun::editTaxonomy(int d, Kind kind, bool rename)
{
    if (kind == Kind::Client)
        editTaxonomyOf<Client>(d, rename);
    else if (kind == Kind::Project)
        editTaxonomyOf<Project>(d, rename);
    else
        editTaxonomyOf<TaskItem>(d, rename);
}

template <typename T> void TwoDeviceRun::editTaxonomyOf(int d, bool rename)
{
    resolveClientIds();
    const Kind kind = kindOf<T>();
    const std::vector<T *> all = ordered<T>(d);
    if (all.empty())
        return createTaxonomy(d, kind);
    T *object = all[pick(int(all.size()))];
    SyncModel::Record *record = recordOf(d, kind, object->id(), object->supabaseId());
    if (!record)
        return log(d, u"edits a record nobody made"_s);
    const QUuid localId = object->id();
    const QJsonObject seen = factsOf(d, kind, object->supabaseId().value_or(localId));
    QString field = u"name"_s;
    if (rename) {
        object->setName(newName(SyncModel::kindName(kind)));
    } else if constexpr (std::is_same_v<T, TaskItem>) {
        object->setHourlyRate(randomRate());
        field = u"hourly_rate"_s;
    } else {
        object->setDefaultRate(randomRate());
        field = u"default_rate"_s;
    }
    // Pending with the change itself, as the program's editors save it.
    object->setUpdatedAt(deviceNow(d));
    object->setNeedsSync(true);
    ModelContext &context = device(d).context();
    context.save(u"edit "_s + SyncModel::kindName(kind));
    TaxonomySyncService &sync = device(d).taxonomy();
    try {
        if constexpr (std::is_same_v<T, Client>)
            awaitBlocking(sync.updateClient(*object));
        else if constexpr (std::is_same_v<T, Project>)
            awaitBlocking(sync.updateProject(*object));
        else
            awaitBlocking(sync.updateTask(*object));
    } catch (...) {
        // Offline or refused: written by a later pass, or the check says it never was.
    }
    const T *after = context.find<T>(localId);
    const QJsonObject facts = factsOf(d, kind, after ? after->supabaseId().value_or(localId) : localId);
    // Picking the value the record holds changes nothing, as the editors save nothing untouched: the
    // field keeps the time of its last change here.
    if (facts.value(field) != seen.value(field))
        m_model->write(*record, d, field, facts.value(field), seen);
    log(d,
        u"edits %1 %2: %3 %4"_s.arg(
            SyncModel::kindName(kind), record->label, field, facts.value(field).toVariant().toString()));
}

// What happens to the devices

void TwoDeviceRun::restart(int d)
{
    device(d).quit();
    device(d).launch(m_scope);
    log(d, u"restarts"_s);
}

void TwoDeviceRun::quietPoint()
{
    m_outcome.steps.append(u"#%1 quiet point at %2"_s.arg(m_step).arg(m_now.toString(Qt::ISODate)));
    const QDateTime quietStart = localbackend::ServerClock::now();
    // A loaded machine may deliver the realtime join of a device back online only after the clock
    // moved on; one device in three hears it so.
    std::optional<int> lateJoin = m_lateRealtimeJoin;
    for (int d = 0; d < SyncModel::devices; ++d) {
        if (!device(d).isOnline() && m_lateJoinRandom() % 3 == 0 && !lateJoin)
            lateJoin = d;
        device(d).setOnline(true);
    }
    // The network-return sync waits out its debounce on the device clock.
    advance(3);
    QList<SyncViolation> violations;
    settleFully(violations);
    for (int d = 0; d < SyncModel::devices; ++d) {
        if (!device(d).entrySync().isRealtimeSubscribed())
            violations.append({u"realtime not rejoined"_s, device(d).name() + u" is not subscribed"_s});
        // Joined with the anon key, the channel is told nothing of the user's rows.
        if (device(d).client().realtime().accessToken() == QString::fromLatin1(SupabaseTestBackend::anonKey))
            violations.append({u"realtime without the session"_s,
                device(d).name() + u"'s realtime channel carries the anon key, not the user's token"_s});
    }
    // Nothing is forced: the devices send and catch up through the program's own triggers (the
    // network back, the realtime rejoin, the periodic passes and pulls), given time on their clocks,
    // and then nothing of any kind may wait. What the program reads only when its screen shows
    // (invoices, reports, activity rules) is read as the person opens those screens, twice round with
    // time between, so each device's look sees what the other's look changed.
    catchUp(violations, lateJoin);
    checkNothingWaits(violations);
    for (int round = 0; round < 2; ++round) {
        lookAtScreens();
        catchUp(violations, std::nullopt);
    }
    checkNothingWaits(violations);
    settleInvoices(violations);
    settleInvoiceScreens(violations);
    settleInvoiceSettings(violations);
    resolveClientIds();
    settleReports(violations);
    if (m_activityRules)
        violations.append(m_activityRules->settle(*m_observer));
    if (m_activitySessions)
        violations.append(m_activitySessions->settle(*m_observer, quietStart));
    const std::array<SyncSnapshot, SyncModel::devices> stores {
        SyncSnapshot::ofStore(device(0).context()), SyncSnapshot::ofStore(device(1).context())};
    const SyncSnapshot server
        = awaitBlocking(SyncSnapshot::ofServer(*m_observer, m_scope.userId, m_scope.workspaceId));
    violations.append(m_model->checkAgreement(stores, server, m_now));
    if (m_preferences)
        violations.append(m_preferences->settle());
    if (!violations.isEmpty())
        fail(violations);
    m_model->agree(server);
}

void TwoDeviceRun::catchUp(QList<SyncViolation> &violations, std::optional<int> lateJoin)
{
    // Each device pulls clients, projects and tasks at least once a period, sends what waits at least
    // once a period while anything does, and a device back online writes what it changed meanwhile
    // after its own pull. A pull of one round can come before the other device's write of that round,
    // and a trigger late on the clock (a realtime join heard only after the clock moved) puts a
    // device's pull and writes into the next one: rounds go on, twice at least, until one in which the
    // server's clients, projects and tasks stayed as they were, every signed-in device pulled and
    // nothing waits to be sent. A device that needs more than a few periods is for the checks.
    constexpr int mostRounds = 5;
    const auto serverTaxonomy = [this] {
        const SyncSnapshot server
            = awaitBlocking(SyncSnapshot::ofServer(*m_observer, m_scope.userId, m_scope.workspaceId));
        return std::array {server.clients, server.projects, server.tasks};
    };
    const auto lastPulls = [this] {
        std::array<QDateTime, SyncModel::devices> pulls;
        for (int d = 0; d < SyncModel::devices; ++d) {
            if (device(d).isLaunched() && device(d).taxonomy().sessionScope().userId())
                pulls[size_t(d)] = device(d).taxonomy().lastSyncedAt();
        }
        return pulls;
    };
    for (int round = 0; round < mostRounds; ++round) {
        const auto before = serverTaxonomy();
        const auto pulledBefore = lastPulls();
        const double period = double(std::chrono::seconds(TaxonomyCatchUp::period).count()) + 5;
        advance(period, round == 0 ? lateJoin : std::nullopt);
        settleFully(violations);
        const auto pulledAfter = lastPulls();
        bool everyonePulled = true;
        for (int d = 0; d < SyncModel::devices; ++d) {
            const size_t at = size_t(d);
            // A device signed out has no pull to wait for.
            if (pulledAfter[at].isValid() || pulledBefore[at].isValid())
                everyonePulled = everyonePulled && pulledAfter[at] != pulledBefore[at];
        }
        if (round >= 1 && everyonePulled && serverTaxonomy() == before && waiting().isEmpty())
            return;
    }
}

QStringList TwoDeviceRun::waiting()
{
    QStringList held;
    for (const auto &d : m_devices) {
        if (!d->isLaunched())
            continue;
        for (const SyncScheduler::Waiting &kind : d->scheduler().waiting())
            held.append(u"%1 %2 on %3"_s.arg(kind.count).arg(kind.name, d->name()));
        if (d->scheduler().isPassRunning())
            held.append(u"a pass under way on "_s + d->name());
    }
    return held;
}

void TwoDeviceRun::checkNothingWaits(QList<SyncViolation> &violations)
{
    const QStringList held = waiting();
    if (!held.isEmpty())
        violations.append({u"changes left waiting"_s,
            u"after several periods online the program's own triggers left %1"_s.arg(held.join(u", "_s))});
}

void TwoDeviceRun::lookAtScreens()
{
    for (int d = 0; d < SyncModel::devices; ++d) {
        if (!device(d).isLaunched())
            continue;
        lookAtInvoices(d);
        lookAtReports(d);
        if (m_activityRules)
            m_activityRules->lookAtRules(d);
    }
    settle();
}

// Plumbing

void TwoDeviceRun::advance(double seconds, std::optional<int> joinsFirst)
{
    m_now = m_now.addMSecs(qint64(seconds * 1000));
    // The server's clock keeps up with the world's, never going back, so a device behind or ahead
    // of it stays so the whole run.
    if (const qint64 behindMs = localbackend::ServerClock::now().msecsTo(m_now); behindMs > 0)
        localbackend::ServerClock::setOffsetMs(localbackend::ServerClock::offsetMs() + behindMs);
    if (m_model)
        m_model->setNow(m_now);
    for (int d = 0; d < SyncModel::devices; ++d)
        device(d).clock().advance(qint64(seconds * 1000));
    const bool joins = joinsFirst && device(*joinsFirst).isLaunched();
    if (joins)
        Q_EMIT device(*joinsFirst).entrySync().realtimeRejoined();
    m_outcome.steps.append(u"  … %1 pass%2"_s.arg(hms(seconds),
        joins ? u", then "_s + device(*joinsFirst).name() + u"'s realtime joins again"_s : QString()));
    settle();
}

void TwoDeviceRun::settleFully(QList<SyncViolation> &violations)
{
    // Only a guard against a device that never stops: a quiet point compares what the devices did
    // once their own work is over, never what a loaded machine let them finish in some seconds.
    constexpr int hangGuardMs = 120'000;
    if (settle(hangGuardMs, true))
        return;
    for (const auto &d : m_devices)
        violations.append({u"never settled"_s,
            u"%1 after %2 s: %3 requests in flight, realtime %4, caught up %5"_s.arg(d->name())
                .arg(hangGuardMs / 1000)
                .arg(d->requestsInFlight())
                .arg(d->isLaunched() && d->entrySync().isRealtimeSubscribed() ? u"joined"_s : u"not joined"_s)
                .arg(d->isLaunched() && d->caughtUpSinceLaunch() ? u"yes"_s : u"no"_s)});
}

bool TwoDeviceRun::settle(int longestMs, bool untilJoined)
{
    // Settled: no request of either device waits for its answer and no byte went through either
    // proxy for some turns of the event loop, so a device about to act on an answer or a broadcast
    // it just read cannot pass for a quiet one; then each online device's realtime joined and its
    // launch's catch-up done, waited for a while (a lasting outage is for the checks). Each turn
    // handles events as they come, so a busy exchange goes on at once.
    constexpr int quietTurns = 6;
    constexpr qint64 quietMs = 4;
    constexpr qint64 joinWaitMs = 1000;
    QElapsedTimer elapsed;
    elapsed.start();
    QElapsedTimer sinceActivity;
    sinceActivity.start();
    int turns = 0;
    quint64 seen = 0;
    while (elapsed.elapsed() < longestMs) {
        {
            QEventLoop turn;
            QTimer::singleShot(1, Qt::PreciseTimer, &turn, &QEventLoop::quit);
            turn.exec();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        quint64 activity = 0;
        int waiting = 0;
        bool joined = true;
        for (const auto &d : m_devices) {
            activity += d->networkActivity();
            waiting += d->requestsInFlight();
            if (d->isOnline() && d->isLaunched())
                joined = joined && d->entrySync().isRealtimeSubscribed() && d->caughtUpSinceLaunch();
        }
        // The preferences go through each device's proxy on clients of their own.
        if (m_preferences)
            waiting += m_preferences->requestsInFlight();
        if (activity != seen || waiting > 0) {
            seen = activity;
            turns = 0;
            sinceActivity.restart();
            continue;
        }
        const bool quiet = ++turns >= quietTurns && sinceActivity.elapsed() >= quietMs;
        if (quiet && joined)
            return true;
        if (quiet && !untilJoined && elapsed.elapsed() > joinWaitMs)
            return false;
    }
    return false;
}

void TwoDeviceRun::uploadSoon(int d)
{
    BackgroundTask::start(
        &device(d).engine(), [](QPointer<TimerEngine> engine, CancellationToken) -> QCoro::Task<> {
            if (engine)
                co_await engine->pushUnsyncedEntries(10);
        });
}

void TwoDeviceRun::checkDevices()
{
    QList<SyncViolation> violations;
    for (int d = 0; d < SyncModel::devices; ++d)
        violations.append(m_model->checkDevice(d, SyncSnapshot::ofStore(device(d).context())));
    if (!violations.isEmpty())
        fail(violations);
}

void TwoDeviceRun::log(int d, const QString &text)
{
    QString state;
    const bool streamed = qEnvironmentVariableIsSet("VELTO_TWO_DEVICE_LOG");
    if (streamed) {
        for (const auto &dev : m_devices) {
            // A step may tell of a device between its quit and its launch.
            if (!dev->isLaunched()) {
                state += u" [%1 down]"_s.arg(dev->name());
                continue;
            }
            state += u" [%1 %2 entries rt=%3 online=%4]"_s.arg(dev->name())
                         .arg(dev->context().fetch<TimeEntry>().size())
                         .arg(dev->entrySync().isRealtimeSubscribed())
                         .arg(dev->isOnline());
        }
    }
    m_outcome.steps.append(u"#%1 %2 %3%4"_s.arg(m_step).arg(device(d).name(), text, state));
    // With the program's own log on, the steps go between its lines as they happen.
    if (streamed)
        qInfo().noquote() << u"STEP "_s + m_outcome.steps.back();
}

void TwoDeviceRun::fail(const QList<SyncViolation> &violations)
{
    m_outcome.violations = violations;
    m_outcome.failedAtStep = m_step;
    throw RunFailed {};
}

void TwoDeviceRun::resolveClientIds()
{
    for (SyncModel::Record &record : m_model->records()) {
        if (record.kind != Kind::Client || record.backendId)
            continue;
        if (const Client *client = device(record.creator).context().find<Client>(record.localId))
            record.backendId = client->supabaseId();
    }
}

QString TwoDeviceRun::labelOf(int d, Kind kind, const QUuid &localId, const std::optional<QUuid> &backendId)
{
    const SyncModel::Record *record = recordOf(d, kind, localId, backendId);
    return record ? record->label : u"an unknown "_s + SyncModel::kindName(kind);
}

QString TwoDeviceRun::label(const TimeEntry *entry)
{
    const SyncModel::Record *record = entry ? m_model->entry(entry->id()) : nullptr;
    return record ? record->label : u"an unknown entry"_s;
}

template <typename T> std::vector<T *> TwoDeviceRun::ordered(int d)
{
    // In the model's order, so the same seed picks the same objects.
    std::vector<std::pair<int, T *>> keyed;
    for (T *object : device(d).context().template fetch<T>()) {
        const SyncModel::Record *record = recordOf(d, kindOf<T>(), object->id(), backendIdOf(*object));
        keyed.emplace_back(
            record ? int(record - m_model->records().data()) : std::numeric_limits<int>::max(), object);
    }
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<T *> objects;
    for (const auto &[key, object] : keyed)
        objects.push_back(object);
    return objects;
}

SyncModel::Record *TwoDeviceRun::recordOf(
    int d, Kind kind, const QUuid &localId, const std::optional<QUuid> &backendId)
{
    return kind == Kind::Entry ? m_model->entry(localId) : m_model->taxonomy(kind, d, backendId, localId);
}

QJsonObject TwoDeviceRun::factsOf(int d, Kind kind, const QUuid &key)
{
    // One entry's facts without those of every other: a long history makes a whole snapshot costly.
    if (kind == Kind::Entry) {
        const TimeEntry *entry = device(d).context().find<TimeEntry>(key);
        return entry && !entry->isDeleted() ? SyncSnapshot::entryOf(*entry) : QJsonObject();
    }
    return SyncSnapshot::ofStore(device(d).context(), false).records(kind).value(key);
}

QJsonObject TwoDeviceRun::madeEntryFacts(int d, const QUuid &id)
{
    QJsonObject facts = entryFacts(d, id);
    for (const QString &derived :
        {u"user_id"_s, u"workspace_id"_s, u"project_id"_s, u"duration_seconds"_s, u"rounding_minutes"_s})
        facts.remove(derived);
    return facts;
}

QJsonObject TwoDeviceRun::factsOf(int d, const SyncModel::Record &record)
{
    return factsOf(d, record.kind,
        record.kind == Kind::Entry ? record.localId : record.backendId.value_or(record.localId));
}

void TwoDeviceRun::writeChanged(
    int d, SyncModel::Record &record, const QJsonObject &seen, const QStringList &fields)
{
    const QJsonObject after = factsOf(d, record);
    for (const QString &field : fields) {
        if (after.contains(field) && after.value(field) != seen.value(field))
            m_model->write(record, d, field, after.value(field), seen);
    }
}

QString TwoDeviceRun::newName(const QString &kind)
{
    QString name = kind;
    name[0] = name[0].toUpper();
    return u"%1 %2"_s.arg(name).arg(++m_names);
}

Decimal TwoDeviceRun::randomRate()
{
    return *Decimal::fromString(u"%1.50"_s.arg(40 + 5 * pick(20)));
}

template std::vector<TimeEntry *> TwoDeviceRun::ordered<TimeEntry>(int);
template std::vector<Client *> TwoDeviceRun::ordered<Client>(int);
template std::vector<Project *> TwoDeviceRun::ordered<Project>(int);
template std::vector<TaskItem *> TwoDeviceRun::ordered<TaskItem>(int);
