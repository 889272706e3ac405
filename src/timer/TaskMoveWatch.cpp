#include "timer/TaskMoveWatch.h"

#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "sync/ServerBase.h"

using namespace Qt::StringLiterals;

QList<TaskItem *> TaskMoveWatch::look(ModelContext &context)
{
    QList<TaskItem *> moved;
    for (TaskItem *task : context.fetch<TaskItem>()) {
        // The base, not the task's own project: a move not written yet (offline, or refused) is not
        // the server's, and its entries must not go up with it.
        const QJsonValue agreed = ServerBase::fromText(task->serverBase()).value(u"project_id"_s);
        if (!agreed.isString())
            continue;
        const QString project = agreed.toString();
        const auto known = m_projects.constFind(task->id());
        if (known != m_projects.cend() && *known != project)
            moved.append(task);
        m_projects.insert(task->id(), project);
    }
    return moved;
}
