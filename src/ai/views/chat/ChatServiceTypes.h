#pragma once

#include "ai/chat/AIChatService.h"

#include <QtQml/qqml.h>

// The chat service knows nothing of QML; the assistant's panel names its type through this.

struct AIChatServiceForeign {
    Q_GADGET
    QML_FOREIGN(AIChatService)
    QML_NAMED_ELEMENT(AIChatService)
    QML_UNCREATABLE("The application object makes the chat service")
};
