#include "models/ActivitySession.h"

#include "models/ActivityCategory.h"
#include "models/ScopeIds.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/EntityBuilder.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString rawValue(ActivitySessionReviewState state)
{
    switch (state) {
    case ActivitySessionReviewState::Accepted:
        return u"accepted"_s;
    case ActivitySessionReviewState::Ignored:
        return u"ignored"_s;
    case ActivitySessionReviewState::Unreviewed:
        break;
    }
    return u"unreviewed"_s;
}

std::optional<ActivitySessionReviewState> activitySessionReviewStateFromRaw(QStringView raw)
{
    for (auto state : {ActivitySessionReviewState::Unreviewed, ActivitySessionReviewState::Accepted,
             ActivitySessionReviewState::Ignored}) {
        if (raw == rawValue(state))
            return state;
    }
    return std::nullopt;
}

const Entity &ActivitySession::entity()
{
    static const Entity entity
        = EntityBuilder<ActivitySession>(u"ActivitySession"_s)
              .attribute(u"userId"_s, &ActivitySession::m_userId)
              .attribute(u"workspaceId"_s, &ActivitySession::m_workspaceId)
              .attribute(u"startedAt"_s, &ActivitySession::m_startedAt)
              .attribute(u"endedAt"_s, &ActivitySession::m_endedAt)
              .attribute(u"appName"_s, &ActivitySession::m_appName)
              .attribute(u"bundleIdentifier"_s, &ActivitySession::m_bundleIdentifier)
              .attribute(u"windowTitle"_s, &ActivitySession::m_windowTitle)
              .attribute(u"urlString"_s, &ActivitySession::m_urlString)
              .attribute(u"domain"_s, &ActivitySession::m_domain)
              .attribute(u"reviewStateRaw"_s, &ActivitySession::m_reviewStateRaw)
              .attribute(u"confidence"_s, &ActivitySession::m_confidence)
              .attribute(u"suggestionReason"_s, &ActivitySession::m_suggestionReason)
              .attribute(u"workTypeRaw"_s, &ActivitySession::m_workTypeRaw)
              .attribute(u"workTypeConfidence"_s, &ActivitySession::m_workTypeConfidence)
              .attribute(u"createdAt"_s, &ActivitySession::m_createdAt)
              .attribute(u"updatedAt"_s, &ActivitySession::m_updatedAt)
              .toOne(u"timeEntry"_s, &ActivitySession::m_timeEntry)
              .toOne(u"capturedTask"_s, &ActivitySession::m_capturedTask)
              .toOne(u"suggestedTask"_s, &ActivitySession::m_suggestedTask)
              .toOne(u"acceptedTask"_s, &ActivitySession::m_acceptedTask)
              .toOne(u"category"_s, &ActivitySession::m_category)
              .attribute(u"deviceId"_s, &ActivitySession::m_deviceId)
              .attribute(u"serverBase"_s, &ActivitySession::m_serverBase)
              .attribute(u"fieldChangeTimes"_s, &ActivitySession::m_fieldChangeTimes)
              // Sessions from before it was kept were sent by a since-mark: each is written (or
              // found to be there) once more.
              .attribute(u"needsSync"_s, &ActivitySession::m_needsSync, {.defaultValue = true})
              .build();
    return entity;
}

std::shared_ptr<ActivitySession> ActivitySession::make(Values values)
{
    auto session = std::make_shared<ActivitySession>();
    session->setId(values.id);
    session->m_userId = values.userId;
    session->m_workspaceId = values.workspaceId;
    session->m_startedAt = values.startedAt;
    session->m_endedAt = values.endedAt;
    session->m_appName = std::move(values.appName);
    session->m_bundleIdentifier = std::move(values.bundleIdentifier);
    session->m_windowTitle = std::move(values.windowTitle);
    session->m_urlString = std::move(values.urlString);
    session->m_domain = std::move(values.domain);
    session->m_reviewStateRaw = rawValue(ActivitySessionReviewState::Unreviewed);
    session->m_workTypeRaw = rawValue(values.workType);
    session->m_workTypeConfidence = values.workTypeConfidence;
    session->m_createdAt = values.createdAt;
    session->m_updatedAt = values.updatedAt;
    session->setTimeEntry(values.timeEntry);
    session->setCapturedTask(values.capturedTask);
    session->setSuggestedTask(values.suggestedTask);
    session->setAcceptedTask(values.acceptedTask);
    session->setCategory(values.category);
    session->m_deviceId = values.deviceId;
    session->m_serverBase = std::move(values.serverBase);
    session->m_needsSync = values.needsSync;
    return session;
}

QDateTime ActivitySession::retentionCutoff(qint64 days, const QDateTime &now)
{
    const qint64 kept = days < 1 ? 30 : days;
    const QDateTime cutoff = now.toLocalTime().addDays(-kept);
    return cutoff.isValid() ? cutoff.toUTC() : now;
}

TimeEntry *ActivitySession::timeEntry() const
{
    return m_timeEntry.get();
}
void ActivitySession::setTimeEntry(TimeEntry *entry)
{
    changeLink(m_timeEntry, entry);
}
TaskItem *ActivitySession::capturedTask() const
{
    return m_capturedTask.get();
}
void ActivitySession::setCapturedTask(TaskItem *task)
{
    changeLink(m_capturedTask, task);
}
TaskItem *ActivitySession::suggestedTask() const
{
    return m_suggestedTask.get();
}
void ActivitySession::setSuggestedTask(TaskItem *task)
{
    changeLink(m_suggestedTask, task);
}
TaskItem *ActivitySession::acceptedTask() const
{
    return m_acceptedTask.get();
}
void ActivitySession::setAcceptedTask(TaskItem *task)
{
    changeLink(m_acceptedTask, task);
}
ActivityCategory *ActivitySession::category() const
{
    return m_category.get();
}
void ActivitySession::setCategory(ActivityCategory *category)
{
    setToOne(m_category, category);
}

double ActivitySession::duration(const QDateTime &now) const
{
    return std::max(0.0, double(m_startedAt.msecsTo(m_endedAt.value_or(now))) / 1000.0);
}

ActivitySessionReviewState ActivitySession::reviewState() const
{
    return activitySessionReviewStateFromRaw(m_reviewStateRaw.get())
        .value_or(ActivitySessionReviewState::Unreviewed);
}

QString ActivitySession::categoryDisplayName() const
{
    if (const ActivityCategory *owner = category())
        return owner->name();
    return title(workType());
}

bool ActivitySession::isInScope(
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId) const
{
    if (!isScopeIdGiven(workspaceId) || !isScopeIdGiven(userId))
        return false;
    if (scopeIdsMatch(m_workspaceId, workspaceId) && scopeIdsMatch(m_userId, userId))
        return true;
    const TimeEntry *entry = timeEntry();
    return entry && entry->isInScope(workspaceId, userId);
}
