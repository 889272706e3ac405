#pragma once

#include "localbackend/LocalBackendSettings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace localbackend {

/// One reply of the model server, with what it counted.
struct ChatCompletion {
    QString content;
    QString model;
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;
};

/// The AI stand-ins' way to a chat-completions server named in the settings: POST
/// `<base>/chat/completions`, the key as its bearer token and nowhere else.
class ChatCompletionClient : public QObject {
    Q_OBJECT
public:
    explicit ChatCompletionClient(const LocalBackendSettings &settings, QObject *parent = nullptr);

    /// A server is named and may be asked: https, or plain http on this machine only.
    bool isConfigured() const;
    /// The model asked for: the settings' own, else `requested`, else "default".
    QString modelFor(const QString &requested) const;
    /// Asks once; `done` gets nothing after an error status, a broken or silent connection (the
    /// settings' time-out) or an empty reply.
    void complete(const QString &model, const QString &system, const QString &user,
        std::function<void(std::optional<ChatCompletion>)> done);
    /// The reply's cost at the settings' prices per million tokens.
    double inputCost(const ChatCompletion &reply) const;
    double outputCost(const ChatCompletion &reply) const;

private:
    const LocalBackendSettings &m_settings;
    QNetworkAccessManager *m_network;
};

} // namespace localbackend
