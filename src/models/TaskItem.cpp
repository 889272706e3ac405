#include "models/TaskItem.h"

#include "models/Project.h"
#include "models/TimeEntry.h"
#include "platform/foundation/JsonText.h"
#include "platform/store/EntityBuilder.h"
#include "platform/store/ModelContext.h"

using namespace Qt::StringLiterals;
using AgreedBaseText::idValue;
using AgreedBaseText::textValue;

const Entity &TaskItem::entity()
{
    static const Entity entity
        = EntityBuilder<TaskItem>(u"TaskItem"_s)
              .attribute(u"supabaseId"_s, &TaskItem::m_supabaseId)
              .attribute(u"workspaceId"_s, &TaskItem::m_shared, &TaskItemSharedFields::workspaceId)
              .attribute(u"userId"_s, &TaskItem::m_shared, &TaskItemSharedFields::userId)
              .attribute(u"name"_s, &TaskItem::m_name)
              .attribute(u"colorHex"_s, &TaskItem::m_colorHex)
              .attribute(u"hourlyRate"_s, &TaskItem::m_hourlyRate)
              .attribute(u"isBillable"_s, &TaskItem::m_isBillable)
              .attribute(u"isArchived"_s, &TaskItem::m_isArchived)
              .attribute(u"lastUsedAt"_s, &TaskItem::m_lastUsedAt)
              .attribute(u"createdAt"_s, &TaskItem::m_createdAt)
              .attribute(u"updatedAt"_s, &TaskItem::m_updatedAt)
              .attribute(u"note"_s, &TaskItem::m_sparse, &TaskItemSparseFields::note)
              .attribute(u"estimatedHours"_s, &TaskItem::m_sparse, &TaskItemSparseFields::estimatedHours)
              .attribute(u"stageName"_s, &TaskItem::m_sparse, &TaskItemSparseFields::stageName)
              .attribute<ServerBaseText>(
                  u"serverBase"_s, &TaskItem::storedServerBase, &TaskItem::readServerBase)
              .attribute(u"fieldChangeTimes"_s, &TaskItem::m_sparse, &TaskItemSparseFields::fieldChangeTimes)
              .attribute(u"needsSync"_s, &TaskItem::m_needsSync, {.defaultValue = false})
              .toOne(u"project"_s, &TaskItem::m_project)
              .toMany(u"timeEntries"_s, &TaskItem::m_timeEntries, u"task"_s, DeleteRule::Cascade)
              .build();
    return entity;
}

std::shared_ptr<TaskItem> TaskItem::make(Values values)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto task = std::make_shared<TaskItem>();
    task->setId(values.id);
    task->m_supabaseId = std::move(values.supabaseId);
    task->m_shared = SharedValue<TaskItemSharedFields>({values.workspaceId, values.userId});
    task->m_name = std::move(values.name);
    task->m_colorHex = SharedValue<std::optional<QString>>(values.colorHex);
    task->m_hourlyRate = std::move(values.hourlyRate);
    task->m_isBillable = values.isBillable;
    task->m_isArchived = values.isArchived;
    TaskItemSparseFields sparse {
        std::move(values.note), values.estimatedHours, std::move(values.stageName), {}};
    if (sparse != noSparseFields())
        task->m_sparse = std::make_unique<TaskItemSparseFields>(std::move(sparse));
    task->m_lastUsedAt = values.lastUsedAt.value_or(now);
    task->m_createdAt = values.createdAt.value_or(now);
    task->m_updatedAt = values.updatedAt.value_or(now);
    task->m_needsSync = values.needsSync.value_or(!task->m_supabaseId);
    task->m_serverBase = AgreedServerBase<TaskItem>::of(ServerBaseText(values.serverBase), *task);
    task->setProject(values.project);
    return task;
}

const TaskItemSparseFields &TaskItem::noSparseFields()
{
    static const TaskItemSparseFields none;
    return none;
}

void TaskItem::didDecode()
{
    // A rollback decodes the fields of its part too: one that is empty again lets the part go.
    if (m_sparse && *m_sparse == noSparseFields())
        m_sparse.reset();
    // The base was read before the values it may be made from. A store's load (the task in no
    // context yet) keeps the text; LoadedTaskBases checks those tasks once the launch is quiet.
    if (context())
        m_serverBase.settle(*this);
}

QString TaskItem::baseMembers(const TaskItem &task)
{
    QString text;
    text.reserve(384);
    text += u'{';
    JsonText::appendMember(text, u"user_id"_s, idValue(task.userId()));
    JsonText::appendMember(text, u"name"_s, task.name());
    JsonText::appendMember(text, u"note"_s, textValue(task.note()));
    JsonText::appendMember(text, u"color_hex"_s, textValue(task.colorHex()));
    JsonText::appendMember(text, u"hourly_rate"_s,
        task.hourlyRate() ? QJsonValue(task.hourlyRate()->toString()) : QJsonValue(QJsonValue::Null));
    JsonText::appendMember(text, u"is_billable"_s, task.isBillable());
    JsonText::appendMember(text, u"is_archived"_s, task.isArchived());
    JsonText::appendMember(text, u"estimated_hours"_s,
        task.estimatedHours() ? QJsonValue(*task.estimatedHours()) : QJsonValue(QJsonValue::Null));
    return text;
}

Project *TaskItem::project() const
{
    return m_project.get();
}

const ToMany<TimeEntry> &TaskItem::timeEntries() const
{
    if (ModelContext *store = context(); store && !store->isWhole())
        store->ensureWhole();
    return m_timeEntries;
}

void TaskItem::setProject(Project *project)
{
    setToOne(m_project, project);
}

QString TaskItem::displayColorHex() const
{
    if (const std::optional<QString> &own = m_colorHex.get())
        return *own;
    if (const Project *owner = project())
        return owner->colorHex();
    return defaultColorHex.toString();
}
