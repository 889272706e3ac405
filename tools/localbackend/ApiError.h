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
    /// GoTrue shape: {code, error_code, msg} plus the older {error, error_description}.
    static ApiError auth(int status, const QString &errorCode, const QString &message);
    /// Storage shape: {statusCode, error, message}.
    static ApiError storage(int status, const QString &error, const QString &message);
    /// Gateway shape used before any service sees the request: {message, hint}.
    static ApiError gateway(int status, const QString &message, const QString &hint = {});
};

} // namespace localbackend
