#include "platform/errorreporting/EventUploader.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcEventUploader, "com.fernlake.Velto.ErrorReporting")

namespace {
constexpr int transferTimeoutMs = 15000;
}

EventUploader::EventUploader(QUrl endpoint, QString key, QObject *parent)
    : QObject(parent)
    , m_endpoint(std::move(endpoint))
    , m_key(std::move(key))
    , m_network(new QNetworkAccessManager(this))
{
}

void EventUploader::send(const QJsonObject &event)
{
    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("Authorization", "Bearer " + m_key.toUtf8());
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply *reply = m_network->post(request, QJsonDocument(event).toJson(QJsonDocument::Compact));
    const QString eventId = event.value(u"event_id"_s).toString();
    connect(reply, &QNetworkReply::finished, this, [this, reply, eventId] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool delivered = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        if (!delivered)
            qCWarning(lcEventUploader).noquote()
                << "[ErrorReporting] Event" << eventId << "not delivered; status" << status;
        Q_EMIT finished(eventId, delivered);
    });
}
