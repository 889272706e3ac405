#pragma once

#include "models/ServerBaseText.h"
#include "platform/foundation/Iso8601.h"
#include "sync/ChangeTime.h"
#include "sync/ConditionalRowWrite.h"
#include "sync/FieldChangeTimes.h"
#include "sync/ServerBase.h"
#include "sync/TaxonomyFields.h"

/// Where a server row comes from: a pulled row can be older than a write acknowledged meanwhile;
/// the answer to this device's own write cannot.
enum class TaxonomyRowSource { Pulled, Acknowledged };

enum class RecordMergeOutcome {
    Stale, ///< older than the values last agreed on: ignored
    Unchanged, ///< the server changed nothing since the last agreement
    Merged,
};

/// Merges one server row into the local record that carries its backend id, field by field against
/// the record's server base (`resolveField`): a field only the server changed takes the row's value, a
/// field only this device changed stays and keeps the record pending, a field both changed goes to the
/// later change, field by field where both sides date their fields (`remoteFieldChangeTime` against
/// the record's `fieldChangeTimes`, else the row's `changed_at` against the local `updatedAt`; local
/// times are put on the server's clock by `serverOffsetMs`, the server's clock minus this device's).
/// The row becomes the new base; a record left without local differences is no longer pending and
/// takes the row's `updatedAt`, unless it changed a field to the value the row holds later than the
/// row dates it: that change time is still owed to the server, or an older change of that field
/// arriving from elsewhere would win there.
/// Whether the record dates each of its fields (`fieldChangeTimes`).
template <typename Local>
concept DatesFields = requires(Local &local)
{
    local.fieldChangeTimes();
    local.setFieldChangeTimes(QString());
};

/// When this device changed the field to the value it holds now, on its own clock: its entry, else the
/// record's last change.
template <typename Local>
QDateTime localFieldChangeTime(const Local &local, const QString &column, const QJsonValue &mine)
{
    if constexpr (DatesFields<Local>) {
        if (const std::optional<QDateTime> at
            = FieldChangeTimes::localTime(local.fieldChangeTimes(), column, mine))
            return *at;
    }
    return local.updatedAt();
}

/// The record's field change times as its next save dates them: a field changed here is dated at the
/// record's `updatedAt`, which its editor set when the change was made.
template <typename Local, typename Row>
QString fieldChangeTimesAsSaved(const Local &local, const TaxonomyFieldList<Local, Row> &fields)
{
    // A record with nothing to send owes no change time.
    if (!local.needsSync())
        return {};
    return FieldChangeTimes::refreshed(local.fieldChangeTimes(), TaxonomyFields::localValues(local, fields),
        ServerBase::fromText(local.serverBase()), local.updatedAt());
}

/// Keeps the record's field change times in step with its values before each save.
template <typename Local, typename Row>
void dateFieldChanges(Local &local, const TaxonomyFieldList<Local, Row> &fields)
{
    local.setFieldChangeTimes(fieldChangeTimesAsSaved(local, fields));
}

/// Fields that hold the row's value and were changed to it here later than the row dates it: the
/// change time still owed to the server. The others' entries are settled and go; an acknowledged row
/// holds every time this device sent.
template <typename Local, typename Row>
bool settleOwedTimes(Local &local, const Row &row, const TaxonomyFieldList<Local, Row> &fields,
    const std::vector<QJsonValue> &remote, TaxonomyRowSource source, qint64 serverOffsetMs)
{
    if constexpr (DatesFields<Local>) {
        if (local.fieldChangeTimes().isEmpty())
            return false;
        bool owed = false;
        QStringList settled;
        for (size_t i = 0; i < fields.size(); ++i) {
            const QJsonValue mine = fields[i].local(local);
            if (mine != remote[i])
                continue;
            const std::optional<QDateTime> at
                = FieldChangeTimes::localTime(local.fieldChangeTimes(), fields[i].column, mine);
            if (at && source == TaxonomyRowSource::Pulled
                && changeTimeOnServer(*at, serverOffsetMs) > remoteFieldChangeTime(row, fields[i].column))
                owed = true;
            else
                settled.append(fields[i].column);
        }
        local.setFieldChangeTimes(FieldChangeTimes::without(local.fieldChangeTimes(), settled));
        return owed;
    } else {
        return false;
    }
}

