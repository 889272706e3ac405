#pragma once

#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "sync/ServerBase.h"
#include "sync/TaxonomyFields.h"
#include "sync/TaxonomySyncLogging.h"

/// What the write-throughs of clients, projects and tasks share.
namespace TaxonomyWriteSupport {

/// Marks a record about to be written as pending and saves the mark, so a write that fails leaves it
/// for the next pass. An edit its editor did not mark is dated `now`, so a field the server changed too
/// goes to the later change. A mark that cannot be saved now goes with the next save.
template <typename T>
void markPending(ModelContext &context, T &record, const QString &operation, const QDateTime &now)
{
    if (record.needsSync())
        return;
    record.setNeedsSync(true);
    record.setUpdatedAt(now);
    try {
        context.save(operation + QStringLiteral(": pending"));
    } catch (const StoreError &error) {
        taxonomyLog() << "⚠️  " << operation << " — could not save the pending mark: " << error.what();
    }
}

/// The update body without the columns the record has not changed since its server base, so a write
/// never sends back a value another device changed meanwhile. Without a base everything is sent. The
/// server stamps updated_at itself. Empty when nothing the server keeps changed.
template <typename Local, typename Row>
QJsonObject changedOnly(QJsonObject payload, const Local &record, const TaxonomyFieldList<Local, Row> &fields)
{
    const ServerBase base = ServerBase::fromText(record.serverBase());
    if (base.isEmpty())
        return payload;
    for (const auto &field : fields) {
        if (payload.contains(field.column) && field.local(record) == base.value(field.column))
            payload.remove(field.column);
    }
    return payload;
}

} // namespace TaxonomyWriteSupport
