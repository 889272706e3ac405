#include "sync/preferences/UserPreferencesState.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Settings.h"
#include "sync/ServerBase.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/preferences/RemoteUserPreferences.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

int UserPreferenceValues::normalizedRoundingMinutes(qint64 value)
{
    const auto found = std::find(allowedRoundingMinutes.begin(), allowedRoundingMinutes.end(), value);
    return found == allowedRoundingMinutes.end() ? 0 : int(value);
}

UserPreferenceValues UserPreferenceValues::stored(const Settings &settings)
{
    UserPreferenceValues values;
    values.weekStartDay = normalizedWeekStartDay(settings.integer(weekStartDayKey).value_or(1));
    values.timeRoundingMinutes
        = normalizedRoundingMinutes(settings.integer(timeRoundingMinutesKey).value_or(0));
    return values;
}

void UserPreferenceValues::store(Settings &settings) const
{
    settings.setValue(weekStartDayKey, qint64(weekStartDay));
    settings.setValue(timeRoundingMinutesKey, qint64(timeRoundingMinutes));
}

UserPreferenceValues UserPreferenceValues::of(const RemoteUserPreferences &row)
{
    return {normalizedWeekStartDay(row.weekStartDay), normalizedRoundingMinutes(row.timeRoundingMinutes)};
}

void UserPreferenceValues::set(Field field, int value)
{
    (field == WeekStartDay ? weekStartDay : timeRoundingMinutes) = value;
}

QString UserPreferenceValues::columnName(Field field)
{
    return field == WeekStartDay ? u"week_start_day"_s : u"time_rounding_minutes"_s;
}

QString UserPreferencesState::settingsKey(const QUuid &userId)
{
    return Settings::userKey(u"userPreferencesSync"_s, userId);
}

UserPreferencesState UserPreferencesState::load(const Settings &settings, const QUuid &userId)
{
    UserPreferencesState state;
    const QJsonObject stored
        = QJsonDocument::fromJson(settings.text(settingsKey(userId)).value_or(QString()).toUtf8()).object();
    const QJsonObject agreed = stored.value(u"agreed"_s).toObject();
    const std::optional<QDateTime> agreedAt = Iso8601::parse(agreed.value(u"updated_at"_s).toString());
    if (agreedAt) {
        UserPreferenceValues values;
        for (const auto field : UserPreferenceValues::fields)
            values.set(field, agreed.value(UserPreferenceValues::columnName(field)).toInt());
        state.m_agreed = values;
        state.m_agreedUpdatedAtText = agreed.value(u"updated_at"_s).toString();
        state.m_agreedUpdatedAt = *agreedAt;
        state.m_agreedFieldTimes = agreed.value(u"field_changed_at"_s).toObject();
    }
    const QJsonObject pending = stored.value(u"pending"_s).toObject();
    for (const auto field : UserPreferenceValues::fields) {
        const QJsonObject change = pending.value(UserPreferenceValues::columnName(field)).toObject();
        const std::optional<QDateTime> madeAt = Iso8601::parse(change.value(u"made_at"_s).toString());
        const std::optional<QDateTime> onServer
            = madeAt ? std::nullopt : Iso8601::parse(change.value(u"changed_at"_s).toString());
        if ((madeAt || onServer) && change.value(u"value"_s).isDouble())
            state.m_pending[field]
                = Change {change.value(u"value"_s).toInt(), madeAt.value_or(*onServer), !madeAt};
    }
    return state;
}

