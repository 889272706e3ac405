#pragma once

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/CancellationToken.h"
#include "platform/reachability/NetworkReachability.h"
#include "platform/supabase/RealtimeChannel.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/SessionScope.h"
#include "sync/timeentries/RemoteTimeEntryChange.h"
#include "sync/timeentries/RemoteTimeEntryRow.h"
#include "sync/timeentries/TimeEntrySyncError.h"
#include "sync/timeentries/TimeTotals.h"
#include "sync/timeentries/UnansweredUpload.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class RealtimeChangeStream;
class TimeEntry;

/// The one way the program talks to the backend about time entries: upload and delete, the
/// row and totals queries, the realtime channel of the user's entries, and the network watch.
class TimeEntrySyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessage NOTIFY lastErrorChanged)
    Q_PROPERTY(bool isRealtimeSubscribed READ isRealtimeSubscribed NOTIFY isRealtimeSubscribedChanged)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)

public:
    using ChangeHandler = std::function<QCoro::Task<>(RemoteTimeEntryChange)>;
    using ReachabilityHandler = std::function<QCoro::Task<>()>;

    /// Neither is owned; the reachability watch starts here and stops with the service.
    TimeEntrySyncService(
        SupabaseClient *client, NetworkReachability *reachability, QObject *parent = nullptr);
    ~TimeEntrySyncService() override;

    SupabaseClient *client() const { return m_client; }
    /// The device's clock (the system's when none is set); not owned.
    void setClock(const Clock *clock);
    /// This device's time on the backend's clock, by the offset measured from its answers.
    QDateTime serverNow() const;
    /// The backend's own time when it sent its last answer (whole seconds), or the estimate before
    /// any answer. A mark kept for later reads on the server's clock takes this: the estimate lags
    /// behind a jump of this device's clock.
    QDateTime lastAnswerServerTime() const;
    /// The backend's Date of its last answer, when one carried it.
    std::optional<QDateTime> lastAnswerDate() const;

    const std::optional<TimeEntrySyncError> &lastError() const { return m_lastError; }
    QString lastErrorMessage() const { return m_lastError ? m_lastError->message() : QString(); }
    /// When an entry was last uploaded.
    const std::optional<QDateTime> &lastPushedAt() const { return m_lastPushedAt; }
    bool isRealtimeSubscribed() const { return m_isRealtimeSubscribed; }
    bool isOnline() const { return m_isOnline; }
    BackgroundTask *realtimeTask() const { return m_realtimeTask; }
    RealtimeChannel *realtimeChannel() const { return m_realtimeChannel; }
    const std::optional<QUuid> &realtimeUserId() const { return m_realtimeUserId; }
    /// Absent stands for all workspaces.
    const std::optional<QUuid> &realtimeWorkspaceId() const { return m_realtimeWorkspaceId; }

    /// Awaited after each offline-to-online change of the network.
    void setOnReachabilityRestored(ReachabilityHandler handler);

    /// The signed-in scope the service works for; an upload result or a failure of an older scope
    /// is dropped, never recorded.
    const SessionScope &sessionScope() const { return m_scope; }
    void setSessionScope(const SessionScope &scope) { m_scope = scope; }

    // Upload and remote delete
    /// Uploads the entry, retrying once while online and without its task when the server no
    /// longer has that task; records the outcome in the entry's sync fields (never saves). With
    /// `readUpdatedAt`, the updated_at of the server row read before, it writes over that row only.
    /// Throws TimeEntrySyncError: missingUserId, changedOnServer when the row changed since it was
    /// read (the entry stays pending), or pushFailed once every attempt failed.
    QCoro::Task<> push(TimeEntry &entry, std::optional<QDateTime> readUpdatedAt = std::nullopt);
    /// Answers the row as the delete removed it, none when the server held none. Throws
    /// TimeEntrySyncError deleteFailed.
    QCoro::Task<std::optional<RemoteTimeEntryRow>> deleteRemoteEntry(const QUuid &entryId);
    /// Writes the values a deleted entry last had here (a base text's, dated when they were changed)
    /// over the row agreed at `agreedAt`, so the server keeps them with the delete; its task goes with
    /// `projectId`, and neither when the server does not have the task. Answers the base the server
    /// agreed on; none when the row changed since (nothing written). Throws TimeEntrySyncError
    /// pushFailed.
    QCoro::Task<std::optional<QString>> writeLastValues(
        QUuid entryId, QUuid userId, QString values, QDateTime agreedAt, std::optional<QUuid> projectId);
    /// What an upload of the entry on its way sent, and what an upload whose answer was lost sent.
    UnansweredUpload unansweredUpload(const TimeEntry &entry) const;
    /// Whether an upload error is the server refusing the entry's task reference.
    static bool isTaskForeignKeyViolation(const UnderlyingError &error);
    /// Whether an upload error is the server refusing to write over a row changed since it was read.
    static bool isChangedOnServer(const UnderlyingError &error);

    // Queries; the row queries record a failure in lastError as realtimeFailed and throw it.
    /// The user's newest row without an end, in any workspace.
    QCoro::Task<std::optional<RemoteTimeEntryRow>> fetchRunningEntry(const QUuid &userId);
    /// The user's rows, newest start first, at most `limit`; of one workspace when one is given.
    /// Read in pages, as the server caps the rows of one read.
    QCoro::Task<QList<RemoteTimeEntryRow>> fetchRecentEntries(
        const QUuid &userId, const std::optional<QUuid> &workspaceId, int limit);
    QCoro::Task<std::optional<RemoteTimeEntryRow>> fetchEntry(const QUuid &entryId);
    /// The rows of these entries the server has, a few requests for many ids.
    QCoro::Task<QList<RemoteTimeEntryRow>> fetchEntries(QList<QUuid> entryIds);
    /// The last rows of these entries, of those the server deleted.
    QCoro::Task<QList<RemoteTimeEntryRow>> fetchDeletedEntries(QList<QUuid> entryIds);
    /// The user's rows of every workspace changed at or after `since`, oldest change first, read
    /// page by page until the server has no more.
    QCoro::Task<QList<RemoteTimeEntryRow>> fetchEntriesChangedSince(
        const QUuid &userId, const QDateTime &since);
    /// The last rows of the user's entries the server deleted at or after `since` (its own clock),
    /// oldest delete first, read page by page.
    QCoro::Task<QList<RemoteTimeEntryRow>> fetchEntriesDeletedSince(
        const QUuid &userId, const QDateTime &since);
    /// The user's rows of one workspace that started in [start, end), oldest start first, read
    /// page by page until the server has no more.
    QCoro::Task<QList<RemoteTimeEntryRow>> fetchEntriesStartedIn(
        const QUuid &userId, const QUuid &workspaceId, const QDateTime &start, const QDateTime &end);
    /// A workspace the user belongs to; the backend client's error is thrown unchanged.
    QCoro::Task<std::optional<QUuid>> resolveWorkspaceId(const QUuid &userId);
    /// The server's totals from `startDate` (to `endDate` when given). Throws the backend or
    /// decoding error unchanged, or realtimeFailed ("No totals returned") for an empty answer.
    QCoro::Task<TimeTotals> fetchTotals(const QUuid &userId, const QUuid &workspaceId,
        const QDateTime &startDate, const std::optional<QDateTime> &endDate = std::nullopt);

    // Realtime
    /// Keeps one subscription to the user's row changes and awaits `onChange` for each, one at a
    /// time. Returns before the join is confirmed. Without a user it unsubscribes.
    void subscribeToRealtime(
        const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId, ChangeHandler onChange);
    void unsubscribeFromRealtime();
    /// "time-entries:<workspace id or all>:<user id>", ids in upper case.
    static QString realtimeChannelName(const QUuid &userId, const std::optional<QUuid> &workspaceId);

