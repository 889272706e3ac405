#include "localbackend/functions/ChatCompletionStream.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

Q_LOGGING_CATEGORY(lcChatCompletionStream, "com.fernlake.Velto.LocalBackend.ModelStream")

namespace localbackend {

using namespace Qt::StringLiterals;

ChatCompletionStream::ChatCompletionStream(
    const LocalBackendSettings &settings, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_network(network)
{
}

ChatCompletionStream::~ChatCompletionStream()
{
    abort();
}

void ChatCompletionStream::start(
    const QString &model, const QJsonArray &messages, const QJsonArray &tools, Handlers handlers)
{
    m_handlers = std::move(handlers);
    QUrl url = m_settings.llmUrl;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u"/chat/completions"_s);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json"_ba);
    request.setRawHeader("Accept", "text/event-stream");
    if (!m_settings.llmApiKey.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_settings.llmApiKey);
    // Silence, not the whole answer: a slow but steady model still gets through.
    request.setTransferTimeout(m_settings.llmTimeoutMs);
    QJsonObject body {
        {u"model"_s, model}, {u"messages"_s, messages}, {u"stream"_s, true}, {u"temperature"_s, 0.2}};
    if (!tools.isEmpty())
        body.insert(u"tools"_s, tools);
    m_reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(m_reply, &QNetworkReply::readyRead, this, &ChatCompletionStream::readLines);
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        readLines();
        const int status = m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
        const bool failed
            = !m_reply || m_reply->error() != QNetworkReply::NoError || status < 200 || status >= 300;
        if (failed)
            qCWarning(lcChatCompletionStream)
                << "model server failed:" << status
                << (m_reply ? m_reply->error() : QNetworkReply::UnknownNetworkError);
        finish(failed);
    });
}

void ChatCompletionStream::abort()
{
    m_done = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

void ChatCompletionStream::readLines()
{
    if (!m_reply || m_done)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && (status < 200 || status >= 300))
        return; // an error body is not a reply
    m_buffer += m_reply->readAll();
    qsizetype newline;
    while (!m_done && (newline = m_buffer.indexOf('\n')) >= 0) {
        QByteArray line = m_buffer.left(newline).trimmed();
        m_buffer.remove(0, newline + 1);
        if (!line.startsWith("data:"))
            continue;
        const QByteArray payload = line.mid(5).trimmed();
        if (payload == "[DONE]") {
            m_sawDone = true;
            finish(false);
            return;
        }
        const QJsonObject event = QJsonDocument::fromJson(payload).object();
        if (!event.isEmpty())
            handleEvent(event);
    }
}

void ChatCompletionStream::handleEvent(const QJsonObject &event)
{
    const QJsonObject delta
        = event.value(u"choices"_s).toArray().first().toObject().value(u"delta"_s).toObject();
    const QString content = delta.value(u"content"_s).toString();
    if (!content.isEmpty() && m_handlers.piece)
        m_handlers.piece(content);
    for (const QJsonValue &value : delta.value(u"tool_calls"_s).toArray()) {
        const QJsonObject call = value.toObject();
        const qsizetype index = qsizetype(call.value(u"index"_s).toInt(0));
        if (index < 0 || index > 16)
            continue;
        if (size_t(index) >= m_calls.size())
            m_calls.resize(size_t(index) + 1);
        StreamedToolCall &gathered = m_calls[size_t(index)];
        if (call.value(u"id"_s).isString())
            gathered.id = call.value(u"id"_s).toString();
        const QJsonObject function = call.value(u"function"_s).toObject();
        gathered.name += function.value(u"name"_s).toString();
        gathered.arguments += function.value(u"arguments"_s).toString();
    }
}

void ChatCompletionStream::finish(bool failed)
{
    if (m_done)
        return;
    m_done = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // The handler may end this stream's owner, and with it this object.
    auto finished = std::move(m_handlers.finished);
    const std::vector<StreamedToolCall> calls = std::move(m_calls);
    if (finished)
        finished(failed, calls);
}

} // namespace localbackend
