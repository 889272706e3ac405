#include "localbackend/ApiError.h"
#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/RpcRegistry.h"
#include "localbackend/TableWriter.h"

#include <QJsonArray>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace localbackend {

// delete_invoice(p_invoice_id, p_deleted_at): deletes the invoice as a REST DELETE by the caller would
// and answers the rows deleted (none for a row already gone or not the caller's to delete). Its record
// in deleted_invoices is dated p_deleted_at, when the person deleted it (a delete made offline arrives
// later), kept between the invoice's creation and now, as the hosted trigger dates it.
QJsonValue deleteInvoice(RpcCall &call)
{
    if (!call.context.isUser())
        throw ApiError::postgrest(401, u"42501"_s, u"permission denied: not signed in"_s);
    const QUuid id = QUuid::fromString(call.params.value(u"p_invoice_id"_s).toString());
    if (id.isNull())
        return QJsonArray();
    const QString invoiceId = id.toString(QUuid::WithoutBraces);
    TableWriter writer(call.db, call.schema, call.context, call.changes);
    const QList<QJsonObject> removed = writer.remove(call.table(u"invoices"_s), {u"id = ?"_s, {invoiceId}});
    QJsonArray answer;
    for (const QJsonObject &row : removed)
        answer.append(row);
    const QString madeAt = ColumnCodec::normalizeTimestamp(call.params.value(u"p_deleted_at"_s).toString());
    if (removed.isEmpty() || madeAt.isEmpty())
        return answer;
    // Stored timestamps share one spelling, so their text order is their time order.
    const QString createdAt
        = ColumnCodec::normalizeTimestamp(removed.first().value(u"created_at"_s).toString());
    call.db.query(u"UPDATE deleted_invoices SET deleted_at = max(?, min(?, deleted_at)) WHERE id = ?"_s,
        {createdAt, madeAt, invoiceId});
    return answer;
}

} // namespace localbackend
