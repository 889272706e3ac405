#include "localbackend/TokenSigner.h"

#include "localbackend/SecretCompare.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

constexpr auto base64url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

TokenSigner::TokenSigner(QByteArray secret)
    : m_secret(std::move(secret))
{
}

QByteArray TokenSigner::sign(const QJsonObject &claims) const
{
    const QByteArray header = QJsonDocument(QJsonObject {{u"alg"_s, u"HS256"_s}, {u"typ"_s, u"JWT"_s}})
                                  .toJson(QJsonDocument::Compact)
                                  .toBase64(base64url);
    const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(base64url);
    const QByteArray signingInput = header + '.' + payload;
    const QByteArray signature
        = QMessageAuthenticationCode::hash(signingInput, m_secret, QCryptographicHash::Sha256);
    return signingInput + '.' + signature.toBase64(base64url);
}

TokenSigner::Check TokenSigner::verify(const QByteArray &token, QJsonObject *claims) const
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return Check::Malformed;
    const auto header = QByteArray::fromBase64Encoding(parts.at(0), QByteArray::Base64UrlEncoding);
    const auto payload = QByteArray::fromBase64Encoding(parts.at(1), QByteArray::Base64UrlEncoding);
    const auto signature = QByteArray::fromBase64Encoding(parts.at(2), QByteArray::Base64UrlEncoding);
    if (!header || !payload || !signature)
        return Check::Malformed;
    const QJsonDocument headerDoc = QJsonDocument::fromJson(*header);
    const QJsonDocument payloadDoc = QJsonDocument::fromJson(*payload);
    if (!headerDoc.isObject() || !payloadDoc.isObject())
        return Check::Malformed;
    if (headerDoc.object().value(u"alg"_s).toString() != u"HS256"_s)
        return Check::BadSignature;
    const QByteArray expected = QMessageAuthenticationCode::hash(
        parts.at(0) + '.' + parts.at(1), m_secret, QCryptographicHash::Sha256);
    if (!secretsEqual(expected, *signature))
        return Check::BadSignature;
    const QJsonObject body = payloadDoc.object();
    const QJsonValue exp = body.value(u"exp"_s);
    if (!exp.isDouble() || qint64(exp.toDouble()) <= QDateTime::currentSecsSinceEpoch())
        return Check::Expired;
    if (claims)
        *claims = body;
    return Check::Valid;
}

} // namespace localbackend
