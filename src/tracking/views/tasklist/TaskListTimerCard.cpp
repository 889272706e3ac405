#include "tracking/views/tasklist/TaskListTimerCard.h"

#include "backend/AuthController.h"
#include "models/Client.h"
#include "models/DurationFormat.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "tracking/views/cards/PopoverTaskListModel.h"

#include <QLocale>

using namespace Qt::StringLiterals;

TaskListTimerCard::TaskListTimerCard(TimerEngine *engine, AuthController *auth, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_auth(auth)
    , m_note([this] {
        if (m_engine)
            m_engine->save(u"note edit"_s);
    })
{
    // The note another view typed, or one that came from the server.
    connect(&engine->modelContext(), &ModelContext::changed, this, [this](const ModelChange &change) {
        if (m_note.follow())
            Q_EMIT noteChanged();
        // The card shows the running entry's task as stored: a server row may be linked to its
        // task after the entry started running here, and names and colours change in place.
        if (change.touches<TimeEntry>() || change.touches<TaskItem>() || change.touches<Project>()
            || change.touches<Client>())
            Q_EMIT cardChanged();
    });
    connect(engine, &TimerEngine::currentEntryChanged, this, &TaskListTimerCard::onEngineChanged);
    connect(engine, &TimerEngine::lastStoppedChanged, this, &TaskListTimerCard::onEngineChanged);
    connect(auth, &AuthController::workspaceIdChanged, this, &TaskListTimerCard::cardChanged);
    connect(auth, &AuthController::authStateChanged, this, &TaskListTimerCard::cardChanged);
    connect(&m_ticker, &LiveTicker::tick, this, &TaskListTimerCard::clockChanged);
    onEngineChanged();
}

TaskItem *TaskListTimerCard::runningTask() const
{
    if (!m_engine || !m_engine->isRunning())
        return nullptr;
    return m_engine->currentEntry()->task();
}

TaskItem *TaskListTimerCard::visibleStoppedTask() const
{
    if (!m_engine || m_engine->isRunning())
        return nullptr;
    TaskItem *task = m_engine->lastStoppedTask();
    if (!task || task->isArchived())
        return nullptr;
    const std::optional<QUuid> workspaceId = m_auth ? m_auth->workspaceId() : std::nullopt;
    if (!workspaceId)
        return task;
    return task->isInScope(workspaceId, m_auth->authState().userId()) ? task : nullptr;
}

TaskListTimerCard::Face TaskListTimerCard::face() const
{
    if (runningTask())
        return Face::Running;
    return visibleStoppedTask() ? Face::Stopped : Face::None;
}

TaskItem *TaskListTimerCard::shownTask() const
{
    if (TaskItem *running = runningTask())
        return running;
    return visibleStoppedTask();
}

QString TaskListTimerCard::taskName() const
{
    const TaskItem *task = shownTask();
    return task ? task->name() : QString();
}

QString TaskListTimerCard::subtitle() const
{
    const TaskItem *task = shownTask();
    return task ? PopoverTaskListModel::subtitle(*task) : QString();
}

QString TaskListTimerCard::colorHex() const
{
    const TaskItem *task = shownTask();
    return task ? task->displayColorHex() : TaskItem::defaultColorHex.toString();
}

QString TaskListTimerCard::startTimeText() const
{
    if (!runningTask())
        return {};
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    format.remove(u":ss"_s);
    return QLocale().toString(m_engine->currentEntry()->startedAt().toLocalTime().time(), format);
}

QString TaskListTimerCard::clockText() const
{
    switch (face()) {
    case Face::Running:
        return formatDurationHMS(m_engine->elapsed());
    case Face::Stopped:
        return formatDurationHMS(m_engine->lastStoppedFinalDuration());
    case Face::None:
        break;
    }
    return {};
}

QString TaskListTimerCard::noteEntryId() const
{
    return m_note.entryId().toString(QUuid::WithoutBraces);
}

void TaskListTimerCard::stop()
{
    if (m_engine && m_engine->isRunning())
        m_engine->stop();
}

void TaskListTimerCard::resume()
{
    if (TaskItem *task = visibleStoppedTask())
        m_engine->toggle(*task);
}

void TaskListTimerCard::editNote(const QString &text)
{
    if (m_note.edit(text))
        Q_EMIT noteChanged();
}

void TaskListTimerCard::setLiveTicksEnabled(bool enabled)
{
    if (m_liveTicksEnabled == enabled)
        return;
    m_liveTicksEnabled = enabled;
    updateTicking();
    Q_EMIT liveTicksEnabledChanged();
    if (enabled)
        Q_EMIT clockChanged();
}

void TaskListTimerCard::updateTicking()
{
    m_ticker.setActive(m_liveTicksEnabled && m_engine && m_engine->isRunning());
}

void TaskListTimerCard::onEngineChanged()
{
    const bool running = m_engine && m_engine->isRunning();
    m_note.load(running ? m_engine->currentEntry() : nullptr);
    updateTicking();
    Q_EMIT noteChanged();
    Q_EMIT cardChanged();
    Q_EMIT clockChanged();
}
