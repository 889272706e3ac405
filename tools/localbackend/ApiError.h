#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

namespace localbackend {

/// An error answered to the client: an HTTP status and the JSON body of the protocol that failed.
struct ApiError {
    int status = 500;
    QJsonObject body;
    QList<QPair<QByteArray, QByteArray>> headers;

    /// PostgREST shape: {code, message, details, hint}.
    static ApiError postgrest(int status, const QString &code, const QString &message,
        const QString &details = {}, const QString &hint = {});
    /// GoTrue shape: {code: status, error_code, msg}, with the code also in "x-sb-error-code".
    /// withAuthApiVersion() turns it into the 2024-01-01 shape.
    static ApiError auth(int status, const QString &errorCode, const QString &message);
    /// GoTrue's refusal of a password too short, with its reasons.
    static ApiError weakPassword();
    /// Storage shape: {statusCode: "<status>", code, error, message}, answered as HTTP 400
    /// (500 for a server fault) as the hosted storage does; `error` is the older error name.
    static ApiError storage(int status, const QString &error, const QString &message);
    /// Gateway shape used before any service sees the request: {message, hint}.
    static ApiError gateway(int status, const QString &message, const QString &hint = {});

    /// The auth error as answered to a request asking for API version `version`
    /// ("X-Supabase-Api-Version"): from 2024-01-01 on the body is {code: error_code, message}.
    ApiError withAuthApiVersion(const QByteArray &version) const;
};

} // namespace localbackend
