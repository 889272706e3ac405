#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class Clock;
class Settings;
class SupabaseClient;

/// Whether the backend answers the program's requests, and when it last did. It counts as out of
/// reach after a request found no answer, or when a request has waited `slowAnswerMs` with no
/// answer from any; the next answer brings it back. Screens whose data only the backend has show
/// `statusText` instead of waiting on it; the session asks again when `worthTryingAgain` says the
/// backend may be back.
class BackendConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool reachable READ isReachable NOTIFY reachabilityChanged)
    /// Empty while reachable; else "Can’t reach the backend. Last updated today at 14:02."
    Q_PROPERTY(QString statusText READ statusText NOTIFY reachabilityChanged)
    /// "Last updated today at 14:02", or "Nothing loaded from it yet".
    Q_PROPERTY(QString lastUpdatedText READ lastUpdatedText NOTIFY reachabilityChanged)

public:
    inline static const QString lastReachedKey = QStringLiteral("backendLastReachedAt");
    static constexpr int slowAnswerMs = 5000;

    /// `settings` and `clock` must outlive it; `client` may be null (nothing is observed).
    BackendConnection(
        SupabaseClient *client, Settings *settings, const Clock *clock, QObject *parent = nullptr);

    bool isReachable() const { return m_reachable; }
    /// The last answer from the backend, in this run or an earlier one; invalid when none came.
    QDateTime lastReachedAt() const { return m_lastReachedAt; }
    QString statusText() const;
    QString lastUpdatedText() const;
    /// "today at 14:02", "yesterday at 09:15", "on 12 Dec at 09:15", in local time.
    static QString updatedPhrase(const QDateTime &when, const QDateTime &now);

    void noteSent(quint64 id);
    /// A request reached the backend or found it out of reach.
    void noteAnswer(bool reached);
    void noteEnded(quint64 id, bool answered);
    /// The system reported the network path; coming online is worth a new try.
    void noteNetworkPath(bool online);

Q_SIGNALS:
    void reachabilityChanged();
    /// The backend answered again after being out of reach, or the network came back.
    void worthTryingAgain();

private:
    void checkSlowAnswers();

    QPointer<Settings> m_settings;
    QPointer<const Clock> m_clock;
    bool m_reachable = true;
    QDateTime m_lastReachedAt;
    QDateTime m_lastStoredAt;
    // Requests waiting for an answer, by when they went out; and when the last answer came.
    QElapsedTimer m_elapsed;
    QHash<quint64, qint64> m_waiting;
    qint64 m_lastAnswerMs = -1;
    QTimer m_slowCheck;
};
