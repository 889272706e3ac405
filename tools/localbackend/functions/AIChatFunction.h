#pragma once

#include "localbackend/FunctionRegistry.h"
#include "localbackend/functions/ChatAnswers.h"
#include "localbackend/functions/ChatCompletionClient.h"

#include <QObject>

#include <memory>

class QNetworkAccessManager;

namespace localbackend {

struct StreamedToolCall;

/// "ai-chat": answers a question about the caller's own time in one workspace as server-sent
/// events ("data: <json>", then "data: [DONE]"). The caller is the user of "X-Auth-Token". By
/// default the answer is composed here from their entries; when the settings name a model
/// server, its streamed reply is passed on, and a failure before its first piece falls back to
/// the composed answer. A failure after it breaks the stream off, without "[DONE]".
class AIChatFunction : public QObject {
    Q_OBJECT
public:
    explicit AIChatFunction(const FunctionServices &services);
    ~AIChatFunction() override;

    void handle(FunctionCall &call, HttpResponder responder);

    /// A model's tool call passes only as "open_report_generation" with string arguments among
    /// its four keys and both days as yyyy-MM-dd; blank names are left out. Anything else: none.
    static std::optional<QJsonObject> acceptedReportArguments(const StreamedToolCall &call);

private:
    struct Exchange;

    void askModel(std::shared_ptr<Exchange> exchange);
    void streamComposed(std::shared_ptr<Exchange> exchange);
    void writePieces(std::shared_ptr<Exchange> exchange, QStringList pieces);

    FunctionServices m_services;
    ChatCompletionClient m_model;
    QNetworkAccessManager *m_network;
};

/// Registers "ai-chat".
void registerAIChatFunction(FunctionRegistry &registry);

} // namespace localbackend
