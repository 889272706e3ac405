#pragma once

#include "workmanagement/WorkManagementProvider.h"

#include <QString>
#include <QUrl>

#include <optional>

/// The outcome of a connection: read from a result-form callback or recorded after completing one.
struct WorkManagementCallbackResult {
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    QString status;
    std::optional<QString> details;
    bool operator==(const WorkManagementCallbackResult &) const = default;
};

/// An authorisation-form callback still to be completed; its provider is the pending connection's.
struct WorkManagementAuthorizationCallback {
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    std::optional<QString> code;
    std::optional<QString> state;
    std::optional<QString> error;
    bool operator==(const WorkManagementAuthorizationCallback &) const = default;
};

/// PKCE (S256) and the two forms of "velto://work-management-callback".
namespace WorkManagementCallback {

/// "velto://work-management-callback"
QUrl callbackURL();

/// 32 random bytes of the system's secure generator, base64url without padding (43 characters).
QString makeCodeVerifier();
/// base64url(SHA-256(verifier)) without padding (43 characters).
QString codeChallenge(const QString &verifier);

/// Same scheme, and the same host or one's host as the other's first path component (so
/// velto:///work-management-callback matches too).
bool isCallbackURL(const QUrl &url, const QUrl &callback);

/// The result form ("wm_provider", "wm_status", "wm_details"); none unless complete.
std::optional<WorkManagementCallbackResult> result(const QUrl &url);

/// The authorisation form ("code", "state", "error") for the pending connection's provider and
/// stored callback URL; none when neither a code nor an error is given.
std::optional<WorkManagementAuthorizationCallback> authorization(
    const QUrl &url, WorkManagementProvider pendingProvider, const QString &pendingCallbackURL);

/// "access_denied" becomes "Access Denied".
QString humanizedStatus(const QString &status);

} // namespace WorkManagementCallback
