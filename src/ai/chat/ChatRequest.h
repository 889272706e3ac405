#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <vector>

class AIChatMessage;

/// One question to the chat function, as `sendMessage` was given it.
struct ChatQuestion {
    QString text;
    QUuid conversationId;
    QUuid workspaceId;
    std::optional<QDate> dateStart;
    std::optional<QDate> dateEnd;
    std::optional<QUuid> clientId;
    std::optional<QUuid> projectId;
    QString model;
    std::optional<QMap<QString, QString>> uiContext;
};

/// The body of an "ai-chat" request and the history that goes with it.
namespace ChatRequest {

inline constexpr int maxHistory = 10;

/// The conversation's messages but "system" ones and the reply placeholder (by id), oldest
/// first, the last ten of them.
QJsonArray history(const std::vector<AIChatMessage *> &messages, const QUuid &placeholderId);
/// Days are Gregorian with ASCII digits whatever the person's locale.
QJsonObject body(
    const ChatQuestion &question, const QJsonArray &history, const QTimeZone &zone, const QLocale &locale);

} // namespace ChatRequest
