#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/RowAccessPolicy.h"
#include "localbackend/RpcRegistry.h"
#include "localbackend/TableReader.h"
#include "localbackend/TableWriter.h"

#include <QUuid>

#include <limits>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

QJsonObject numberingRowAt(RpcCall &call, const TableSchema &table, qint64 rowId)
{
    return TableReader::toJson(
        table, call.db.query(u"SELECT * FROM "_s + table.name + u" WHERE rowid = ?"_s, {rowId}))
        .first();
}

bool blankNumberText(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// assign_invoice_number(p_invoice_id): numbers the invoice from its workspace's counter and moves the
// counter past it in the request's one transaction (requests are answered one at a time), as the hosted
// procedure does under its row lock. An invoice with a number keeps it. Answers the invoice's row and
// the settings row.
QJsonValue assignInvoiceNumber(RpcCall &call)
{
    if (!call.context.isUser())
        throw ApiError::postgrest(401, u"42501"_s, u"permission denied: not signed in"_s);
    const QUuid id = QUuid::fromString(call.params.value(u"p_invoice_id"_s).toString());
    const TableSchema &invoices = call.table(u"invoices"_s);
    const TableSchema &settingsTable = call.table(u"workspace_invoice_settings"_s);
    const SqlFragment writable = RowAccessPolicy::writable(invoices, call.context);
    const SqlRows found = id.isNull()
        ? SqlRows {}
        : call.db.query(u"SELECT rowid, workspace_id, invoice_number FROM invoices"
                        u" WHERE id = ? AND "_s
                + writable.sql,
            QVariantList {id.toString(QUuid::WithoutBraces)} + writable.params);
    if (found.rows.isEmpty())
        throw ApiError::postgrest(404, u"P0002"_s, u"invoice not found"_s);
    const qint64 invoiceRow = found.rows.first().at(0).toLongLong();
    const QString workspaceId = found.rows.first().at(1).toString();
    const QString invoiceId = id.toString(QUuid::WithoutBraces);

    TableWriter writer(call.db, call.schema, call.context, call.changes);
    writer.insert(settingsTable, {QJsonObject {{u"workspace_id"_s, workspaceId}}},
        TableWriter::Conflict::Ignore, {u"workspace_id"_s});
    const SqlRows settings = call.db.query(
        u"SELECT rowid, invoice_prefix, next_invoice_number FROM workspace_invoice_settings WHERE workspace_id = ?"_s,
        {workspaceId});
    const qint64 settingsRow = settings.rows.first().at(0).toLongLong();
    const auto answer = [&] {
        return QJsonObject {{u"invoice"_s, numberingRowAt(call, invoices, invoiceRow)},
            {u"settings"_s, numberingRowAt(call, settingsTable, settingsRow)}};
    };
    if (!blankNumberText(found.rows.first().at(2).toString()))
        return answer();

    const QString stored = settings.rows.first().at(1).toString();
    const QString prefix = blankNumberText(stored) ? u"INV-"_s : stored;
    const qint64 counter = settings.rows.first().at(2).toLongLong();
    qint64 number = counter;
    while (
        !call.db
             .query(u"SELECT 1 FROM invoices WHERE workspace_id = ? AND id <> ? AND invoice_number IN (?, ?)"
                    u" LIMIT 1"_s,
                 {workspaceId, invoiceId, QString::number(number), prefix + QString::number(number)})
             .rows.isEmpty())
        ++number;
    if (number >= std::numeric_limits<qint32>::max())
        throw ApiError::postgrest(400, u"22003"_s, u"the next invoice number is too large"_s);
    writer.update(invoices,
        QJsonObject {{u"invoice_number"_s, QString::number(number)}, {u"invoice_prefix"_s, prefix}},
        {u"id = ?"_s, {invoiceId}});
    if (number + 1 > counter)
        writer.update(settingsTable, QJsonObject {{u"next_invoice_number"_s, number + 1}},
            {u"workspace_id = ?"_s, {workspaceId}});
    return answer();
}

} // namespace localbackend
