#include "sync/preferences/UserPreferencesSyncService.h"

#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/PostgrestQuery.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/preferences/UserPreferencesState.h"

#include <QPointer>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcUserPreferencesSync, "com.fernlake.Velto.UserPreferencesSync")

namespace {

const QString preferencesTable = u"user_preferences"_s;
const QStringList conflictColumns {u"user_id"_s};
/// A row that moves under every write this often is someone else's loop, not a race to win.
constexpr int conditionalWriteAttempts = 3;

/// The signed-in person changed while a request was out: its answer belongs to nobody here.
struct PersonChanged { };

class RowKeptMoving : public std::runtime_error {
public:
    RowKeptMoving()
        : std::runtime_error("the row changed under every write")
    {
    }
};

} // namespace

UserPreferencesSyncService::UserPreferencesSyncService(
    SupabaseClient *client, Settings *settings, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_settings(settings)
    , m_clock(*client)
{
    m_clock.setClock(clock);
}

bool UserPreferencesSyncService::hasPendingChanges(const QUuid &userId) const
{
    return UserPreferencesState::load(*m_settings, userId).hasPending();
}

bool UserPreferencesSyncService::isCurrent(const QUuid &userId) const
{
    return !m_signedInUser || m_signedInUser() == userId;
}

RemoteUserPreferences UserPreferencesSyncService::storedRecord(const QUuid &userId) const
{
    const UserPreferenceValues stored = UserPreferenceValues::stored(*m_settings);
    RemoteUserPreferences record;
    record.userId = userId;
    record.weekStartDay = stored.weekStartDay;
    record.timeRoundingMinutes = stored.timeRoundingMinutes;
    record.createdAt = QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    record.updatedAt = record.createdAt;
    return record;
}

QCoro::Task<RemoteUserPreferences> UserPreferencesSyncService::fetchPreferences(std::optional<QUuid> userId)
{
    if (!userId)
        throw UserPreferencesSyncError::notAuthenticated();
    if (m_pass.isSyncing())
        co_return storedRecord(*userId);
    QPointer<UserPreferencesSyncService> self(this);
    const QUuid user = *userId;
    m_pass.setSyncing(true);
    m_pass.setError(std::nullopt);
    // Ends the fetch however it leaves, unless the service went with it.
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_pass.setSyncing(false);
    });

    try {
        co_await m_client->auth().session();
    } catch (...) {
        if (self)
            m_pass.setError(UserPreferencesSyncError::notAuthenticated());
        throw UserPreferencesSyncError::notAuthenticated();
    }
    // A service that went with its program has no stored record left to read.
    if (!self)
        co_return RemoteUserPreferences {};
    if (!isCurrent(user))
        co_return storedRecord(user);

    try {
        const std::optional<RemoteUserPreferences> row = co_await readRow(user);
        if (!self)
            co_return row.value_or(RemoteUserPreferences {});
        if (!isCurrent(user))
            co_return row.value_or(storedRecord(user));
        if (!row)
            co_return co_await push(user);
        take(user, *row);
        m_pass.setSyncedAt(m_clock.now());
        if (UserPreferencesState::load(*m_settings, user).hasPending()) {
            try {
                co_await push(user);
            } catch (const UserPreferencesSyncError &) {
                // Kept in lastError; the changes stay pending for the next fetch or update.
            }
        }
        co_return *row;
    } catch (const PersonChanged &) {
        if (!self)
            co_return RemoteUserPreferences {};
        co_return storedRecord(user);
    }
}

