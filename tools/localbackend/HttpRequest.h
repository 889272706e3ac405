#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace localbackend {

struct HttpRequest {
    QByteArray method;
    QString path; // percent-decoded path without the query
    QByteArray rawQuery;
    QList<QPair<QByteArray, QByteArray>> headers; // names lower-cased
    QByteArray body;
    QHostAddress peer;

    QByteArray header(const QByteArray &lowerName) const;
    /// Decoded query items in order, repeats kept (PostgREST repeats a column for ranges).
    QList<QPair<QString, QString>> queryItems() const;
    QString queryValue(const QString &key) const;
};

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpResponse json(int status, const QByteArray &body);
    static HttpResponse empty(int status);
};

QByteArray reasonPhrase(int status);

/// A JSON answer: an object, an array or a single value.
HttpResponse jsonReply(int status, const QJsonValue &value);

} // namespace localbackend
