#include "localbackend/ProviderIdTokens.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMessageAuthenticationCode>

namespace localbackend {

using namespace Qt::StringLiterals;

ProviderIdTokens::ProviderIdTokens(const QByteArray &jwtSecret)
    : m_signer(QMessageAuthenticationCode::hash(
        "velto-localbackend provider id tokens", jwtSecret, QCryptographicHash::Sha256))
{
}

QByteArray ProviderIdTokens::sign(QJsonObject claims) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto fill = [&](const QString &key, const QJsonValue &value) {
        if (!claims.contains(key))
            claims.insert(key, value);
    };
    fill(u"iss"_s, QString::fromLatin1(issuer));
    fill(u"aud"_s, QString::fromLatin1(audience));
    fill(u"iat"_s, now);
    fill(u"exp"_s, now + 600);
    return m_signer.sign(claims);
}

std::optional<QJsonObject> ProviderIdTokens::verify(const QByteArray &token) const
{
    QJsonObject claims;
    if (m_signer.verify(token, &claims) != TokenSigner::Check::Valid)
        return std::nullopt;
    const QJsonValue aud = claims.value(u"aud"_s);
    const bool forUs = aud.isArray() ? aud.toArray().contains(QString::fromLatin1(audience))
                                     : aud.toString() == QString::fromLatin1(audience);
    if (!forUs || claims.value(u"nonce"_s).toString().isEmpty())
        return std::nullopt;
    return claims;
}

} // namespace localbackend
