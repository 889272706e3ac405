#include "models/AIChatMessage.h"

#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;

const Entity &AIChatMessage::entity()
{
    static const Entity entity = EntityBuilder<AIChatMessage>(u"AIChatMessage"_s)
                                     .attribute(u"conversationId"_s, &AIChatMessage::m_conversationId)
                                     .attribute(u"role"_s, &AIChatMessage::m_role)
                                     .attribute(u"content"_s, &AIChatMessage::m_content)
                                     .attribute(u"createdAt"_s, &AIChatMessage::m_createdAt)
                                     .attribute(u"isStreaming"_s, &AIChatMessage::m_isStreaming)
                                     .attribute(u"modelUsed"_s, &AIChatMessage::m_modelUsed)
                                     .attribute(u"estimatedCost"_s, &AIChatMessage::m_estimatedCost)
                                     .attribute(u"userId"_s, &AIChatMessage::m_userId)
                                     .build();
    return entity;
}

std::shared_ptr<AIChatMessage> AIChatMessage::make(Values values)
{
    auto message = std::make_shared<AIChatMessage>();
    message->setId(values.id);
    message->m_conversationId = values.conversationId;
    message->m_role = std::move(values.role);
    message->m_content = std::move(values.content);
    message->m_createdAt = values.createdAt;
    message->m_isStreaming = values.isStreaming;
    message->m_modelUsed = std::move(values.modelUsed);
    message->m_estimatedCost = values.estimatedCost;
    message->m_userId = values.userId;
    return message;
}
