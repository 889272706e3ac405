#include "models/LoadedTaskBases.h"

#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"

namespace {

/// About 2 ms of checks a turn.
constexpr qsizetype tasksPerSlice = 1000;

} // namespace

LoadedTaskBases::LoadedTaskBases(ModelContext &context, std::chrono::milliseconds quiet)
    : QObject(&context)
    , m_context(context)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quiet);
    connect(&m_quiet, &QTimer::timeout, this, &LoadedTaskBases::start);
    m_slice.setSingleShot(true);
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, &LoadedTaskBases::settleSlice);
    if (context.isWhole())
        m_quiet.start();
    else
        connect(&context, &ModelContext::becameWhole, &m_quiet, qOverload<>(&QTimer::start));
}

void LoadedTaskBases::start()
{
    // By id, a slice at a time: a task may be deleted between two turns.
    m_ids.clear();
    for (const TaskItem *task : m_context.fetch<TaskItem>())
        m_ids.append(task->id());
    m_next = 0;
    settleSlice();
}

void LoadedTaskBases::settleSlice()
{
    const qsizetype end = std::min(m_ids.size(), m_next + tasksPerSlice);
    for (; m_next < end; ++m_next) {
        if (TaskItem *task = m_context.find<TaskItem>(m_ids[m_next]))
            task->settleLoadedServerBase();
    }
    if (m_next < m_ids.size()) {
        m_slice.start();
        return;
    }
    m_ids = {};
    Q_EMIT settled();
}
