#pragma once

#include "sync/SessionScope.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QObject>

#include <optional>

class ActivityRule;
class Clock;
class ModelContext;
class Settings;
class SupabaseClient;

/// Keeps the person's activity rules in step with `activity_rules` for the signed-in user and
/// workspace. A sync sends the deletes made here (kept as tombstones until the server confirms
/// them), pulls the scope's rows page by page and merges them field by field against the values
/// last agreed on, then writes the rules changed here, each only over the row it was changed from.
/// The category of a rule stays on this computer.
class ActivityRuleSyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QDateTime lastSyncedAt READ lastSyncedAt NOTIFY lastSyncedAtChanged)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessage NOTIFY lastErrorMessageChanged)

public:
    static constexpr int pageSize = 1000;
    /// The most rules one call of the procedure takes.
    static constexpr int pushBatchSize = 1000;

    /// Nothing leaves this computer while raw activity stays local (`settings`); rules are still pulled.
    ActivityRuleSyncService(SupabaseClient &client, ModelContext &context, const Clock &clock,
        const Settings *settings, QObject *parent = nullptr);

    /// The scope every request runs in; results of an older scope are dropped.
    void setSessionScope(const SessionScope &scope) { m_scope = scope; }
    const SessionScope &sessionScope() const { return m_scope; }

    bool isSyncing() const { return m_isSyncing; }
    QDateTime lastSyncedAt() const { return m_lastSyncedAt; }
    QString lastErrorMessage() const { return m_lastErrorMessage; }

    /// Deletes, pull and merge, then the pending rules; a second call while one runs returns at once.
    QCoro::Task<> sync();
    /// Writes the pending rules of the scope (after a rule was learned or changed here).
    QCoro::Task<> pushPending();
    /// Deletes the rule here and, through its tombstone, on the server.
    QCoro::Task<> deleteRule(QUuid ruleId);
    /// Deletes the rule here, leaving a tombstone when the server holds it; the store's message when
    /// the save failed (the deletion then stays in the context, unsaved).
    std::optional<QString> removeLocally(QUuid ruleId);
    /// Sends the deletes still waiting, unless raw activity stays local.
    QCoro::Task<> pushDeletes();
    /// The scope's rules and deletes waiting for the server; 0 signed out or while raw activity stays
    /// local.
    qsizetype pendingCount() const;

Q_SIGNALS:
    void isSyncingChanged();
    void lastSyncedAtChanged();
    void lastErrorMessageChanged();

private:
    QCoro::Task<bool> sendDeletes(SessionScope scope);
    QCoro::Task<std::optional<QJsonArray>> pullRows(SessionScope scope);
    QCoro::Task<bool> sendPending(SessionScope scope);
    QCoro::Task<bool> sendPendingOnce(SessionScope scope);
    void mergeRows(const QJsonArray &rows, const SessionScope &scope, bool complete);
    /// The server's clock minus this computer's: a change made here is compared on the server's clock.
    qint64 serverOffsetMs() const;
    void mergeAnswer(const QJsonArray &rows, const QList<QUuid> &sent, const SessionScope &scope);
    void fail(const QString &operation, const std::exception_ptr &error);
    void succeed();
    void setSyncing(bool syncing);
    void setLastError(const QString &message);

    SupabaseClient &m_client;
    ModelContext &m_context;
    const Clock &m_clock;
    const Settings *m_settings;
    SessionScope m_scope;
    bool m_isSyncing = false;
    bool m_isPushing = false;
    bool m_pushAgain = false;
    QDateTime m_lastSyncedAt;
    QString m_lastErrorMessage;
};
