// A meeting of the calendar tracked from the ledger: a finished entry over it, on a task the
// person picks or on one made from the meeting, written through the ledger's own tracker.
#include "TwoDeviceRun.h"

#include "DrawingFrom.h"
#include "calendar/CalendarEventTracker.h"
#include "calendar/CalendarMatcher.h"
#include "calendar/CalendarTaskCorrectionStore.h"

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;
using Kind = SyncModel::Kind;

namespace {

constexpr int meetingPercent = 10;
/// How close to a meeting's start an entry of it counts as tracking it.
constexpr qint64 trackedWithinSeconds = 300;

/// The ledger's calendar side on one device, wired as the ledger wires it. It lives as long as the
/// engine, as the window does, so the write it starts finishes after the click.
class LedgerCalendar : public QObject {
public:
    LedgerCalendar(SyncDevice &device, bool signedIn)
        : QObject(&device.engine())
        , corrections(&device.fixture().settings)
        , matcher(device.context(), corrections)
        , tracker(device.engine(), matcher)
    {
        const TimerEngine &engine = device.engine();
        const std::optional<QUuid> user = signedIn ? engine.currentUserId() : std::nullopt;
        matcher.setScope(engine.currentWorkspaceId(), user);
        tracker.setTaxonomySync(&device.taxonomy());
        tracker.setWorkspaceId(engine.currentWorkspaceId());
        tracker.setSignedIn(user.has_value());
    }

    CalendarTaskCorrectionStore corrections;
    CalendarMatcher matcher;
    CalendarEventTracker tracker;
};

/// Keeps only what the ledger's sheet offers.
template <typename T> void keepOffered(std::vector<T *> &objects, const std::vector<T *> &offered)
{
    std::erase_if(objects,
        [&](const T *object) { return std::find(offered.begin(), offered.end(), object) == offered.end(); });
}

QString describe(const CalendarEventSnapshot &event)
{
    const QString location = event.locationText().trimmed();
    return u"\"%1\" %2–%3%4"_s.arg(event.title, event.startDate.toString(u"HH:mm"_s),
        event.endDate.toString(u"HH:mm"_s), location.isEmpty() ? QString() : u" at "_s + location);
}

} // namespace

void TwoDeviceRun::trackMeetingSometimes()
{
    const DrawingFrom own(m_draws, m_calendarRandom);
    if (!chance(meetingPercent))
        return;
    advance(1 + pick(3));
    trackMeeting(pick(SyncModel::devices));
    settle();
    checkDevices();
}

std::optional<TwoDeviceRun::Meeting> TwoDeviceRun::newMeeting(int d, bool now)
{
    // Today as the tracking device's clock has it.
    const QDateTime clockNow = deviceNow(d);
    const int minutes = 15 * (1 + pick(4));
    // Whole minutes as calendars keep them. One going on began a few minutes ago, so the timer
    // started on it counts as tracking it; one over began within the last hours of today.
    const QDateTime midnight = clockNow.date().startOfDay(QTimeZone::utc());
    const int sinceMidnight = int(midnight.secsTo(clockNow) / 60);
    const int latest = now ? sinceMidnight : sinceMidnight - minutes;
    if (latest < 0)
        return std::nullopt;
    QDateTime start = midnight.addSecs(60 * qint64(latest - pick(std::min(latest, now ? 4 : 240) + 1)));
    // Each meeting its own minute, so two never look like one entry doubled.
    while (std::any_of(m_meetings.begin(), m_meetings.end(),
        [&](const Meeting &other) { return other.event.startDate == start; }))
        start = start.addSecs(-60);
    Meeting meeting;
    meeting.event.id = u"meeting-%1"_s.arg(m_meetings.size() + 1);
    meeting.event.title = u"Meeting %1"_s.arg(m_meetings.size() + 1);
    const int where = pick(3);
    if (where == 1)
        meeting.event.location = u"Room %1"_s.arg(1 + pick(9));
    else if (where == 2)
        meeting.event.location = u"  "_s;
    meeting.event.startDate = start;
    meeting.event.endDate = start.addSecs(60 * qint64(minutes));
    // The sheet offers the meeting's own note; the person sometimes writes another.
    meeting.note
        = chance(75) ? CalendarEventTracker::calendarDefaultNote(meeting.event) : u"m%1"_s.arg(m_step);
    return meeting;
}

QString TwoDeviceRun::madeFromMeeting(int d, const TaskItem &task)
{
    const QUuid id = task.id();
    const QJsonObject facts = factsOf(d, Kind::Task, id);
    QJsonObject writes;
    for (const QString &field : {u"name"_s, u"project_id"_s, u"note"_s, u"color_hex"_s, u"is_billable"_s})
        writes.insert(field, facts.value(field));
    const Project *project = task.project();
    return u"new task %1 under %2"_s.arg(m_model->add(Kind::Task, d, id, id, writes),
        project ? labelOf(d, Kind::Project, project->id(), project->supabaseId()) : u"no project"_s);
}

