#include "platform/supabase/AuthCrypto.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

QString randomUnreserved(int length)
{
    static const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"_s;
    QString text;
    text.reserve(length);
    auto *random = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random->bounded(alphabet.size()));
    return text;
}

} // namespace

namespace AuthCrypto {

QString codeVerifier()
{
    return randomUnreserved(64);
}

QString codeChallenge(const QString &verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomNonce()
{
    return randomUnreserved(32);
}

QString hashedNonce(const QString &nonce)
{
    return QString::fromLatin1(QCryptographicHash::hash(nonce.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace AuthCrypto
