#pragma once

#include "backend/ReleaseFlagKey.h"
#include "backend/ReleaseFlagRecords.h"
#include "backend/SessionFollowUps.h"

#include <QDateTime>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QUuid>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <optional>

class Clock;
class SupabaseClient;

Q_DECLARE_LOGGING_CATEGORY(lcReleaseFlags)

/// Which rolled-out features are on for the current workspace and user. A feature the last
/// successful answer did not name counts as on: before the first answer, after a failed fetch
/// and after a reset every feature is shown.
class ReleaseFlagService : public QObject, public ReleaseFlagRefresher {
    Q_OBJECT
    Q_PROPERTY(QVariantMap flags READ flagsMap NOTIFY flagsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(QString lastWorkspaceId READ lastWorkspaceIdText NOTIFY lastWorkspaceIdChanged)
    Q_PROPERTY(QDateTime lastRefreshedAt READ lastRefreshedAtValue NOTIFY lastRefreshedAtChanged)
    Q_PROPERTY(bool anyDecisionMatches READ anyDecisionMatches NOTIFY decisionsChanged)
public:
    /// The clock stamps lastRefreshedAt; the system clock when none is given.
    explicit ReleaseFlagService(
        SupabaseClient *client, const Clock *clock = nullptr, QObject *parent = nullptr);

    /// Fetches and stores the flags of that context. Never throws; a failure lands in lastError.
    QCoro::Task<> refresh(QUuid workspaceId, QUuid userId) override;
    /// Forgets everything. An answer still on its way is dropped when it arrives.
    void reset() override;

    bool isEnabled(ReleaseFlagKey key) const;
    /// For QML: the raw key text, e.g. "bulk_day_editor". Bind to `flags` as well so the view redraws.
    Q_INVOKABLE bool isEnabled(const QString &featureKey) const;
    /// No decision qualifies yet for any known key, so this is always false.
    bool anyDecisionMatches() const;

    const QHash<QString, bool> &flags() const { return m_flags; }
    const QHash<QString, ReleaseFlagDecision> &decisions() const { return m_decisions; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> lastError() const { return m_lastError; }
    std::optional<QUuid> lastWorkspaceId() const { return m_lastWorkspaceId; }
    std::optional<QUuid> lastUserId() const { return m_lastUserId; }
    std::optional<QDateTime> lastRefreshedAt() const { return m_lastRefreshedAt; }

    static inline const QString rpcName = QStringLiteral("get_enabled_features_for_context");

Q_SIGNALS:
    void flagsChanged();
    void decisionsChanged();
    void isLoadingChanged();
    void lastErrorChanged();
    void lastWorkspaceIdChanged();
    void lastUserIdChanged();
    void lastRefreshedAtChanged();

private:
    struct Context {
        QUuid workspaceId;
        QUuid userId;
        friend bool operator==(const Context &, const Context &) = default;
    };

    void storeSuccess(const QList<RemoteReleaseFlagState> &rows, const Context &context);
    void storeFailure(const QString &description, const Context &context);
    /// True while no reset happened and no refresh for another context started since `generation`.
    bool answerStillWanted(quint64 generation, const Context &context) const;

    void setFlags(QHash<QString, bool> flags);
    void setDecisions(QHash<QString, ReleaseFlagDecision> decisions);
    void setLoading(bool loading);
    void setLastError(std::optional<QString> error);
    void setLastWorkspaceId(std::optional<QUuid> id);
    void setLastUserId(std::optional<QUuid> id);
    void setLastRefreshedAt(std::optional<QDateTime> at);

    QVariantMap flagsMap() const;
    QString lastErrorText() const { return m_lastError.value_or(QString()); }
    QString lastWorkspaceIdText() const;
    QDateTime lastRefreshedAtValue() const { return m_lastRefreshedAt.value_or(QDateTime()); }

    SupabaseClient *m_client;
    const Clock *m_clock;
    QHash<QString, bool> m_flags;
    QHash<QString, ReleaseFlagDecision> m_decisions;
    bool m_isLoading = false;
    std::optional<QString> m_lastError;
    std::optional<QUuid> m_lastWorkspaceId;
    std::optional<QUuid> m_lastUserId;
    std::optional<QDateTime> m_lastRefreshedAt;

    /// Bumped by reset(); an answer started under an older value is dropped.
    quint64 m_resetGeneration = 0;
    /// The context of the refresh started last.
    std::optional<Context> m_latestContext;
};
