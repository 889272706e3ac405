#pragma once

#include <QJsonObject>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

/// Posts report events to the configured collector; lives on the main thread.
class EventUploader : public QObject {
    Q_OBJECT
public:
    EventUploader(QUrl endpoint, QString key, QObject *parent = nullptr);

    void send(const QJsonObject &event);

Q_SIGNALS:
    void finished(const QString &eventId, bool delivered);

private:
    QUrl m_endpoint;
    QString m_key;
    QNetworkAccessManager *m_network;
};
