#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// The parts of a person's name an identity provider hands over.
struct PersonName {
    QString namePrefix;
    QString givenName;
    QString middleName;
    QString familyName;
    QString nameSuffix;
    QString nickname;

    /// The default (medium) style: given and family name, separated by a space.
    QString formatted() const;
};

/// The credential of a Sign in with Apple authorisation: the identity token (a JWT, as bytes)
/// and the name the person chose to share. On Linux it comes from our own web-auth layer.
struct AppleIdCredential {
    std::optional<QByteArray> identityToken;
    std::optional<PersonName> fullName;
};

/// The nonce of one ID-token sign-in: the provider's request carries `hashed`, and the
/// backend gets `raw`, hashes it and compares it with the token's claim, so a token taken
/// from another sign-in cannot be replayed.
struct AppleSignInNonce {
    QString raw;
    QString hashed; ///< lower-case hexadecimal SHA-256 of raw

    static AppleSignInNonce generate();
};
