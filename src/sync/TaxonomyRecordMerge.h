#pragma once

#include "sync/ChangeTime.h"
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
/// later change (`remoteChangeTime` against the local `updatedAt`, which dates the local change and is
/// put on the server's clock by `serverOffsetMs`, the server's clock minus this device's). The row
/// becomes the new base; a record left without local differences is no longer pending and takes the
/// row's `updatedAt`.
template <typename Local, typename Row>
RecordMergeOutcome mergeRecord(Local &local, const Row &row, const TaxonomyFieldList<Local, Row> &fields,
    TaxonomyRowSource source, qint64 serverOffsetMs = 0)
{
    const TaxonomyFields::RowBase agreed = TaxonomyFields::rowBase(row, fields);
    // The server changed nothing since the last agreement, so every local value stands; a record
    // whose synced values are all the agreed ones (only a field the server does not keep changed)
    // has nothing left to send.
    if (agreed.text == local.serverBase()) {
        bool differs = false;
        for (size_t i = 0; i < fields.size() && !differs; ++i)
            differs = fields[i].local(local) != agreed.values[i];
        if (!differs)
            local.setNeedsSync(false);
        return RecordMergeOutcome::Unchanged;
    }
    const ServerBase base = ServerBase::fromText(local.serverBase());
    if (source == TaxonomyRowSource::Pulled) {
        const std::optional<QDateTime> agreedAt = base.updatedAt();
        if (agreedAt && row.updatedAt < *agreedAt)
            return RecordMergeOutcome::Stale;
    }

    const bool remoteIsLater = remoteChangeTime(row) > local.updatedAt().addMSecs(serverOffsetMs);
    bool pending = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto &field = fields[i];
        const QJsonValue &remote = agreed.values[i];
        const QJsonValue mine = field.local(local);
        const std::optional<QJsonValue> before
            = base.isEmpty() ? std::nullopt : std::optional(base.value(field.column));
        if (resolveField(before, mine, remote, remoteIsLater) == FieldWinner::Local)
            pending = true;
        else if (mine != remote)
            field.take(local, row);
    }
    local.setServerBase(agreed.text);
    local.setNeedsSync(pending);
    // A pending record keeps the time of its local edit: the next merge compares against it.
    if (!pending)
        local.setUpdatedAt(row.updatedAt);
    return RecordMergeOutcome::Merged;
}

/// The base a record made from a row starts with.
template <typename Local, typename Row>
QString baseOfRow(const Row &row, const TaxonomyFieldList<Local, Row> &fields)
{
    return TaxonomyFields::rowBase(row, fields).text;
}
