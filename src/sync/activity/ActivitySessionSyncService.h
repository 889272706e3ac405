#pragma once

#include "sync/TaxonomyFields.h"
#include "sync/activity/RemoteActivitySession.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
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

/// Keeps the captured sessions of one user and workspace in step with `activity_sessions`, both ways,
/// and sends this computer's share of the current week's per-category totals to
/// `activity_category_summaries`, which the server adds up over the person's computers (again for an
/// earlier week a session of it changed in, so time closed after the week turned still counts): only while
/// raw activity is not kept local (totals only while sharing summaries is on) and the network is up. A
/// session changed here waits until it is written: first only where no row has its id, later only over
/// the row it agreed on; a row that moved is merged field by field and written over again. Nothing is
/// deleted there. Main thread only.
class ActivitySessionSyncService : public QObject {
    Q_OBJECT

public:
    /// Receives unexpected failures: a text with the error's kind and code (never its details) and tags.
    using ErrorReporter = std::function<void(const QString &error, const QMap<QString, QString> &tags)>;

    static constexpr int batchSize = 100;
    static constexpr int pageSize = 1000;
    static constexpr qint64 minimumSyncIntervalMs = 5000;
    /// Rows stamped this long before the last one pulled are read again: a write whose transaction
    /// began earlier may show after it.
    static constexpr qint64 pullOverlapMs = 5 * 60'000;
    static constexpr QStringView deviceIdKey = u"activityDeviceId";

    ActivitySessionSyncService(ModelContext &context, SupabaseClient &client, Settings *settings,
        const Clock &clock, QObject *parent = nullptr);

    void setErrorReporter(ErrorReporter reporter) { m_errorReporter = std::move(reporter); }
    void setNetworkCheck(std::function<bool()> isNetworkAvailable)
    {
        m_isNetworkAvailable = std::move(isNetworkAvailable);
    }

    /// Pulls the identity's sessions changed on the server, writes every session waiting here, then
    /// this computer's share of the week's totals. A call for the running identity is ignored; one for
    /// another runs right after it.
    QCoro::Task<> sync(std::optional<QUuid> userId, std::optional<QUuid> workspaceId);
    /// Writes one just-closed session of this identity.
    QCoro::Task<> syncSession(QUuid sessionId, std::optional<QUuid> userId, std::optional<QUuid> workspaceId);
    /// The identity's sessions waiting for the server, and one for totals not yet sent; 0 while raw
    /// activity stays local.
    qsizetype pendingCount(std::optional<QUuid> userId, std::optional<QUuid> workspaceId) const;

    /// This computer's share of the current week's totals of the identity: the sessions captured here,
    /// skipping ignored ones and the program's own.
    std::vector<RemoteActivityCategorySummaryPayload> weeklyCategorySummaryPayloads(
        const QUuid &userId, const QUuid &workspaceId) const;
    /// The same for the week that begins at `weekStart` (a session counts in the week it began in).
    std::vector<RemoteActivityCategorySummaryPayload> weeklyCategorySummaryPayloads(
        const QUuid &userId, const QUuid &workspaceId, const QDateTime &weekStart) const;
    /// Local midnight at the start of the week holding `at`, by the person's first day of the week.
    QDateTime weekOf(const QDateTime &at) const;
    /// The same id for the same user, workspace, week and key on every run.
    static QUuid categorySummaryId(const QUuid &userId, const QUuid &workspaceId,
        const QDateTime &periodStart, const QDateTime &periodEnd, const QString &categoryKey);
    /// The 16 bytes of the seed's UTF-8 folded (×31 + byte, at i mod 16), with version 4 bits.
    static QUuid uuidFromSeed(const QString &seed);
    /// Which computer this is to the server: made once, kept in the settings.
    QUuid deviceId() const;
    /// Whether this computer captured the session (one from before it was named counts as so).
    bool capturedHere(const ActivitySession &session) const;

private:
    struct Identity {
        QUuid userId;
        QUuid workspaceId;
        bool operator==(const Identity &) const = default;
    };

    /// Pull, writes and totals for one identity; whether all of it went.
    QCoro::Task<bool> syncIdentity(Identity identity);
    QCoro::Task<bool> pullSessions(Identity identity);
    void mergePulled(const QJsonArray &rows, const Identity &identity);
    QCoro::Task<bool> uploadSessions(Identity identity);
    /// Inserts the sessions the server never agreed on where no row has their id; merges what was
    /// written and what was found. False when the request failed.
    QCoro::Task<bool> insertFresh(QList<QUuid> ids, Identity identity);
    /// Writes one session over its agreed row; false when the request failed.
    QCoro::Task<bool> writeOver(QUuid id, Identity identity);
    TaxonomyFieldList<ActivitySession, RemoteActivitySessionRow> sessionFields() const;
    /// Merges one row of the session into it: a write's answer, or a row read or pulled.
    void mergeRow(ActivitySession &session, const QJsonObject &row, bool acknowledged,
        const TaxonomyFieldList<ActivitySession, RemoteActivitySessionRow> &fields);
    /// Merges the answer rows of a write into their sessions; how many it held.
    int mergeWritten(const QJsonArray &rows);
    QCoro::Task<> syncCategorySummaries(Identity identity);
    /// Sends this computer's share of one week; false when it did not go.
    QCoro::Task<bool> sendWeek(Identity identity, QDateTime weekStart);
    /// The week a session captured here began in needs its totals sent again.
    void oweTotalsOf(const ActivitySession &session, const Identity &identity);
    /// The weeks whose totals are owed, kept in the settings so a relaunch still sends them.
    QList<QDateTime> owedWeeks(const Identity &identity) const;
    void setOwedWeeks(const Identity &identity, const QList<QDateTime> &weeks);
    static QString owedWeeksKey(const Identity &identity);
    void storeLocalCategorySummaries(const std::vector<RemoteActivityCategorySummaryPayload> &rows);
    QJsonObject payloadOf(ActivitySession &session, const Identity &identity) const;
    void report(const std::exception_ptr &error, QMap<QString, QString> tags);
    bool mayUpload() const;
    static QString pulledThroughKey(const Identity &identity);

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
    /// Owed weeks by settings key, for a service without settings.
    QMap<QString, QStringList> m_owedWeeks;
    /// Counts every time a week was owed, so a send learns whether one was owed while it went.
    quint64 m_owedMarks = 0;
    /// Read from the settings once; kept here when there are none.
    mutable QUuid m_deviceId;
};
