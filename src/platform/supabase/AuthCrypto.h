#pragma once

#include <QString>

/// Random codes of the sign-in flows: PKCE verifier and challenge (S256), ID-token nonces.
namespace AuthCrypto {

/// 64 characters from the unreserved set, from the system's secure random source.
QString codeVerifier();
/// base64url(SHA-256(verifier)) without padding.
QString codeChallenge(const QString &verifier);
/// A fresh nonce to hash into an identity provider's request.
QString randomNonce();
/// Lower-case hexadecimal SHA-256 of the nonce: what the identity provider is given.
QString hashedNonce(const QString &nonce);

} // namespace AuthCrypto