void TwoDeviceRun::trackMeeting(int d)
{
    const bool again = !m_meetings.empty() && chance(25);
    // A meeting going on is started on a task made from it; one that is over gets its entry.
    const bool starting = !again && chance(20);
    if (!again) {
        std::optional<Meeting> made = newMeeting(d, starting);
        if (!made)
            return log(d, u"has no meeting earlier today"_s);
        m_meetings.push_back(std::move(*made));
    }
    Meeting &meeting = again ? m_meetings[pick(int(m_meetings.size()))] : m_meetings.back();
    const CalendarEventSnapshot &event = meeting.event;

    // An entry an earlier tracking made, still as it was made on this device, must refuse the meeting.
    // Any other that may still stand the person sees and leaves be: tracking again beside it would
    // double the meeting by hand.
    QStringList tracking;
    QStringList standing;
    for (const QUuid &id : meeting.entries) {
        const TimeEntry *entry = device(d).context().find<TimeEntry>(id);
        const SyncModel::Record *record = m_model->entry(id);
        if (record && !record->gone)
            standing.append(record->label);
        if (entry && entry->note() == meeting.note
            && std::abs(entry->startedAt().secsTo(event.startDate)) <= trackedWithinSeconds)
            tracking.append(label(entry));
    }
    if (tracking.isEmpty() && !standing.isEmpty())
        return log(d, u"leaves meeting %1: tracked as %2"_s.arg(describe(event), standing.join(u", "_s)));

    auto *ledger = new LedgerCalendar(device(d), device(d).auth().isSignedIn());
    CalendarEventTracker &tracker = ledger->tracker;
    std::vector<TaskItem *> tasks = ordered<TaskItem>(d);
    keepOffered(tasks, ledger->matcher.calendarTaskChoices());
    std::vector<Project *> projects = ordered<Project>(d);
    keepOffered(projects, ledger->matcher.calendarProjectChoices());
    const bool onNewTask = starting || tasks.empty() || (!projects.empty() && chance(40));
    if (onNewTask && projects.empty())
        return log(d, u"has no task or project to track meeting %1 on"_s.arg(describe(event)));
    TaskItem *task = onNewTask ? nullptr : tasks[pick(int(tasks.size()))];
    Project *project = onNewTask ? projects[pick(int(projects.size()))] : nullptr;
    QString on = task ? labelOf(d, Kind::Task, task->id(), task->supabaseId()) : u"a new task"_s;
    if (tracker.hasTrackedCalendarEvent(event, task, meeting.note))
        return log(d, u"tracks meeting %1 on %2: already tracked"_s.arg(describe(event), on));

    QString made;
    if (starting) {
        // As the ledger's "create and start" does it.
        TimerEngine &engine = device(d).engine();
        const Takeover before = takeover(d);
        TaskItem *created = tracker.createCalendarTask(event, event.title, project, meeting.note);
        on = madeFromMeeting(d, *created);
        engine.start(*created, meeting.note);
        tracker.writeTaskThrough(*created);
        const TimeEntry *current = engine.currentEntry();
        if (!current || !current->isRunning() || current->task() != created)
            return log(d, u"starts nothing on meeting %1 on %2"_s.arg(describe(event), on));
        meeting.entries.push_back(current->id());
        made = started(d, before, meeting.note);
    } else {
        // As the ledger's "add scheduled entry" does it.
        TaskItem *entryTask = task;
        if (!task) {
            entryTask = tracker.createCalendarTask(event, event.title, project, meeting.note);
            on = madeFromMeeting(d, *entryTask);
        }
        const TimeEntry *entry = tracker.insertScheduledEntry(event, *entryTask, meeting.note);
        if (!entry)
            return log(d, u"tracks meeting %1 on %2: refused as tracked"_s.arg(describe(event), on));
        const QUuid id = entry->id();
        made = m_model->add(Kind::Entry, d, id, id, madeEntryFacts(d, id));
        meeting.entries.push_back(id);
    }
    log(d,
        u"%1 meeting %2 on %3: %4%5"_s.arg(starting ? u"starts"_s : u"tracks"_s, describe(event), on, made,
            starting || meeting.note.startsWith(u"Calendar: "_s) ? QString()
                                                                 : u" note \"%1\""_s.arg(meeting.note)));
    if (!tracking.isEmpty())
        fail({{u"meeting tracked twice"_s,
            u"%1 tracked %2 again though it holds %3 of the meeting"_s.arg(
                device(d).name(), describe(event), tracking.join(u", "_s))}});
}