/// A record that holds its base packed (ServerBaseText), as the stored models do.
template <typename Local>
concept HoldsPackedBase = requires(Local &local, const ServerBaseText &base)
{
    local.heldServerBase().utf8();
    local.setHeldServerBase(base);
};

/// A row's base as a merge compares it with the record's, reads the record's and replaces it: in the
/// form the record holds, since making a record's text for every row of a pull costs more than its
/// merge.
template <typename Local> class AgreedBase {
public:
    explicit AgreedBase(const QString &text)
        : m_text(text)
    {
        if constexpr (HoldsPackedBase<Local>)
            m_packed = ServerBaseText(text);
    }

    bool isHeldBy(const Local &local) const
    {
        if constexpr (HoldsPackedBase<Local>)
            return m_packed == local.heldServerBase();
        else
            return m_text == local.serverBase();
    }

    static ServerBase heldBy(const Local &local)
    {
        if constexpr (HoldsPackedBase<Local>)
            return ServerBase::fromUtf8(local.heldServerBase().utf8());
        else
            return ServerBase::fromText(local.serverBase());
    }

    void keepIn(Local &local) const
    {
        if constexpr (HoldsPackedBase<Local>)
            local.setHeldServerBase(m_packed);
        else
            local.setServerBase(m_text);
    }

private:
    const QString &m_text;
    ServerBaseText m_packed;
};

template <typename Local, typename Row>
RecordMergeOutcome mergeRecord(Local &local, const Row &row, const TaxonomyFieldList<Local, Row> &fields,
    TaxonomyRowSource source, qint64 serverOffsetMs = 0)
{
    // A change an editor sends before saving it is not dated yet when its write finds the row moved:
    // dated here against the base it was made over, as its save would, or a change to the value the
    // row holds already leaves no time owed, and an older change from elsewhere wins.
    if constexpr (DatesFields<Local> && requires { local.needsSync(); }) {
        if (local.needsSync())
            dateFieldChanges(local, fields);
    }
    const TaxonomyFields::RowBase agreed = TaxonomyFields::rowBase(row, fields);
    const AgreedBase<Local> agreedBase(agreed.text);
    // The server changed nothing since the last agreement, so every local value stands; a record
    // whose synced values are all the agreed ones (only a field the server does not keep changed)
    // has nothing left to send, unless a change time is still owed.
    if (agreedBase.isHeldBy(local)) {
        bool differs = false;
        for (size_t i = 0; i < fields.size() && !differs; ++i)
            differs = fields[i].local(local) != agreed.values[i];
        const bool owed = settleOwedTimes(local, row, fields, agreed.values, source, serverOffsetMs);
        if (!differs && !owed)
            local.setNeedsSync(false);
        return RecordMergeOutcome::Unchanged;
    }
    const ServerBase base = AgreedBase<Local>::heldBy(local);
    if (source == TaxonomyRowSource::Pulled) {
        const std::optional<QDateTime> agreedAt = base.updatedAt();
        if (agreedAt && row.updatedAt < *agreedAt)
            return RecordMergeOutcome::Stale;
    }

    const bool recordIsLater = remoteChangeTime(row) > changeTimeOnServer(local.updatedAt(), serverOffsetMs);
    bool pending = false;
    QStringList taken;
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto &field = fields[i];
        const QJsonValue &remote = agreed.values[i];
        const QJsonValue mine = field.local(local);
        const std::optional<QJsonValue> before
            = base.isEmpty() ? std::nullopt : std::optional(base.value(field.column));
        bool remoteIsLater = recordIsLater;
        if constexpr (DatesFields<Local>) {
            remoteIsLater = remoteFieldChangeTime(row, field.column)
                > changeTimeOnServer(localFieldChangeTime(local, field.column, mine), serverOffsetMs);
        }
        // A change back to the agreed value is a change too: this device's own (its field time
        // holds the value), or the server's, which dates the field later than the agreement. An
        // acknowledged row's new dates are this device's own write, and a change back made here
        // since is the later one.
        // Read only where one side holds the agreed value and the other does not.
        const bool oneAgreed = before && mine != remote && (mine == *before || remote == *before);
        bool changedHere = false;
        if constexpr (DatesFields<Local>) {
            changedHere = oneAgreed
                && FieldChangeTimes::localTime(local.fieldChangeTimes(), field.column, mine).has_value();
        }
        const std::optional<QDateTime> writtenAt
            = oneAgreed ? ownFieldChangeTime(row, field.column) : std::nullopt;
        const bool pulled = source == TaxonomyRowSource::Pulled;
        if (!pulled && changedHere && before && *before == mine)
            remoteIsLater = false;
        const FieldWinner winner = resolveField({.agreed = before,
            .local = mine,
            .remote = remote,
            .changedHere = changedHere,
            .writtenThere = pulled && writtenAt && base.writtenSince(field.column, *writtenAt, row.updatedAt),
            .remoteIsLater = remoteIsLater});
        if (winner == FieldWinner::Local) {
            pending = true;
        } else if (mine != remote) {
            field.take(local, row);
            taken.append(field.column);
        }
    }
    if constexpr (DatesFields<Local>)
        local.setFieldChangeTimes(FieldChangeTimes::without(local.fieldChangeTimes(), taken));
    if (settleOwedTimes(local, row, fields, agreed.values, source, serverOffsetMs))
        pending = true;
    agreedBase.keepIn(local);
    local.setNeedsSync(pending);
    // A pending record keeps the time of its local edit: the next merge compares against it.
    if (!pending)
        local.setUpdatedAt(row.updatedAt);
    return RecordMergeOutcome::Merged;
}

