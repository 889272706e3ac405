#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/// What a sync service shows of its passes: whether one runs, the last error, and when one last
/// ended well. Each setter emits the owner's own signal when its value changes; an error counts
/// as changed whenever one is set, as two errors need not compare.
template <typename Owner, typename Error> class SyncPassState {
public:
    using Signal = void (Owner::*)();

    SyncPassState(Owner *owner, Signal syncingChanged, Signal errorChanged, Signal syncedAtChanged)
        : m_owner(owner)
        , m_syncingChanged(syncingChanged)
        , m_errorChanged(errorChanged)
        , m_syncedAtChanged(syncedAtChanged)
    {
    }

    bool isSyncing() const { return m_syncing; }
    const std::optional<Error> &lastError() const { return m_error; }
    QString lastErrorMessage() const { return m_error ? m_error->message() : QString(); }
    /// Null until a pass has ended well.
    const QDateTime &lastSyncedAt() const { return m_syncedAt; }

    void setSyncing(bool syncing)
    {
        if (m_syncing == syncing)
            return;
        m_syncing = syncing;
        Q_EMIT(m_owner->*m_syncingChanged)();
    }

    void setError(std::optional<Error> error)
    {
        if (!error && !m_error)
            return;
        m_error = std::move(error);
        Q_EMIT(m_owner->*m_errorChanged)();
    }

    void setSyncedAt(const QDateTime &at)
    {
        if (m_syncedAt == at)
            return;
        m_syncedAt = at;
        Q_EMIT(m_owner->*m_syncedAtChanged)();
    }

private:
    Owner *m_owner;
    Signal m_syncingChanged;
    Signal m_errorChanged;
    Signal m_syncedAtChanged;
    bool m_syncing = false;
    std::optional<Error> m_error;
    QDateTime m_syncedAt;
};
