#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <vector>

class AIChatMessage;

/// One row of the conversation list.
struct ConversationSummary {
    QUuid id;
    QString title;
    QDateTime lastUpdated;
    int messageCount = 0;

    bool operator==(const ConversationSummary &other) const = default;
};

/// The list's groups by the day of their last message.
struct ConversationDayGroups {
    std::vector<ConversationSummary> today;
    std::vector<ConversationSummary> yesterday;
    std::vector<ConversationSummary> earlier;
};

/// Conversations derived from stored messages: one summary per conversation, newest first.
namespace ConversationSummaries {

inline constexpr int titleLength = 60;

/// `messages` in store order (creation time ascending).
std::vector<ConversationSummary> build(const std::vector<const AIChatMessage *> &messages);
ConversationSummary make(const QUuid &id, std::vector<const AIChatMessage *> messages);
/// Today, yesterday (the calendar day before, not 24 hours) and earlier, in `zone`.
ConversationDayGroups groupByDay(
    const std::vector<ConversationSummary> &summaries, const QDateTime &now, const QTimeZone &zone);

} // namespace ConversationSummaries
