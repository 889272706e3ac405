#pragma once

#include "platform/store/FetchDescriptor.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class ActivitySession;
class Clock;
class ModelContext;
class Settings;
class SupabaseClient;
struct RemoteActivityCategorySummaryPayload;

/// Copies captured sessions of one user and workspace to `activity_sessions`, and the current
/// week's per-category totals to `activity_category_summaries`: only while raw activity is not kept
/// local (totals only while sharing summaries is on) and the network is up. Upload only: nothing is
/// read back or deleted there.
class ActivitySessionSyncService : public QObject {
    Q_OBJECT

public:
    /// Receives unexpected failures: a text with the error's kind and code (never its details) and tags.
    using ErrorReporter = std::function<void(const QString &error, const QMap<QString, QString> &tags)>;

    static constexpr int batchSize = 100;
    static constexpr qint64 minimumSyncIntervalMs = 5000;

    ActivitySessionSyncService(ModelContext &context, SupabaseClient &client, Settings *settings,
        const Clock &clock, QObject *parent = nullptr);

    void setErrorReporter(ErrorReporter reporter) { m_errorReporter = std::move(reporter); }
    void setNetworkCheck(std::function<bool()> isNetworkAvailable)
    {
        m_isNetworkAvailable = std::move(isNetworkAvailable);
    }

    /// Sends every session of the identity changed since its last upload, then the week's totals.
    /// A call for the running identity is ignored; one for another runs right after it.
    QCoro::Task<> sync(std::optional<QUuid> userId, std::optional<QUuid> workspaceId);
    /// Sends one just-closed session of this identity.
    QCoro::Task<> syncSession(QUuid sessionId, std::optional<QUuid> userId, std::optional<QUuid> workspaceId);
    /// The sessions of the identity a sync would send; 0 while raw activity stays local.
    qsizetype pendingCount(std::optional<QUuid> userId, std::optional<QUuid> workspaceId) const;

    /// The current week's totals of the identity, skipping ignored sessions and the program's own.
    std::vector<RemoteActivityCategorySummaryPayload> weeklyCategorySummaryPayloads(
        const QUuid &userId, const QUuid &workspaceId) const;
    /// The same id for the same user, workspace, week and key on every run.
    static QUuid categorySummaryId(const QUuid &userId, const QUuid &workspaceId,
        const QDateTime &periodStart, const QDateTime &periodEnd, const QString &categoryKey);
    /// The 16 bytes of the seed's UTF-8 folded (×31 + byte, at i mod 16), with version 4 bits.
    static QUuid uuidFromSeed(const QString &seed);
    /// "activitySessionsLastSyncedAt." + user + "." + workspace, upper-case ids.
    static QString lastSyncedKey(const QUuid &userId, const QUuid &workspaceId);

private:
    struct Identity {
        QUuid userId;
        QUuid workspaceId;
        bool operator==(const Identity &) const = default;
    };

    /// The identity's sessions changed since its last upload, oldest change first.
    FetchDescriptor<ActivitySession> changedSince(const Identity &identity) const;
    QCoro::Task<bool> uploadSessions(Identity identity);
    QCoro::Task<> syncCategorySummaries(Identity identity);
    void storeLocalCategorySummaries(const std::vector<RemoteActivityCategorySummaryPayload> &rows);
    void report(const std::exception_ptr &error, QMap<QString, QString> tags);
    bool mayUpload() const;

    ModelContext &m_context;
    SupabaseClient &m_client;
    Settings *m_settings;
    const Clock &m_clock;
    ErrorReporter m_errorReporter;
    std::function<bool()> m_isNetworkAvailable = [] { return true; };
    bool m_isSyncing = false;
    std::optional<Identity> m_active;
    std::optional<Identity> m_pending;
    std::optional<Identity> m_lastCompleted;
    std::optional<qint64> m_lastCompletedMonotonicMs;
};