QCoro::Task<> UserPreferencesSyncService::updatePreferences(
    std::optional<QUuid> userId, int weekStartDay, int timeRoundingMinutes)
{
    if (!userId || !isCurrent(*userId))
        co_return;
    const QUuid user = *userId;
    const UserPreferenceValues wanted {UserPreferenceValues::normalizedWeekStartDay(weekStartDay),
        UserPreferenceValues::normalizedRoundingMinutes(timeRoundingMinutes)};
    // On this computer's clock: the server's may not be measured yet; the write puts it on that one.
    const QDateTime now = m_clock.now();
    UserPreferencesState state = UserPreferencesState::load(*m_settings, user);
    // Only what the person changed is theirs to win with: a value that is what this computer
    // already holds for them (agreed, or changed before) is not a new change.
    const UserPreferenceValues before = state.effective(UserPreferenceValues::stored(*m_settings));
    for (const auto field : UserPreferenceValues::fields) {
        if (wanted.value(field) != before.value(field))
            state.change(field, wanted.value(field), now);
    }
    state.save(*m_settings, user);
    storeLocally(user);

    QPointer<UserPreferencesSyncService> self(this);
    try {
        co_await push(user);
    } catch (const UserPreferencesSyncError &error) {
        if (self)
            veltoWarning(lcUserPreferencesSync, "UserPreferencesSyncService")
                << "updatePreferences failed: " << error.message();
    } catch (const PersonChanged &) {
    }
}

UserPreferenceValues UserPreferencesSyncService::valuesFor(const QUuid &userId) const
{
    return UserPreferencesState::load(*m_settings, userId)
        .effective(UserPreferenceValues::stored(*m_settings));
}

QCoro::Task<> UserPreferencesSyncService::updateWeekStartDay(int weekStartDay, std::optional<QUuid> userId)
{
    // The other value is the person's own: after a switch whose fetch failed, the stored one may be
    // the person's before.
    const int rounding = userId ? valuesFor(*userId).timeRoundingMinutes
                                : UserPreferenceValues::stored(*m_settings).timeRoundingMinutes;
    co_await updatePreferences(userId, weekStartDay, rounding);
}

QCoro::Task<> UserPreferencesSyncService::updateRoundingMinutes(
    int timeRoundingMinutes, std::optional<QUuid> userId)
{
    const int week
        = userId ? valuesFor(*userId).weekStartDay : UserPreferenceValues::stored(*m_settings).weekStartDay;
    co_await updatePreferences(userId, week, timeRoundingMinutes);
}

QCoro::Task<std::optional<RemoteUserPreferences>> UserPreferencesSyncService::readRow(QUuid userId)
{
    QPointer<UserPreferencesSyncService> self(this);
    try {
        const QJsonArray rows = co_await m_client->from(preferencesTable)
                                    .select()
                                    .eq(u"user_id"_s, UuidText::lower(userId))
                                    .limit(1)
                                    .executeArray();
        if (rows.isEmpty())
            co_return std::nullopt;
        co_return RemoteUserPreferences::fromJson(rows.first());
    } catch (...) {
        const UserPreferencesSyncError error
            = UserPreferencesSyncError::fetchFailed(std::current_exception());
        if (self)
            m_pass.setError(error);
        throw error;
    }
}

RemoteUserPreferences UserPreferencesSyncService::agreedRecord(const QUuid &userId) const
{
    RemoteUserPreferences record = storedRecord(userId);
    const UserPreferencesState state = UserPreferencesState::load(*m_settings, userId);
    const UserPreferenceValues values = state.effective(UserPreferenceValues::stored(*m_settings));
    record.weekStartDay = values.weekStartDay;
    record.timeRoundingMinutes = values.timeRoundingMinutes;
    return record;
}

QCoro::Task<RemoteUserPreferences> UserPreferencesSyncService::push(QUuid userId)
{
    if (m_pushing.contains(userId)) {
        m_pushAgain.insert(userId);
        co_return agreedRecord(userId);
    }
    QPointer<UserPreferencesSyncService> self(this);
    m_pushing.insert(userId);
    const auto done = qScopeGuard([self, userId] {
        if (self) {
            self->m_pushing.remove(userId);
            self->m_pushAgain.remove(userId);
        }
    });
    RemoteUserPreferences row = co_await pushOnce(userId);
    // Changes made while the write was out go in one more write each, in order.
    while (self && m_pushAgain.remove(userId) && UserPreferencesState::load(*m_settings, userId).hasPending())
        row = co_await pushOnce(userId);
    co_return row;
}