/// The body with `field_changed_at`: when this device changed each field it still holds, on the
/// server's clock, also a field whose value the server holds already (its change time is owed). A
/// change not saved yet is dated as its save will date it: an editor that writes before it saves
/// sends the time of its change too.
template <typename Local, typename Row>
QJsonObject withFieldChangeTimes(
    QJsonObject body, const Local &local, const TaxonomyFieldList<Local, Row> &fields, qint64 serverOffsetMs)
{
    if constexpr (DatesFields<Local>) {
        const QJsonObject values = TaxonomyFields::localValues(local, fields);
        const QString dated
            = local.needsSync() ? fieldChangeTimesAsSaved(local, fields) : local.fieldChangeTimes();
        const QJsonObject times = FieldChangeTimes::onServer(dated, values, serverOffsetMs);
        if (!times.isEmpty())
            body.insert(QStringLiteral("field_changed_at"), times);
    }
    return body;
}

/// A write's body dated by when its changes were made, on the server's clock: `changed_at` the record's
/// last change, and `field_changed_at` each field this device changed and still holds, also one whose
/// value the server holds already (its change time is owed). Empty when nothing is to be sent.
template <typename Local, typename Row>
QJsonObject datedChanges(
    QJsonObject body, const Local &local, const TaxonomyFieldList<Local, Row> &fields, qint64 serverOffsetMs)
{
    body = withFieldChangeTimes(std::move(body), local, fields, serverOffsetMs);
    return ConditionalRowWrite::dated(std::move(body), local.updatedAt(), serverOffsetMs);
}

/// The base a record made from a row starts with.
template <typename Local, typename Row>
QString baseOfRow(const Row &row, const TaxonomyFieldList<Local, Row> &fields)
{
    return TaxonomyFields::rowBase(row, fields).text;
}