void UserPreferencesState::save(Settings &settings, const QUuid &userId) const
{
    QJsonObject stored;
    if (m_agreed) {
        QJsonObject agreed {{u"updated_at"_s, m_agreedUpdatedAtText}};
        for (const auto field : UserPreferenceValues::fields)
            agreed.insert(UserPreferenceValues::columnName(field), m_agreed->value(field));
        if (!m_agreedFieldTimes.isEmpty())
            agreed.insert(u"field_changed_at"_s, m_agreedFieldTimes);
        stored.insert(u"agreed"_s, agreed);
    }
    QJsonObject pending;
    for (const auto field : UserPreferenceValues::fields) {
        if (const std::optional<Change> &change = m_pending[field])
            pending.insert(UserPreferenceValues::columnName(field),
                QJsonObject {{u"value"_s, change->value},
                    {change->onServerClock ? u"changed_at"_s : u"made_at"_s,
                        Iso8601::withMilliseconds(change->madeAt)}});
    }
    if (!pending.isEmpty())
        stored.insert(u"pending"_s, pending);
    settings.setValue(
        settingsKey(userId), QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
}

void UserPreferencesState::change(UserPreferenceValues::Field field, int value, const QDateTime &madeAt)
{
    if (m_pending[field] && m_pending[field]->value == value)
        return;
    // Back to the agreed value after a change of its own is a change too: the server may hold that
    // change by now (a write whose answer was lost).
    if (m_agreed && m_agreed->value(field) == value && !m_pending[field])
        return;
    m_pending[field] = Change {value, madeAt};
}

UserPreferenceValues UserPreferencesState::effective(const UserPreferenceValues &fallback) const
{
    UserPreferenceValues values = m_agreed.value_or(fallback);
    for (const auto field : UserPreferenceValues::fields) {
        if (m_pending[field])
            values.set(field, m_pending[field]->value);
    }
    return values;
}

/// The person's preferences as the shared field-by-field merge sees them: what this computer holds
/// over the agreed row (a field changed here has its change's value), dated by its latest change.
struct UserPreferencesState::Record {
    UserPreferencesState &state;
    QString base;
    QDateTime changedAt;

    /// What a field holds here: its change, else the agreed value; with neither, a stand-in that the
    /// base holds too, so the server's value is taken.
    int value(UserPreferenceValues::Field field) const
    {
        if (const std::optional<Change> &change = state.m_pending[field])
            return change->value;
        return state.m_agreed ? state.m_agreed->value(field) : -1;
    }

    const QString &serverBase() const { return base; }
    void setServerBase(const QString &text) { base = text; }
    /// Each change's own time, so a field goes to its own later change.
    const QString &fieldChangeTimes() const { return times; }
    void setFieldChangeTimes(const QString &) { }
    QString times;
    const QDateTime &updatedAt() const { return changedAt; }
    void setUpdatedAt(const QDateTime &) { }
    void setNeedsSync(bool) { }
};

UserPreferencesState::Merge UserPreferencesState::merge(
    const RemoteUserPreferences &row, qint64 serverOffsetMs)
{
    return mergeRow(row, false, serverOffsetMs);
}

void UserPreferencesState::acknowledge(const RemoteUserPreferences &row, qint64 serverOffsetMs)
{
    mergeRow(row, true, serverOffsetMs);
}

QHash<QString, QDateTime> UserPreferencesState::changeTimes(qint64 serverOffsetMs) const
{
    QHash<QString, QDateTime> times;
    for (const auto field : UserPreferenceValues::fields) {
        if (const std::optional<Change> &change = m_pending[field])
            times.insert(UserPreferenceValues::columnName(field), change->onServer(serverOffsetMs));
    }
    return times;
}

std::optional<QDateTime> UserPreferencesState::latestChange(qint64 serverOffsetMs) const
{
    std::optional<QDateTime> latest;
    for (const std::optional<Change> &change : m_pending) {
        if (change && (!latest || change->onServer(serverOffsetMs) > *latest))
            latest = change->onServer(serverOffsetMs);
    }
    return latest;
}

UserPreferencesState::Merge UserPreferencesState::mergeRow(
    const RemoteUserPreferences &row, bool acknowledged, qint64 serverOffsetMs)
{
    using Fields = TaxonomyFieldList<Record, RemoteUserPreferences>;
    const auto field
        = [this](UserPreferenceValues::Field which) -> TaxonomyField<Record, RemoteUserPreferences> {
        return {UserPreferenceValues::columnName(which),
            [which](const Record &r) { return QJsonValue(r.value(which)); },
            [which](const RemoteUserPreferences &remote) {
                return QJsonValue(UserPreferenceValues::of(remote).value(which));
            },
            // Taking the server's value drops the change made here.
            [which](Record &r, const RemoteUserPreferences &) { r.state.m_pending[which].reset(); }};
    };
    const Fields fields {
        field(UserPreferenceValues::WeekStartDay), field(UserPreferenceValues::TimeRoundingMinutes)};

    // The values last agreed on, with their stamp; before any, what this computer holds for the fields
    // it did not change (so the server's are taken) and nothing for those it changed (which stand).
    QJsonObject base;
    for (const auto which : UserPreferenceValues::fields) {
        if (m_agreed)
            base.insert(UserPreferenceValues::columnName(which), m_agreed->value(which));
        else if (!m_pending[which])
            base.insert(UserPreferenceValues::columnName(which), -1);
    }
    if (m_agreed)
        base.insert(u"updated_at"_s, Iso8601::withMilliseconds(m_agreedUpdatedAt));
    if (m_agreed && !m_agreedFieldTimes.isEmpty())
        base.insert(u"field_changed_at"_s, m_agreedFieldTimes);
    QJsonObject times;
    for (const auto which : UserPreferenceValues::fields) {
        if (const std::optional<Change> &change = m_pending[which])
            times.insert(UserPreferenceValues::columnName(which),
                QJsonObject {{u"at"_s, Iso8601::withMilliseconds(change->onDevice(serverOffsetMs))},
                    {u"v"_s, change->value}});
    }
    const std::optional<QDateTime> latest = latestChange(serverOffsetMs);
    Record record {*this, ServerBase(base).toText(), latest ? latest->addMSecs(-serverOffsetMs) : QDateTime(),
        times.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(times).toJson(QJsonDocument::Compact))};
    const RecordMergeOutcome outcome = mergeRecord(record, row, fields,
        acknowledged ? TaxonomyRowSource::Acknowledged : TaxonomyRowSource::Pulled, serverOffsetMs);
    if (outcome == RecordMergeOutcome::Stale)
        return Merge::Stale;
    // A change the row already holds is sent, unless the row dates that field earlier than the change
    // made here: its time is still owed, or an older change of it arriving later would win.
    const UserPreferenceValues remote = UserPreferenceValues::of(row);
    for (const auto which : UserPreferenceValues::fields) {
        if (m_pending[which] && m_pending[which]->value == remote.value(which)
            && (acknowledged
                || m_pending[which]->onServer(serverOffsetMs)
                    <= remoteFieldChangeTime(row, UserPreferenceValues::columnName(which))))
            m_pending[which].reset();
    }
    QJsonObject agreedTimes;
    for (auto it = row.fieldChangedAt.cbegin(); it != row.fieldChangedAt.cend(); ++it)
        agreedTimes.insert(it.key(), Iso8601::withMilliseconds(it.value()));
    m_agreedFieldTimes = agreedTimes;
    m_agreed = remote;
    m_agreedUpdatedAtText = row.updatedAtText;
    m_agreedUpdatedAt = row.updatedAt;
    return Merge::Taken;
}
