#include "models/ActivityCategory.h"

#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;

const Entity &ActivityCategory::entity()
{
    static const Entity entity = EntityBuilder<ActivityCategory>(u"ActivityCategory"_s)
                                     .attribute(u"userId"_s, &ActivityCategory::m_userId)
                                     .attribute(u"workspaceId"_s, &ActivityCategory::m_workspaceId)
                                     .attribute(u"name"_s, &ActivityCategory::m_name)
                                     .attribute(u"colorHex"_s, &ActivityCategory::m_colorHex)
                                     .attribute(u"sortOrder"_s, &ActivityCategory::m_sortOrder)
                                     .attribute(u"systemKeyRaw"_s, &ActivityCategory::m_systemKeyRaw)
                                     .attribute(u"isArchived"_s, &ActivityCategory::m_isArchived)
                                     .attribute(u"createdAt"_s, &ActivityCategory::m_createdAt)
                                     .attribute(u"updatedAt"_s, &ActivityCategory::m_updatedAt)
                                     .build();
    return entity;
}

std::shared_ptr<ActivityCategory> ActivityCategory::make(Values values)
{
    auto category = std::make_shared<ActivityCategory>();
    category->setId(values.id);
    category->m_userId = values.userId;
    category->m_workspaceId = values.workspaceId;
    category->m_name = std::move(values.name);
    category->m_colorHex = std::move(values.colorHex);
    category->m_sortOrder = values.sortOrder;
    category->m_systemKeyRaw = std::move(values.systemKeyRaw);
    category->m_isArchived = values.isArchived;
    category->m_createdAt = values.createdAt;
    category->m_updatedAt = values.updatedAt;
    return category;
}

std::optional<ActivityWorkType> ActivityCategory::workType() const
{
    if (!m_systemKeyRaw)
        return std::nullopt;
    return activityWorkTypeFromRaw(*m_systemKeyRaw);
}
