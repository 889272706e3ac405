#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace localbackend {

class Database;

/// The delivery's newest attempts, held a moment before they are written: one write then carries
/// every attempt of a burst of events instead of one write an event, between the backend's
/// answers. An outcome that arrives first is kept with its attempt, so the row is written whole.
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

    /// Writes the held attempts in one statement, within the caller's transaction, and returns the ids of
    /// those that already have their outcome. An attempt whose hook went meanwhile is kept with no hook; one
    /// whose workspace went is dropped with it.
    QStringList write(Database &db);

private:
    QList<Attempt> m_attempts;
    QHash<QString, qsizetype> m_index;
};

} // namespace localbackend
