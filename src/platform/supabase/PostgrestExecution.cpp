#include "platform/supabase/PostgrestExecution.h"

#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseJson.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

std::optional<qint64> countFromContentRange(const QByteArray &contentRange)
{
    const qsizetype slash = contentRange.lastIndexOf('/');
    if (slash < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 total = contentRange.mid(slash + 1).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(total) : std::nullopt;
}

SupabaseError notOneRow(const QUrl &url, qsizetype rows)
{
    return SupabaseError(
        SupabaseError::Kind::Http, u"JSON object requested, multiple (or no) rows returned"_s, url, 406)
        .withCode(u"PGRST116"_s)
        .withDetails(u"The result contains %1 rows"_s.arg(rows));
}

/// A body's value, or why it is not JSON.
struct ParsedBody {
    QJsonValue value;
    std::exception_ptr failure;
};

ParsedBody parsed(const QByteArray &body)
{
    try {
        return {SupabaseJson::parseValue(body), {}};
    } catch (...) {
        return {{}, std::current_exception()};
    }
}

QCoro::Task<QJsonValue> valueOf(PostgrestResponse response)
{
    if (response.body.size() < PostgrestExecution::bodyReadOffThread)
        co_return response.json();
    // The future is made in a statement of its own: a lambda temporary inside the co_await
    // expression is destroyed twice by this compiler.
    QFuture<ParsedBody> parsing = QtConcurrent::run([body = response.body] { return parsed(body); });
    const ParsedBody body = co_await parsing;
    if (body.failure)
        std::rethrow_exception(body.failure);
    co_return body.value;
}

} // namespace

QJsonValue PostgrestResponse::json() const
{
    return SupabaseJson::parseValue(body);
}

namespace PostgrestExecution {

QCoro::Task<PostgrestResponse> run(QPointer<SupabaseClient> client, HttpRequest request)
{
    const HttpResponse response = co_await client->sendAuthorized(std::move(request));
    PostgrestResponse result;
    result.status = response.status;
    result.body = response.body;
    result.count = countFromContentRange(response.header("Content-Range"));
    co_return result;
}

QCoro::Task<QJsonArray> runArray(QPointer<SupabaseClient> client, HttpRequest request)
{
    const QUrl url = request.url;
    const PostgrestResponse response = co_await run(client, std::move(request));
    if (response.body.trimmed().isEmpty())
        co_return QJsonArray();
    const QJsonValue value = co_await valueOf(response);
    if (!value.isArray())
        throw SupabaseError(
            SupabaseError::Kind::Decoding, u"Expected a JSON array of rows"_s, url, response.status);
    co_return value.toArray();
}

QCoro::Task<QJsonObject> runObject(QPointer<SupabaseClient> client, HttpRequest request)
{
    const QUrl url = request.url;
    const PostgrestResponse response = co_await run(client, std::move(request));
    const QJsonValue value = response.json();
    if (value.isArray()) {
        const QJsonArray rows = value.toArray();
        if (rows.size() != 1)
            throw notOneRow(url, rows.size());
        co_return rows.first().toObject();
    }
    if (!value.isObject())
        throw SupabaseError(SupabaseError::Kind::Decoding, u"Expected a JSON object"_s, url, response.status);
    co_return value.toObject();
}

QCoro::Task<std::optional<QJsonObject>> runMaybe(QPointer<SupabaseClient> client, HttpRequest request)
{
    const QUrl url = request.url;
    const PostgrestResponse response = co_await run(client, std::move(request));
    if (response.body.trimmed().isEmpty())
        co_return std::nullopt;
    const QJsonValue value = response.json();
    if (value.isObject())
        co_return value.toObject();
    if (!value.isArray())
        throw SupabaseError(
            SupabaseError::Kind::Decoding, u"Expected a JSON array of rows"_s, url, response.status);
    const QJsonArray rows = value.toArray();
    if (rows.size() > 1)
        throw notOneRow(url, rows.size());
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first().toObject();
}

} // namespace PostgrestExecution
