#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace localbackend {

class Database;

/// The delivery's newest attempts, held a moment before they are written: one write then carries
/// every attempt of a burst of events instead of one write an event, between the backend's
/// answers. An outcome that arrives first is kept with its attempt, so the row is written whole.
/// Used on the delivery's thread only.
class WebhookAttemptLog {
public:
    struct Attempt {
        QString id;
        QString webhookId;
        QString workspaceId;
        QString event;
        QString attemptedAt;
        QString status = QStringLiteral("pending");
        QVariant code;
        QVariant error;
        QString completedAt;
    };

    void add(Attempt attempt);
    /// Records an outcome of an attempt not written yet; false when it is written already.
    bool settle(const QString &id, const QString &status, const QVariant &code, const QVariant &error,
        const QString &completedAt);
    qsizetype size() const { return m_attempts.size(); }
    bool isEmpty() const { return m_attempts.isEmpty(); }

    /// Writes the oldest `count` attempts, within the caller's write transaction, on a connection
    /// that checks no foreign keys (the delivery's). An attempt whose hook went meanwhile is kept with
    /// no hook; one whose workspace went is dropped with it. Stops early, after at least one, once
    /// `stop` says so; returns how many of the oldest it is done with.
    qsizetype writeOldest(Database &db, qsizetype count, const std::function<bool()> &stop) const;
    /// Forgets the oldest `count` attempts once they are written.
    void dropOldest(qsizetype count);
    void clear();

private:
    QList<Attempt> m_attempts;
    // Each attempt's sequence number; its place is that less the oldest's.
    QHash<QString, qint64> m_sequence;
    qint64 m_oldest = 0;
};

} // namespace localbackend
