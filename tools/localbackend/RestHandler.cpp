#include "localbackend/RestHandler.h"

#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/LocalBackendSettings.h"
#include "localbackend/PostgrestQuery.h"
#include "localbackend/ReadBudget.h"
#include "localbackend/SqlBuilder.h"
#include "localbackend/TableReader.h"
#include "localbackend/TableWriter.h"
#include "platform/foundation/ExactJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace localbackend {

using namespace Qt::StringLiterals;

Preferences Preferences::parse(const QByteArray &header)
{
    Preferences p;
    for (const QByteArray &raw : header.split(',')) {
        const QString token = QString::fromLatin1(raw.trimmed());
        const QString key = token.section(u'=', 0, 0);
        const QString value = token.section(u'=', 1);
        if (key == u"return"_s)
            p.returning = value;
        else if (key == u"count"_s)
            p.countExact = value == u"exact"_s || value == u"planned"_s || value == u"estimated"_s;
        else if (key == u"resolution"_s)
            p.resolution = value;
        else if (key == u"missing"_s)
            p.missingDefault = value == u"default"_s;
    }
    return p;
}

QJsonValue parseJsonBody(const QByteArray &body)
{
    // Numbers keep every digit: a numeric column stores what was sent.
    QJsonParseError error;
    const QJsonValue value = ExactJson::parse(body, &error, false);
    if (error.error != QJsonParseError::NoError || (!value.isObject() && !value.isArray()))
        throw ApiError::postgrest(400, u"PGRST102"_s, u"Empty or invalid json"_s, error.errorString());
    return value;
}

bool wantsSingleObject(const HttpRequest &request)
{
    return request.header("accept").contains("application/vnd.pgrst.object+json");
}

namespace {

struct Range {
    std::optional<qint64> limit;
    qint64 offset = 0;
};

Range rangeOf(const HttpRequest &request, const PostgrestQuery &query)
{
    Range range {query.limit, query.offset};
    const QByteArray header = request.header("range");
    if (header.isEmpty())
        return range;
    static const QRegularExpression pattern(u"^(?:items=)?(\\d+)-(\\d*)$"_s);
    const auto m = pattern.match(QString::fromLatin1(header.trimmed()));
    if (!m.hasMatch())
        throw ApiError::postgrest(416, u"PGRST103"_s, u"Requested range not satisfiable"_s);
    const qint64 first = m.captured(1).toLongLong();
    range.offset += first;
    if (!m.captured(2).isEmpty()) {
        const qint64 last = m.captured(2).toLongLong();
        if (last < first)
            throw ApiError::postgrest(416, u"PGRST103"_s, u"Requested range not satisfiable"_s);
        const qint64 size = last - first + 1;
        range.limit = range.limit ? qMin(*range.limit, size) : size;
    }
    return range;
}

QByteArray contentRange(qint64 offset, qsizetype returned, std::optional<qint64> total)
{
    const QByteArray span = returned > 0
        ? QByteArray::number(offset) + '-' + QByteArray::number(offset + returned - 1)
        : QByteArray("*");
    return span + '/' + (total ? QByteArray::number(*total) : QByteArray("*"));
}

HttpResponse rowsResponse(int status, const QJsonArray &rows, bool single)
{
    if (single) {
        if (rows.size() != 1)
            throw ApiError::postgrest(406, u"PGRST116"_s,
                u"JSON object requested, multiple (or no) rows returned"_s,
                u"The result contains %1 rows"_s.arg(rows.size()));
        HttpResponse response = jsonReply(status, rows.first());
        response.headers = {{"Content-Type", "application/vnd.pgrst.object+json; charset=utf-8"}};
        return response;
    }
    return jsonReply(status, rows);
}

} // namespace

RestHandler::RestHandler(
    Database &db, const SchemaRegistry &schema, const LocalBackendSettings &settings, ChangeSink onCommit)
    : m_db(db)
    , m_schema(schema)
    , m_settings(settings)
    , m_onCommit(std::move(onCommit))
{
}

HttpResponse RestHandler::handle(const HttpRequest &request, const AuthContext &context)
{
    const QString name = request.path.mid(QStringLiteral("/rest/v1/").size());
    const TableSchema *table = m_schema.table(name);
    if (!table) {
        throw ApiError::postgrest(
            404, u"PGRST205"_s, u"Could not find the table 'public.%1' in the schema cache"_s.arg(name));
    }
    if (request.method == "GET" || request.method == "HEAD")
        return read(request, *table, context);
    if (request.method == "POST" || request.method == "PATCH" || request.method == "DELETE")
        return write(request, *table, context);
    throw ApiError::postgrest(
        405, u"PGRST117"_s, u"Unsupported HTTP method: "_s + QString::fromLatin1(request.method));
}

