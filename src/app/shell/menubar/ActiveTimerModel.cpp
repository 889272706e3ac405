#include "app/shell/menubar/ActiveTimerModel.h"

#include "models/DurationFormat.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "platform/store/SettledChanges.h"
#include "timer/TimerEngine.h"
#include "timer/TimerSettings.h"
#include "tracking/views/cards/PopoverTaskListModel.h"

#include <QLocale>

using namespace Qt::StringLiterals;

ActiveTimerModel::ActiveTimerModel(TimerEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_note([this] {
        if (m_engine)
            m_engine->save(u"note edit"_s);
    })
    , m_rollUp(engine->environment().clock)
{
    connect(engine, &TimerEngine::currentEntryChanged, this, &ActiveTimerModel::onCurrentEntryChanged);
    connect(engine, &TimerEngine::lastStoppedChanged, this, &ActiveTimerModel::panelChanged);
    connect(engine, &TimerEngine::currentUserIdChanged, this, &ActiveTimerModel::panelChanged);
    connect(engine, &TimerEngine::currentWorkspaceIdChanged, this, &ActiveTimerModel::panelChanged);
    connect(&engine->modelContext(), &ModelContext::changed, this, [this] {
        // The note another view typed, or one that came from the server.
        if (m_note.follow())
            Q_EMIT noteTextChanged();
    });
    connect(new SettledChanges(engine->modelContext(), this), &SettledChanges::changed, this, [this] {
        // Tasks and entries that arrive (a pull after sign-in) change the resting clock too.
        restingAreaAppeared();
        Q_EMIT panelChanged();
    });
    connect(&m_ticker, &LiveTicker::tick, this, &ActiveTimerModel::clockChanged);
    connect(&m_rollUp, &StoppedClockRollUp::valueChanged, this, &ActiveTimerModel::setAnimatedElapsed);
    m_wasRunning = face() == Face::Running;
    if (m_wasRunning)
        m_note.load(engine->currentEntry());
    else
        restingAreaAppeared();
    updateTicking();
}

ActiveTimerModel::Face ActiveTimerModel::face() const
{
    if (!m_engine)
        return Face::NoTimer;
    const TimeEntry *entry = m_engine->currentEntry();
    if (m_engine->isRunning() && entry && entry->task())
        return Face::Running;
    return resumeTask() ? Face::Stopped : Face::NoTimer;
}

TaskItem *ActiveTimerModel::resumeTask() const
{
    if (!m_engine)
        return nullptr;
    const std::optional<QUuid> userId = m_engine->currentUserId();
    const std::optional<QUuid> workspaceId = m_engine->currentWorkspaceId();
    TaskItem *last = m_engine->lastStoppedTask();
    if (last && !last->isArchived() && last->isInScope(workspaceId, userId))
        return last;
    // The most recently used, the first of equals in the store's order: one pass, read by every
    // text of the resting card, so no sort of every task.
    TaskItem *recent = nullptr;
    for (TaskItem *task : m_engine->modelContext().fetch<TaskItem>()) {
        if (!task->isArchived() && task->isInScope(workspaceId, userId)
            && (!recent || recent->lastUsedAt() < task->lastUsedAt()))
            recent = task;
    }
    return recent;
}

TaskItem *ActiveTimerModel::shownTask() const
{
    if (face() == Face::Running)
        return m_engine->currentEntry()->task();
    return resumeTask();
}

QString ActiveTimerModel::taskName() const
{
    const TaskItem *task = shownTask();
    return task ? task->name() : QString();
}

QString ActiveTimerModel::contextLine() const
{
    const TaskItem *task = shownTask();
    return task ? PopoverTaskListModel::subtitle(*task) : QString();
}

QString ActiveTimerModel::colorHex() const
{
    const TaskItem *task = shownTask();
    return task ? task->displayColorHex() : QString();
}

QString ActiveTimerModel::startTimeText() const
{
    if (face() != Face::Running)
        return {};
    // A time of day without seconds, in the person's locale.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    format.remove(u":ss"_s);
    return QLocale().toString(m_engine->currentEntry()->startedAt().toLocalTime().time(), format);
}

QString ActiveTimerModel::clockText() const
{
    if (face() == Face::Running)
        return formatDurationHMS(m_engine->elapsed());
    return formatDurationHMS(m_animatedElapsed);
}

void ActiveTimerModel::setLiveTicksEnabled(bool enabled)
{
    if (m_liveTicksEnabled == enabled)
        return;
    m_liveTicksEnabled = enabled;
    updateTicking();
    Q_EMIT liveTicksEnabledChanged();
}

void ActiveTimerModel::stop()
{
    if (m_engine)
        m_engine->stop(false, false);
}

void ActiveTimerModel::resume()
{
    if (TaskItem *task = resumeTask())
        m_engine->toggle(*task);
}

void ActiveTimerModel::editNote(const QString &text)
{
    if (m_note.edit(text))
        Q_EMIT noteTextChanged();
}

void ActiveTimerModel::restingAreaAppeared()
{
    if (!m_engine || face() == Face::Running || m_engine->lastStoppedTask())
        return;
    if (const TaskItem *task = resumeTask())
        setAnimatedElapsed(todayTotal(*task));
}

void ActiveTimerModel::onCurrentEntryChanged()
{
    const bool running = face() == Face::Running;
    const TimeEntry *current = running ? m_engine->currentEntry() : nullptr;
    if ((current ? current->id() : QUuid()) != m_note.entryId()) {
        m_note.load(running ? m_engine->currentEntry() : nullptr);
        Q_EMIT noteTextChanged();
    }
    if (m_wasRunning && !running) {
        const double raw = m_engine->lastStoppedRawDuration();
        const double final = m_engine->lastStoppedFinalDuration();
        m_rollUp.stop();
        setAnimatedElapsed(raw);
        if (m_engine->settings().timeRoundingMinutes() > 0 && final > raw)
            m_rollUp.start(raw, final);
    }
    m_wasRunning = running;
    updateTicking();
    Q_EMIT panelChanged();
    Q_EMIT clockChanged();
}

void ActiveTimerModel::setAnimatedElapsed(double seconds)
{
    if (m_animatedElapsed == seconds)
        return;
    m_animatedElapsed = seconds;
    Q_EMIT clockChanged();
}

void ActiveTimerModel::updateTicking()
{
    m_ticker.setActive(m_liveTicksEnabled && face() == Face::Running);
}

double ActiveTimerModel::todayTotal(const TaskItem &task) const
{
    const QDateTime now = m_engine->now();
    const QDateTime dayStart = QDateTime(now.toLocalTime().date(), QTime(0, 0));
    const std::optional<QUuid> userId = m_engine->currentUserId();
    const std::optional<QUuid> workspaceId = m_engine->currentWorkspaceId();
    double total = 0;
    for (const TimeEntry *entry : task.timeEntries()) {
        if (entry->endedAt() && entry->startedAt() >= dayStart && entry->isInScope(workspaceId, userId))
            total += entry->effectiveDuration(now);
    }
    return total;
}
