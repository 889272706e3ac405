#pragma once

#include "sync/SyncClock.h"
#include "sync/SyncPassState.h"
#include "sync/preferences/RemoteUserPreferences.h"
#include "sync/preferences/UserPreferencesState.h"
#include "sync/preferences/UserPreferencesSyncError.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class Clock;
class Settings;
class SupabaseClient;

/// Moves the week start ("weekStartDay") and the rounding step ("timeRoundingMinutes") between this
/// computer's settings and the person's `user_preferences` row. Per person it keeps the row last
/// agreed on and the fields changed here since: a fetch takes the server's value of every field not
/// changed here and sends the changes; a field changed on both sides goes to the later change. A
/// change whose write failed stays pending until a later fetch or update sends it. Every write is
/// conditional on the row it was made over, the first one too. Results that arrive after the
/// signed-in person changed are dropped. Main thread only.
class UserPreferencesSyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessage NOTIFY lastErrorChanged)
    Q_PROPERTY(QDateTime lastSyncedAt READ lastSyncedAt NOTIFY lastSyncedAtChanged)

public:
    using SignedInUser = std::function<std::optional<QUuid>()>;

    UserPreferencesSyncService(
        SupabaseClient *client, Settings *settings, const Clock *clock, QObject *parent = nullptr);

    /// Who is signed in now; a result for anyone else is dropped. Without it every result is kept.
    void setSignedInUser(SignedInUser reader) { m_signedInUser = std::move(reader); }

    bool isSyncing() const { return m_pass.isSyncing(); }
    const std::optional<UserPreferencesSyncError> &lastError() const { return m_pass.lastError(); }
    QString lastErrorMessage() const { return m_pass.lastErrorMessage(); }
    QDateTime lastSyncedAt() const { return m_pass.lastSyncedAt(); }
    /// Whether a change made here for the person still waits for the server.
    bool hasPendingChanges(const QUuid &userId) const;

    /// Brings the person's row in and sends what changed here; a person without a row gets this
    /// computer's values. While another fetch runs, answers the stored values (dated the distant
    /// past) without a request. Throws UserPreferencesSyncError.
    QCoro::Task<RemoteUserPreferences> fetchPreferences(std::optional<QUuid> userId);
    /// Stores both values (normalised) as changed here and sends them; never throws: a failure is
    /// kept in lastError and the change stays pending.
    QCoro::Task<> updatePreferences(std::optional<QUuid> userId, int weekStartDay, int timeRoundingMinutes);
    /// updatePreferences with the person's own rounding step (the stored one when nothing is agreed).
    QCoro::Task<> updateWeekStartDay(int weekStartDay, std::optional<QUuid> userId);
    /// updatePreferences with the person's own week start (the stored one when nothing is agreed).
    QCoro::Task<> updateRoundingMinutes(int timeRoundingMinutes, std::optional<QUuid> userId);
    /// What this computer holds for the person: their changes over the agreed row, else the stored values.
    UserPreferenceValues valuesFor(const QUuid &userId) const;

Q_SIGNALS:
    void isSyncingChanged();
    void lastErrorChanged();
    void lastSyncedAtChanged();

private:
    bool isCurrent(const QUuid &userId) const;
    RemoteUserPreferences storedRecord(const QUuid &userId) const;
    /// The person's row, or none; throws fetchFailed.
    QCoro::Task<std::optional<RemoteUserPreferences>> readRow(QUuid userId);
    /// Writes the person's values over the agreed row (or as a new row), merging a row that moved
    /// meanwhile first, and again while changes wait; throws writeFailed. One write per person at a
    /// time: a push while one runs leaves its changes to the running one and answers the agreed row.
    QCoro::Task<RemoteUserPreferences> push(QUuid userId);
    QCoro::Task<RemoteUserPreferences> pushOnce(QUuid userId);
    /// The write error of `underlying`, kept in lastError while the service lives.
    static UserPreferencesSyncError writeFailure(
        const QPointer<UserPreferencesSyncService> &self, std::exception_ptr underlying);
    /// Merges the row into the person's state and stores the result here while they are signed in.
    void take(const QUuid &userId, const RemoteUserPreferences &row);
    /// The person's record as agreed here, or the stored values when nothing is agreed.
    RemoteUserPreferences agreedRecord(const QUuid &userId) const;
    void storeLocally(const QUuid &userId);

    SupabaseClient *m_client;
    Settings *m_settings;
    /// Measures the server's clock from the first answer on; a change is dated on this computer's
    /// clock and put on the server's by the write that sends it.
    SyncClock m_clock;
    SignedInUser m_signedInUser;
    SyncPassState<UserPreferencesSyncService, UserPreferencesSyncError> m_pass {this,
        &UserPreferencesSyncService::isSyncingChanged, &UserPreferencesSyncService::lastErrorChanged,
        &UserPreferencesSyncService::lastSyncedAtChanged};
    QSet<QUuid> m_pushing;
    QSet<QUuid> m_pushAgain;
};
