#include "backend/AppleIdCredential.h"

#include "platform/supabase/AuthCrypto.h"

#include <QStringList>

QString PersonName::formatted() const
{
    QStringList parts;
    for (const QString &part : {givenName.trimmed(), familyName.trimmed()}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u' ');
}

AppleSignInNonce AppleSignInNonce::generate()
{
    AppleSignInNonce nonce;
    nonce.raw = AuthCrypto::randomNonce();
    nonce.hashed = AuthCrypto::hashedNonce(nonce.raw);
    return nonce;
}
