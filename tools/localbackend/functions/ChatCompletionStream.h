#pragma once

#include "localbackend/LocalBackendSettings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace localbackend {

/// A tool call the model made, its arguments still as the model wrote them.
struct StreamedToolCall {
    QString id;
    QString name;
    QString arguments;
};

/// One streamed chat completion (`stream: true`) from the model server of the settings: content
/// deltas as they come, tool calls gathered until the end. The key goes only in this request.
class ChatCompletionStream : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const QString &)> piece;
        /// The reply ended; `failed` is set for an error status, a broken or silent connection.
        std::function<void(bool failed, const std::vector<StreamedToolCall> &calls)> finished;
    };

    ChatCompletionStream(
        const LocalBackendSettings &settings, QNetworkAccessManager *network, QObject *parent = nullptr);
    ~ChatCompletionStream() override;

    void start(const QString &model, const QJsonArray &messages, const QJsonArray &tools, Handlers handlers);
    void abort();

private:
    void readLines();
    void handleEvent(const QJsonObject &event);
    void finish(bool failed);

    const LocalBackendSettings &m_settings;
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    Handlers m_handlers;
    QByteArray m_buffer;
    std::vector<StreamedToolCall> m_calls; ///< by the index the model gives them
    bool m_done = false;
    bool m_sawDone = false; ///< "data: [DONE]" arrived: the reply is whole
};

} // namespace localbackend