HttpResponse RestHandler::read(
    const HttpRequest &request, const TableSchema &table, const AuthContext &context)
{
    const PostgrestQuery query = PostgrestQuery::parse(request.queryItems(), table);
    const Preferences prefer = Preferences::parse(request.header("prefer"));
    Range range = rangeOf(request, query);
    range.limit = qMin<qint64>(range.limit.value_or(m_settings.maxRows), m_settings.maxRows);
    ReadBudget budget(m_settings.maxRowsPerRequest, m_settings.maxEmbeddedRows, m_settings.readTimeLimitMs);
    TableReader reader(m_db, m_schema, context, &budget);
    reader.checkSelect(table, query.select);
    const SqlFragment filter = SqlBuilder::where(query.where, table);
    const QString order = SqlBuilder::orderBy(query.order, table);

    const QList<QJsonObject> rows
        = reader.fetch(table, query.select, filter, order, range.limit, range.offset);
    QJsonArray out;
    for (const QJsonObject &row : rows)
        out.append(reader.project(table, row, query.select));
    std::optional<qint64> total;
    if (prefer.countExact)
        total = reader.count(table, query.select, filter);

    // PostgREST's rule: past the end is unsatisfiable, fewer rows than the count is partial.
    if (total && range.offset > *total) {
        ApiError error = ApiError::postgrest(416, u"PGRST103"_s, u"Requested range not satisfiable"_s,
            u"An offset of %1 was requested, but there are only %2 rows."_s.arg(range.offset).arg(*total));
        error.headers.append({QByteArray("Content-Range"), "*/" + QByteArray::number(*total)});
        throw error;
    }
    const bool partial = total && out.size() < *total;
    HttpResponse response = rowsResponse(partial ? 206 : 200, out, wantsSingleObject(request));
    response.headers.append({"Content-Range", contentRange(range.offset, out.size(), total)});
    return response;
}

HttpResponse RestHandler::write(
    const HttpRequest &request, const TableSchema &table, const AuthContext &context)
{
    const PostgrestQuery query = PostgrestQuery::parse(request.queryItems(), table);
    const Preferences prefer = Preferences::parse(request.header("prefer"));
    const bool single = wantsSingleObject(request);
    TableReader reader(m_db, m_schema, context);
    reader.checkSelect(table, query.select);
    const SqlFragment filter = SqlBuilder::where(query.where, table);

    QList<QJsonObject> payload;
    if (request.method != "DELETE") {
        const QJsonValue body = parseJsonBody(request.body);
        if (body.isObject()) {
            payload.append(body.toObject());
        } else {
            if (request.method == "PATCH")
                throw ApiError::postgrest(
                    400, u"PGRST102"_s, u"Empty or invalid json"_s, u"PATCH takes one object"_s);
            for (const QJsonValue &v : body.toArray()) {
                if (!v.isObject())
                    throw ApiError::postgrest(
                        400, u"PGRST102"_s, u"Empty or invalid json"_s, u"expected an array of objects"_s);
                payload.append(v.toObject());
            }
        }
        if (!query.columns.isEmpty()) {
            for (QJsonObject &row : payload) {
                QJsonObject kept;
                for (const QString &c : query.columns) {
                    if (row.contains(c))
                        kept.insert(c, row.value(c));
                    else if (!prefer.missingDefault)
                        kept.insert(c, QJsonValue::Null);
                }
                row = kept;
            }
        } else if (payload.size() > 1) {
            const QStringList keys = payload.first().keys();
            for (const QJsonObject &row : payload) {
                if (row.keys() != keys)
                    throw ApiError::postgrest(400, u"PGRST102"_s, u"All object keys must match"_s);
            }
        }
    }

    ChangeList changes;
    int status = 200;
    qsizetype affected = 0;
    const bool representation = prefer.returning == u"representation"_s;
    const QJsonArray rows = inTransaction(m_db, [&] {
        TableWriter writer(m_db, m_schema, context, changes);
        QList<QJsonObject> written;
        // The rows are read back only to answer or count them: a bulk write answered minimally
        // skips that.
        const auto readBack = [&](const QList<qint64> &rowIds) {
            if (representation || prefer.countExact)
                written = reader.byRowIds(table, rowIds);
            affected = written.size();
        };
        if (request.method == "POST") {
            status = 201;
            TableWriter::Conflict conflict = TableWriter::Conflict::Fail;
            if (prefer.resolution == u"merge-duplicates"_s)
                conflict = TableWriter::Conflict::Merge;
            else if (prefer.resolution == u"ignore-duplicates"_s)
                conflict = TableWriter::Conflict::Ignore;
            readBack(writer.insert(table, payload, conflict, query.onConflict));
        } else if (request.method == "PATCH") {
            readBack(writer.update(table, payload.first(), filter));
        } else {
            written = writer.remove(table, filter);
            affected = written.size();
        }
        QJsonArray out;
        if (representation) {
            // The rows written are answered with what they embed, read within the same bounds as a read.
            ReadBudget budget(
                m_settings.maxRowsPerRequest, m_settings.maxEmbeddedRows, m_settings.readTimeLimitMs);
            TableReader shaper(m_db, m_schema, context, &budget);
            for (const QJsonObject &row : written)
                out.append(shaper.project(table, row, query.select));
            // Raised inside the transaction: a refused single-object answer writes nothing.
            if (single && out.size() != 1)
                rowsResponse(200, out, true);
        }
        return out;
    });
    if (m_onCommit && !changes.isEmpty())
        m_onCommit(changes);

    HttpResponse response = prefer.returning == u"representation"_s
        ? rowsResponse(status, rows, single)
        : HttpResponse::empty(status == 201 ? 201 : 204);
    response.headers.append(
        {"Content-Range", prefer.countExact ? "*/" + QByteArray::number(affected) : "*/*"});
    return response;
}

} // namespace localbackend
