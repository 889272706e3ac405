#include "timer/TaskMoveWatch.h"

#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "sync/ServerBase.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

/// The base's "project_id" when it is a text. Bases are written as compact JSON, where a key always
/// follows "{" or "," (a quote inside a text is escaped), so the key is found without parsing the
/// whole base, in the part of it the task does not make from its own values (which begins with a
/// key); a base written otherwise is parsed.
std::optional<QByteArray> agreedProject(const TaskItem &task)
{
    static const QByteArray key = QByteArrayLiteral("\"project_id\":");
    const QByteArray base = task.serverBaseLinksUtf8();
    for (qsizetype at = base.indexOf(key); at >= 0; at = base.indexOf(key, at + 1)) {
        if (at > 0 && base.at(at - 1) != '{' && base.at(at - 1) != ',')
            continue;
        const qsizetype value = at + key.size();
        if (value >= base.size() || base.at(value) != '"')
            return std::nullopt;
        const qsizetype end = base.indexOf('"', value + 1);
        const QByteArray text = end < 0 ? QByteArray() : base.mid(value + 1, end - value - 1);
        if (end < 0 || text.contains('\\'))
            break;
        return text;
    }
    const QJsonValue agreed = ServerBase::fromText(task.serverBase()).value(u"project_id"_s);
    return agreed.isString() ? std::optional(agreed.toString().toUtf8()) : std::nullopt;
}

} // namespace

QList<TaskItem *> TaskMoveWatch::look(ModelContext &context)
{
    QList<TaskItem *> moved;
    for (TaskItem *task : context.fetch<TaskItem>()) {
        // The base, not the task's own project: a move not written yet (offline, or refused) is not
        // the server's, and its entries must not go up with it.
        const std::optional<QByteArray> agreed = agreedProject(*task);
        if (!agreed)
            continue;
        if (note(task->id(), *agreed))
            moved.append(task);
    }
    return moved;
}

void TaskMoveWatch::noteNew(ModelContext &context, const QSet<QUuid> &ids)
{
    // A miss in a type not whole yet would read the rest of the store at once; the save that brings
    // the rest of the tasks notes them.
    if (!context.holdsAll(TaskItem::entity()))
        return;
    for (const QUuid &id : ids) {
        if (m_projects.contains(id))
            continue;
        const TaskItem *task = context.find<TaskItem>(id);
        if (!task)
            continue;
        if (const std::optional<QByteArray> agreed = agreedProject(*task))
            note(id, *agreed);
    }
}

bool TaskMoveWatch::note(const QUuid &taskId, const QByteArray &text)
{
    QUuid project = QUuid::fromString(QLatin1StringView(text));
    // Only a text the id writes back exactly is held as the id, so two texts compare as texts.
    if (!project.isNull() && project.toByteArray(QUuid::WithoutBraces) != text)
        project = QUuid();
    const auto known = m_projects.constFind(taskId);
    const bool moved = known != m_projects.cend()
        && (*known != project || (project.isNull() && m_projectTexts.value(taskId) != text));
    m_projects.insert(taskId, project);
    if (project.isNull())
        m_projectTexts.insert(taskId, text);
    else
        m_projectTexts.remove(taskId);
    return moved;
}
