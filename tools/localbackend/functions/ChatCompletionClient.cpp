#include "localbackend/functions/ChatCompletionClient.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

Q_LOGGING_CATEGORY(lcChatCompletion, "com.fernlake.Velto.LocalBackend.Model")

namespace localbackend {

using namespace Qt::StringLiterals;

ChatCompletionClient::ChatCompletionClient(const LocalBackendSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_network(new QNetworkAccessManager(this))
{
}

bool ChatCompletionClient::isConfigured() const
{
    const QUrl &url = m_settings.llmUrl;
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https"_s)
        return true;
    // Plain http would carry the figures and the key over the network in the clear.
    const QHostAddress address(url.host());
    return url.scheme() == u"http"_s && (url.host() == u"localhost"_s || address.isLoopback());
}

QString ChatCompletionClient::modelFor(const QString &requested) const
{
    if (!m_settings.llmModel.isEmpty())
        return m_settings.llmModel;
    return requested.isEmpty() ? u"default"_s : requested;
}

void ChatCompletionClient::complete(const QString &model, const QString &system, const QString &user,
    std::function<void(std::optional<ChatCompletion>)> done)
{
    QUrl url = m_settings.llmUrl;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u"/chat/completions"_s);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json"_ba);
    if (!m_settings.llmApiKey.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_settings.llmApiKey);
    // Counts silence, not the whole answer: a slow but steady model still gets through.
    request.setTransferTimeout(m_settings.llmTimeoutMs);
    const QJsonObject body {{u"model"_s, model},
        {u"messages"_s,
            QJsonArray {QJsonObject {{u"role"_s, u"system"_s}, {u"content"_s, system}},
                QJsonObject {{u"role"_s, u"user"_s}, {u"content"_s, user}}}},
        {u"temperature"_s, 0.2}};
    QNetworkReply *reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done), model] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            qCWarning(lcChatCompletion) << "model server failed:" << status << reply->error();
            done(std::nullopt);
            return;
        }
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QJsonArray choices = answer.value(u"choices"_s).toArray();
        ChatCompletion completion;
        completion.content = choices.first()
                                 .toObject()
                                 .value(u"message"_s)
                                 .toObject()
                                 .value(u"content"_s)
                                 .toString()
                                 .trimmed();
        completion.model = answer.value(u"model"_s).toString(model);
        const QJsonObject usage = answer.value(u"usage"_s).toObject();
        completion.promptTokens = usage.value(u"prompt_tokens"_s).toInteger();
        completion.completionTokens = usage.value(u"completion_tokens"_s).toInteger();
        if (completion.content.isEmpty()) {
            qCWarning(lcChatCompletion) << "model server gave an empty reply";
            done(std::nullopt);
            return;
        }
        done(completion);
    });
}

double ChatCompletionClient::inputCost(const ChatCompletion &reply) const
{
    return double(reply.promptTokens) * m_settings.llmInputPricePerMillion / 1e6;
}

double ChatCompletionClient::outputCost(const ChatCompletion &reply) const
{
    return double(reply.completionTokens) * m_settings.llmOutputPricePerMillion / 1e6;
}

} // namespace localbackend