QCoro::Task<RemoteUserPreferences> UserPreferencesSyncService::pushOnce(QUuid userId)
{
    QPointer<UserPreferencesSyncService> self(this);
    // The changes go up dated on the server's clock, which this client may not have heard yet.
    try {
        co_await m_clock.measured();
    } catch (...) {
        throw writeFailure(self, std::current_exception());
    }
    if (!self || !isCurrent(userId))
        throw PersonChanged {};
    for (int attempt = 0; attempt < conditionalWriteAttempts; ++attempt) {
        const UserPreferencesState state = UserPreferencesState::load(*m_settings, userId);
        const UserPreferenceValues values = state.effective(UserPreferenceValues::stored(*m_settings));
        const qint64 offsetMs = m_clock.serverOffsetMs();
        const RemoteUserPreferencesPayload payload {userId, values.weekStartDay, values.timeRoundingMinutes,
            state.latestChange(offsetMs), state.changeTimes(offsetMs)};
        QJsonArray rows;
        try {
            // Over the row agreed on, or only where there is none yet: a row someone else wrote
            // meanwhile is merged before this computer writes again.
            const PostgrestQuery write = state.agreed()
                ? m_client->from(preferencesTable)
                      .update(payload.toJson())
                      .eq(u"user_id"_s, UuidText::lower(userId))
                      .eq(u"updated_at"_s, state.agreedUpdatedAtText())
                      .select()
                : m_client->from(preferencesTable).upsert(payload.toJson(), conflictColumns, true).select();
            rows = co_await write.executeArray();
        } catch (...) {
            throw writeFailure(self, std::current_exception());
        }
        if (!self || !isCurrent(userId))
            throw PersonChanged {};
        if (rows.size() == 1) {
            RemoteUserPreferences row;
            try {
                row = RemoteUserPreferences::fromJson(rows.first());
            } catch (...) {
                throw writeFailure(self, std::current_exception());
            }
            UserPreferencesState written = UserPreferencesState::load(*m_settings, userId);
            written.acknowledge(row, offsetMs);
            written.save(*m_settings, userId);
            storeLocally(userId);
            m_pass.setError(std::nullopt);
            m_pass.setSyncedAt(m_clock.now());
            co_return row;
        }
        std::optional<RemoteUserPreferences> moved;
        try {
            moved = co_await readRow(userId);
        } catch (const UserPreferencesSyncError &) {
            throw writeFailure(self, std::current_exception());
        }
        if (!self || !isCurrent(userId))
            throw PersonChanged {};
        if (moved) {
            take(userId, *moved);
        } else {
            UserPreferencesState gone = UserPreferencesState::load(*m_settings, userId);
            gone.forgetAgreed();
            gone.save(*m_settings, userId);
        }
    }
    throw writeFailure(self, std::make_exception_ptr(RowKeptMoving()));
}

UserPreferencesSyncError UserPreferencesSyncService::writeFailure(
    const QPointer<UserPreferencesSyncService> &self, std::exception_ptr underlying)
{
    UserPreferencesSyncError error = UserPreferencesSyncError::writeFailed(std::move(underlying));
    if (self)
        self->m_pass.setError(error);
    return error;
}

void UserPreferencesSyncService::take(const QUuid &userId, const RemoteUserPreferences &row)
{
    UserPreferencesState state = UserPreferencesState::load(*m_settings, userId);
    if (state.merge(row, m_clock.serverOffsetMs()) == UserPreferencesState::Merge::Stale)
        return;
    state.save(*m_settings, userId);
    storeLocally(userId);
}

void UserPreferencesSyncService::storeLocally(const QUuid &userId)
{
    if (!isCurrent(userId))
        return;
    const UserPreferenceValues values = UserPreferencesState::load(*m_settings, userId)
                                            .effective(UserPreferenceValues::stored(*m_settings));
    // Only what changes is written: each write tells the readers of the key.
    for (const auto field : UserPreferenceValues::fields) {
        const QString key = field == UserPreferenceValues::WeekStartDay
            ? UserPreferenceValues::weekStartDayKey
            : UserPreferenceValues::timeRoundingMinutesKey;
        if (m_settings->integer(key) != qint64(values.value(field)))
            m_settings->setValue(key, qint64(values.value(field)));
    }
}
