#include "models/SyncTombstone.h"

#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;

const Entity &SyncTombstone::entity()
{
    static const Entity entity
        = EntityBuilder<SyncTombstone>(u"SyncTombstone"_s)
              .attribute(u"entityType"_s, &SyncTombstone::m_entityType)
              .attribute(u"userId"_s, &SyncTombstone::m_userId)
              .attribute(u"workspaceId"_s, &SyncTombstone::m_workspaceId)
              .attribute(u"createdAt"_s, &SyncTombstone::m_createdAt)
              .attribute(u"attempts"_s, &SyncTombstone::m_attempts, {.defaultValue = 0})
              .attribute(u"lastError"_s, &SyncTombstone::m_lastError)
              .attribute(u"values"_s, &SyncTombstone::m_values)
              .attribute(u"serverBase"_s, &SyncTombstone::m_serverBase)
              .attribute(u"confirmedAt"_s, &SyncTombstone::m_confirmedAt)
              .build();
    return entity;
}

std::shared_ptr<SyncTombstone> SyncTombstone::make(Values values)
{
    auto tombstone = std::make_shared<SyncTombstone>();
    tombstone->setId(values.recordId);
    tombstone->m_entityType = std::move(values.entityType);
    tombstone->m_userId = std::move(values.userId);
    tombstone->m_workspaceId = std::move(values.workspaceId);
    tombstone->m_createdAt = values.createdAt.value_or(QDateTime::currentDateTimeUtc());
    tombstone->m_values = std::move(values.values);
    tombstone->m_serverBase = std::move(values.serverBase);
    return tombstone;
}
