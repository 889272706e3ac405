#pragma once

#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>
#include <QString>

#include <optional>

/// One message of the assistant Nelo, kept only in the local store. A conversation is the set
/// of messages sharing a `conversationId`, ordered by `createdAt`; `userId` is whose it is.
class AIChatMessage : public Model<AIChatMessage> {
public:
    struct Values {
        QUuid id = QUuid::createUuid();
        QUuid conversationId = {};
        QString role = {};
        QString content = {};
        QDateTime createdAt = {};
        bool isStreaming = false;
        std::optional<QString> modelUsed = std::nullopt;
        std::optional<double> estimatedCost = std::nullopt;
        std::optional<QUuid> userId = std::nullopt;
    };

    static std::shared_ptr<AIChatMessage> make(Values values);
    static const Entity &entity();

    const QUuid &conversationId() const { return m_conversationId; }
    const QString &role() const { return m_role; }
    const QString &content() const { return m_content; }
    void setContent(const QString &content) { assign(m_content, content); }
    const QDateTime &createdAt() const { return m_createdAt; }
    bool isStreaming() const { return m_isStreaming; }
    void setStreaming(bool streaming) { assign(m_isStreaming, streaming); }
    const std::optional<QString> &modelUsed() const { return m_modelUsed; }
    const std::optional<double> &estimatedCost() const { return m_estimatedCost; }
    const std::optional<QUuid> &userId() const { return m_userId; }

private:
    QUuid m_conversationId;
    QString m_role;
    QString m_content;
    QDateTime m_createdAt;
    bool m_isStreaming = false;
    std::optional<QString> m_modelUsed;
    std::optional<double> m_estimatedCost;
    std::optional<QUuid> m_userId;
};
