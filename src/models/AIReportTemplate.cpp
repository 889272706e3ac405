#include "models/AIReportTemplate.h"

#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;

const Entity &AIReportTemplate::entity()
{
    static const Entity entity
        = EntityBuilder<AIReportTemplate>(u"AIReportTemplate"_s)
              .attribute(u"name"_s, &AIReportTemplate::m_name)
              .attribute(u"reportType"_s, &AIReportTemplate::m_reportType)
              .attribute(u"datePreset"_s, &AIReportTemplate::m_datePreset)
              .attribute(u"model"_s, &AIReportTemplate::m_model)
              .attribute(u"deepAnalysis"_s, &AIReportTemplate::m_deepAnalysis)
              .attribute(u"privacyMode"_s, &AIReportTemplate::m_privacyMode)
              .attribute(u"presentationStyle"_s, &AIReportTemplate::m_presentationStyle,
                  {.defaultValue = u"balanced"_s})
              .attribute(u"createdAt"_s, &AIReportTemplate::m_createdAt)
              .build();
    return entity;
}

std::shared_ptr<AIReportTemplate> AIReportTemplate::make(Values values)
{
    auto made = std::make_shared<AIReportTemplate>();
    made->setId(values.id);
    made->m_name = std::move(values.name);
    made->m_reportType = std::move(values.reportType);
    made->m_datePreset = std::move(values.datePreset);
    made->m_model = std::move(values.model);
    made->m_deepAnalysis = values.deepAnalysis;
    made->m_privacyMode = values.privacyMode;
    made->m_presentationStyle = std::move(values.presentationStyle);
    made->m_createdAt = values.createdAt.value_or(QDateTime::currentDateTimeUtc());
    return made;
}
