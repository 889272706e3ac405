#include "models/TaskSuggestionSignal.h"

#include "models/ActivityCategory.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;

const Entity &TaskSuggestionSignal::entity()
{
    static const Entity entity
        = EntityBuilder<TaskSuggestionSignal>(u"TaskSuggestionSignal"_s)
              .attribute(u"userId"_s, &TaskSuggestionSignal::m_userId)
              .attribute(u"workspaceId"_s, &TaskSuggestionSignal::m_workspaceId)
              .attribute(u"appName"_s, &TaskSuggestionSignal::m_appName)
              .attribute(u"bundleIdentifier"_s, &TaskSuggestionSignal::m_bundleIdentifier)
              .attribute(u"windowTitle"_s, &TaskSuggestionSignal::m_windowTitle)
              .attribute(u"domain"_s, &TaskSuggestionSignal::m_domain)
              .attribute(u"workTypeRaw"_s, &TaskSuggestionSignal::m_workTypeRaw)
              .attribute(u"score"_s, &TaskSuggestionSignal::m_score)
              .attribute(u"reason"_s, &TaskSuggestionSignal::m_reason)
              .attribute(u"createdAt"_s, &TaskSuggestionSignal::m_createdAt)
              .toOne(u"task"_s, &TaskSuggestionSignal::m_task)
              .toOne(u"timeEntry"_s, &TaskSuggestionSignal::m_timeEntry)
              .toOne(u"category"_s, &TaskSuggestionSignal::m_category)
              .build();
    return entity;
}

std::shared_ptr<TaskSuggestionSignal> TaskSuggestionSignal::make(Values values)
{
    auto signal = std::make_shared<TaskSuggestionSignal>();
    signal->setId(values.id);
    signal->m_userId = values.userId;
    signal->m_workspaceId = values.workspaceId;
    signal->m_appName = std::move(values.appName);
    signal->m_bundleIdentifier = std::move(values.bundleIdentifier);
    signal->m_windowTitle = std::move(values.windowTitle);
    signal->m_domain = std::move(values.domain);
    signal->m_workTypeRaw = rawValue(values.workType);
    signal->m_score = values.score;
    signal->m_reason = std::move(values.reason);
    signal->m_createdAt = values.createdAt;
    signal->setToOne(signal->m_task, values.task);
    signal->setToOne(signal->m_timeEntry, values.timeEntry);
    signal->setToOne(signal->m_category, values.category);
    return signal;
}

TaskItem *TaskSuggestionSignal::task() const
{
    return m_task.get();
}
TimeEntry *TaskSuggestionSignal::timeEntry() const
{
    return m_timeEntry.get();
}
ActivityCategory *TaskSuggestionSignal::category() const
{
    return m_category.get();
}
