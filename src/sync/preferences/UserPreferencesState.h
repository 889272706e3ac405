#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

class Settings;
struct RemoteUserPreferences;

/// The two preferences that follow the person, as this computer stores them.
struct UserPreferenceValues {
    enum Field { WeekStartDay, TimeRoundingMinutes };
    static constexpr std::array<Field, 2> fields {WeekStartDay, TimeRoundingMinutes};

    static inline const QString weekStartDayKey = QStringLiteral("weekStartDay");
    static inline const QString timeRoundingMinutesKey = QStringLiteral("timeRoundingMinutes");
    static constexpr std::array<int, 5> allowedRoundingMinutes {0, 5, 10, 15, 30};

    int weekStartDay = 1;
    int timeRoundingMinutes = 0;

    /// 1 (Monday) for 1, else 0 (Sunday).
    static int normalizedWeekStartDay(qint64 value) { return value == 1 ? 1 : 0; }
    /// The step when it is an allowed one, else 0.
    static int normalizedRoundingMinutes(qint64 value);
    /// The stored values as every reader reads them: an absent week start is Monday, an absent or
    /// unknown step is none.
    static UserPreferenceValues stored(const Settings &settings);
    /// Writes both keys, as integers.
    void store(Settings &settings) const;
    static UserPreferenceValues of(const RemoteUserPreferences &row);

    int value(Field field) const { return field == WeekStartDay ? weekStartDay : timeRoundingMinutes; }
    void set(Field field, int value);
    static QString columnName(Field field);
    bool operator==(const UserPreferenceValues &) const = default;
};

/// What this computer knows of one person's row: the values last agreed with the server (with the
/// server's stamp of that agreement) and the fields changed here since, each with its value and when
/// it was made on this computer's clock: a change made before the server's clock was measured is put
/// on it once it is (`serverOffsetMs`, the server's clock minus this computer's). Kept per person in
/// the settings, so a change waits for its push across restarts and sign-ins of someone else.
class UserPreferencesState {
public:
    struct Change {
        int value = 0;
        QDateTime madeAt;
        /// Kept by an earlier version, which dated its changes on the server's clock already.
        bool onServerClock = false;

        QDateTime onServer(qint64 serverOffsetMs) const
        {
            return onServerClock ? madeAt : madeAt.addMSecs(serverOffsetMs);
        }
        QDateTime onDevice(qint64 serverOffsetMs) const
        {
            return onServerClock ? madeAt.addMSecs(-serverOffsetMs) : madeAt;
        }
    };

    static UserPreferencesState load(const Settings &settings, const QUuid &userId);
    void save(Settings &settings, const QUuid &userId) const;
    static QString settingsKey(const QUuid &userId);

    const std::optional<UserPreferenceValues> &agreed() const { return m_agreed; }
    const QString &agreedUpdatedAtText() const { return m_agreedUpdatedAtText; }
    const std::optional<Change> &pending(UserPreferenceValues::Field field) const { return m_pending[field]; }
    bool hasPending() const { return m_pending[0] || m_pending[1]; }

    /// A change made here: pending, also one back to the agreed value after a change of its own (the
    /// server may hold that change by now); a value the field holds already changes nothing.
    void change(UserPreferenceValues::Field field, int value, const QDateTime &madeAt);
    /// What this computer holds for the person: its pending changes over the agreed values, over
    /// `fallback` when nothing is agreed yet.
    UserPreferenceValues effective(const UserPreferenceValues &fallback) const;

    enum class Merge { Taken, Stale };
    /// Takes a server row by the shared field-by-field merge: a field not changed here takes the
    /// server's value; one changed here stays pending unless the server changed it too, later (the
    /// row's change against this computer's latest). A row older than the agreed one is stale and
    /// changes nothing. The row becomes the agreed one.
    Merge merge(const RemoteUserPreferences &row, qint64 serverOffsetMs);
    /// The answer to this computer's own write, merged the same way (never stale): a change is sent
    /// once the row holds its value; one made while the write was out stays pending.
    void acknowledge(const RemoteUserPreferences &row, qint64 serverOffsetMs);
    /// When the latest change waiting here was made, on the server's clock; none without one.
    std::optional<QDateTime> latestChange(qint64 serverOffsetMs) const;
    /// When each change waiting here was made, on the server's clock, by column.
    QHash<QString, QDateTime> changeTimes(qint64 serverOffsetMs) const;
    /// The agreed row is gone from the server: the next write creates it again.
    void forgetAgreed() { m_agreed.reset(); }

private:
    struct Record;
    Merge mergeRow(const RemoteUserPreferences &row, bool acknowledged, qint64 serverOffsetMs);

    std::optional<UserPreferenceValues> m_agreed;
    QString m_agreedUpdatedAtText;
    QDateTime m_agreedUpdatedAt;
    /// The agreed row's `field_changed_at`: a field the server dates later since was changed there.
    QJsonObject m_agreedFieldTimes;
    std::array<std::optional<Change>, 2> m_pending;
};
