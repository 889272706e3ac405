#pragma once

#include "localbackend/TokenSigner.h"

#include <QJsonObject>

namespace localbackend {

/// The ID tokens of the stand-in identity providers. They have their own key (derived from the
/// backend's secret, never the access tokens' key), issuer and audience, and always a nonce, so an
/// access token of this backend is never taken for one.
class ProviderIdTokens {
public:
    static constexpr const char *issuer = "localbackend/provider";
    static constexpr const char *audience = "velto-localbackend-provider";

    explicit ProviderIdTokens(const QByteArray &jwtSecret);

    /// Signs `claims`, adding the issuer, audience, iat and a ten-minute exp where missing.
    QByteArray sign(QJsonObject claims) const;
    /// The claims of a valid ID token: signed with this key, for this audience, unexpired, with a
    /// nonce claim; nullopt otherwise.
    std::optional<QJsonObject> verify(const QByteArray &token) const;

private:
    TokenSigner m_signer;
};

} // namespace localbackend
