#pragma once

#include "localbackend/Database.h"
#include "localbackend/WebhookAttemptLog.h"
#include "localbackend/WebhookSender.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>

#include <atomic>

class QTimer;

namespace localbackend {

struct WebhookEvent {
    QString name;
    QString workspaceId;
    QJsonObject row;
    QDateTime occurredAt;
};

/// Stored timestamps' spelling, for the delivery's rows and bodies.
QString webhookTimestamp(const QDateTime &time);

/// The delivery's work, on a thread of its own with its own connection to the backend's data, as a
/// queue worker beside the database does: it finds the hooks an event goes to, posts the attempts
/// and writes their rows. None of it runs on the thread that answers requests, so hooks cost the
/// writer nothing but the hand-over.
class WebhookDeliveryWorker : public QObject {
    Q_OBJECT
public:
    WebhookDeliveryWorker();

    // All on the worker's thread.
    /// `answering` is the backend's own connection, whose waits the delivery's writes step aside for.
    void open(const QString &filePath, const Database *answering);
    void close();
    /// Copies the write-ahead log into the data file for the backend's connection.
    void checkpoint();
    /// Takes events in; they go out a moment later, together with those that follow meanwhile.
    void handle(const QList<WebhookEvent> &events);
    /// Sends the events taken in so far, then writes the attempts held back.
    void writeAttempts();

    std::atomic<int> timeoutMs;

private:
    void deliverGathered();
    void send(
        const WebhookEvent &event, const QString &occurredAt, const QList<WebhookSender::Target> &targets);
    void finish(const QString &logId, const QString &status, const QVariant &code, const QVariant &error);
    void expire(const QStringList &logIds);
    void settleStaleInSteps();
    /// True while the backend's connection waits for the lock the delivery's write holds.
    bool answerWaits() const;
    static void pauseForOtherWriters();

    Database m_db;
    const Database *m_answering = nullptr;
    WebhookSender *m_sender = nullptr;
    WebhookAttemptLog m_unwritten;
    QTimer *m_writeTimer = nullptr;
    QList<WebhookEvent> m_gathered;
    QTimer *m_gatherTimer = nullptr;
    QElapsedTimer m_lastSettled;
    static constexpr int settleIntervalMs = 60000;
    // Each write holds the data's only write lock, which the backend's answers wait on: rows go in
    // steps this small, a step ends early when an answer waits, and a pause between steps lets a
    // waiting answer write first.
    static constexpr qsizetype rowsPerStep = 100;
    static constexpr int pauseUs = 500;
};

} // namespace localbackend
