#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace localbackend {

/// Signs and checks JWTs (HS256) with the secret from the backend's settings.
class TokenSigner {
public:
    enum class Check { Valid, Malformed, BadSignature, Expired };

    explicit TokenSigner(QByteArray secret);

    QByteArray sign(const QJsonObject &claims) const;
    /// Only HS256 is accepted ("alg": "none" and others are forged tokens here).
    Check verify(const QByteArray &token, QJsonObject *claims) const;

private:
    QByteArray m_secret;
};

} // namespace localbackend