Q_SIGNALS:
    /// The subscription's channel joined again after its socket was reopened, or a channel that
    /// replaced it joined: changes made in between were not delivered.
    void realtimeRejoined();
    void lastErrorChanged();
    void lastPushedAtChanged();
    void isRealtimeSubscribedChanged();
    void isOnlineChanged();
    void realtimeTaskChanged();
    void realtimeChannelChanged();
    void realtimeUserIdChanged();
    void realtimeWorkspaceIdChanged();
    void onReachabilityRestoredChanged();
    /// An upload of the entry ended, answered or not; the next one of it may go.
    void entryUploadEnded(const QUuid &entryId);

private:
    struct PushAttempt;
    struct UpsertAnswer {
        std::optional<UnderlyingError> failure;
        /// The row's updated_at, as the server stamped it.
        std::optional<QDateTime> updatedAt;
    };

    void setLastError(std::optional<TimeEntrySyncError> error);
    /// Records a failure of work started under `scope` unless that scope ended.
    void setLastErrorFor(const SessionScope &scope, TimeEntrySyncError error);
    void setLastPushedAt(const std::optional<QDateTime> &at);
    void setRealtimeSubscribed(bool subscribed);
    void setOnline(bool online);
    void setRealtimeTask(BackgroundTask *task);
    void setRealtimeChannel(RealtimeChannel *channel);
    void setRealtimeScope(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId);

    void handlePathUpdate(bool online);
    QCoro::Task<> applyPathUpdate(bool online);
    /// After an outage the subscription may have failed for good; a working one is kept.
    void resubscribeIfDown();
    /// Leaves the channel and joins the same scope again with the same handler.
    void resubscribeRealtime();
    /// subscribeToRealtime; a channel that `replacesChannel` reports its join as a rejoin.
    void joinRealtime(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId,
        ChangeHandler onChange, bool replacesChannel);

    /// The query's rows page by page, at most `limit`, until a short page or the scope ends; a
    /// failure is recorded as realtimeFailed and thrown.
    QCoro::Task<QList<RemoteTimeEntryRow>> readRows(PostgrestQuery query, int limit);
    /// The rows of these ids in `from`, a few requests for many ids.
    QCoro::Task<QList<RemoteTimeEntryRow>> readByIds(QString from, QList<QUuid> entryIds);
    /// Waits until the server's clock is known, since change times go up on it: the failure when it
    /// could not be read. Touches nothing of this service after the wait.
    QCoro::Task<std::optional<UnderlyingError>> serverClockMeasured();
    /// One call of "upsert_time_entry": the failure as an UnderlyingError, or the row's new stamp.
    QCoro::Task<UpsertAnswer> callUpsert(const QJsonObject &parameters);
    /// The call's parameters without the task and the project that goes with it, when the server
    /// refused the call for the task (it does not have it: not written yet, or deleted); the rest
    /// then goes up without them. None for any other answer.
    static std::optional<QJsonObject> withoutRefusedTask(const UpsertAnswer &answer, QJsonObject parameters);
    void recordPushSuccess(TimeEntry *entry, const QDateTime &now, bool changedMeanwhile);

    static QCoro::Task<> runRealtimeSubscription(QPointer<TimeEntrySyncService> self,
        QPointer<RealtimeChannel> channel, std::shared_ptr<RealtimeChangeStream> stream, QUuid userId,
        ChangeHandler onChange, bool replacesChannel, CancellationToken token);

    QPointer<SupabaseClient> m_client;
    QPointer<NetworkReachability> m_reachability;
    std::optional<TimeEntrySyncError> m_lastError;
    std::optional<QDateTime> m_lastPushedAt;
    bool m_isRealtimeSubscribed = false;
    bool m_isOnline = true;
    QPointer<BackgroundTask> m_realtimeTask;
    QPointer<RealtimeChannel> m_realtimeChannel;
    std::optional<QUuid> m_realtimeUserId;
    std::optional<QUuid> m_realtimeWorkspaceId;
    /// The handler of the current subscription, kept to join again after an outage.
    ChangeHandler m_realtimeHandler;
    ReachabilityHandler m_onReachabilityRestored;
    SessionScope m_scope;
    const Clock *m_clock = nullptr;
    /// What an upload on its way sent, by entry: its echo may arrive before its answer.
    QHash<QUuid, QString> m_uploadsInFlight;
    /// The entries with an upload under way, each waited for by the next upload of it.
    QSet<QUuid> m_entriesUploading;
};
