#pragma once

#include "ai/chat/NeloToolCall.h"

#include <QString>

/// What one line of the chat function's event stream says.
struct ChatStreamEvent {
    enum class Kind {
        Skip, ///< not a "data: " line, not a JSON object, or an event no rule takes
        Done, ///< "data: [DONE]": the reply ends here
        Refusal, ///< replaces the reply with `text`
        ToolCall, ///< attaches `toolCall` to the reply
        Text, ///< appends `text`
    };

    Kind kind = Kind::Skip;
    QString text;
    NeloToolCall toolCall;

    /// Reads one line (without its line break). Only "data: " with exactly one space carries
    /// an event; the rules are tried in order: refusal, tool call (with text id and name), text.
    static ChatStreamEvent parse(const QString &line);
};
