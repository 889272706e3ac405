#pragma once

#include "platform/supabase/AuthSession.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class SessionStore;

/// Keeps the session store in step with the session held in memory. Writes run one at a
/// time and a change made while one runs is written after it, so the store ends with the
/// latest session whatever order the keychain would finish overlapping jobs in.
class SessionWriter : public QObject {
    Q_OBJECT
public:
    /// `store` must outlive the writer.
    SessionWriter(SessionStore *store, QString key, QObject *parent = nullptr);

    /// Keeps `session` (none: removes the kept one) once the writes before it are done.
    /// Never throws: a store that fails is logged and reported through keepingFailed().
    QCoro::Task<> write(std::optional<AuthSession> session);

Q_SIGNALS:
    void written();
    /// A session could not be kept: it lives for this run only.
    void keepingFailed();

private:
    SessionStore *m_store;
    QString m_key;
    std::optional<AuthSession> m_latest;
    quint64 m_requested = 0;
    quint64 m_done = 0;
    bool m_running = false;
    bool m_failedBefore = false;
};
