#include "models/ActivityCategorySummary.h"

#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;

const Entity &ActivityCategorySummary::entity()
{
    static const Entity entity
        = EntityBuilder<ActivityCategorySummary>(u"ActivityCategorySummary"_s)
              .attribute(u"userId"_s, &ActivityCategorySummary::m_userId)
              .attribute(u"workspaceId"_s, &ActivityCategorySummary::m_workspaceId)
              .attribute(u"periodStart"_s, &ActivityCategorySummary::m_periodStart)
              .attribute(u"periodEnd"_s, &ActivityCategorySummary::m_periodEnd)
              .attribute(u"categoryKey"_s, &ActivityCategorySummary::m_categoryKey)
              .attribute(u"categoryName"_s, &ActivityCategorySummary::m_categoryName)
              .attribute(u"colorHex"_s, &ActivityCategorySummary::m_colorHex)
              .attribute(u"durationSeconds"_s, &ActivityCategorySummary::m_durationSeconds)
              .attribute(u"source"_s, &ActivityCategorySummary::m_source)
              .attribute(u"updatedAt"_s, &ActivityCategorySummary::m_updatedAt)
              .build();
    return entity;
}

std::shared_ptr<ActivityCategorySummary> ActivityCategorySummary::make(Values values)
{
    auto summary = std::make_shared<ActivityCategorySummary>();
    summary->setId(values.id);
    summary->m_userId = values.userId;
    summary->m_workspaceId = values.workspaceId;
    summary->m_periodStart = values.periodStart;
    summary->m_periodEnd = values.periodEnd;
    summary->m_categoryKey = std::move(values.categoryKey);
    summary->m_categoryName = std::move(values.categoryName);
    summary->m_colorHex = std::move(values.colorHex);
    summary->m_durationSeconds = values.durationSeconds;
    summary->m_source = std::move(values.source);
    summary->m_updatedAt = values.updatedAt;
    return summary;
}
