// The client's decoding of 10 000 time-entry rows, the way a pull reads them (JSON text to
// RemoteTimeEntryRow with every check), against a bare decode of the same bytes into the same rows
// (the JSON parser and plain field reads, no checks). The bytes are what the local backend answered
// once for the select, fetched before the measuring starts: neither side counts the request.
#include "AwaitBlocking.h"
#include "localbackend/Database.h"
#include "localbackend/DemoSeeder.h"
#include "localbackend/LocalBackend.h"
#include "platform/foundation/Iso8601.h"
#include "platform/supabase/PostgrestQuery.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseJson.h"
#include "support/RatioReporter.h"
#include "support/TableRow.h"
#include "sync/timeentries/RemoteTimeEntryRow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int rowCount = 10000;

/// The demo account with a year of entries in the local backend, and the select's answer as bytes.
QByteArray fetchRows()
{
    QTemporaryDir dir;
    localbackend::LocalBackendSettings settings;
    settings.dataPath = dir.filePath(u"bench.sqlite"_s);
    settings.anonKey = "bench-anon-key";
    settings.jwtSecret = "bench-secret-that-is-long-enough-for-hs256";
    settings.passwordIterations = 1000;
    settings.maxRows = rowCount;
    // The one read of the setup is not what is measured: on a loaded machine it outlasts the time a
    // request may read for, and the benchmark ended before it began.
    settings.readTimeLimitMs = 60000;
    localbackend::LocalBackend backend(settings);
    if (!backend.listen(0))
        qFatal("local backend did not start");
    const QString userId = localbackend::DemoSeeder::seed(backend, u"demo@velto.local"_s, u"demo-password"_s);
    localbackend::Database &db = backend.database();
    const QVariant workspace
        = db.query(u"SELECT id FROM workspaces WHERE owner_id = ?"_s, {userId}).rows.value(0).value(0);
    const QVariant task
        = db.query(u"SELECT id FROM tasks WHERE workspace_id = ?"_s, {workspace}).rows.value(0).value(0);
    const QDateTime first = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);
    db.begin();
    for (int i = 0; i < rowCount; ++i) {
        const QDateTime start = first.addSecs(qint64(i) * 3000);
        db.query(u"INSERT INTO time_entries (user_id, workspace_id, task_id, started_at, ended_at, "
                 u"duration_seconds, note, is_billable, hourly_rate, created_at, updated_at) "
                 u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {userId, workspace, task, Iso8601::withMilliseconds(start),
                Iso8601::withMilliseconds(start.addSecs(2700)), 2700.0,
                i % 3 ? QVariant(u"Entry %1 of the year"_s.arg(i)) : QVariant(), i % 2 == 0,
                i % 4 ? QVariant(u"85.50"_s) : QVariant(), Iso8601::withMilliseconds(start),
                Iso8601::withMilliseconds(start.addSecs(2700))});
    }
    db.commit();

    SupabaseClient client(backend.url(), u"bench-anon-key"_s);
    awaitBlocking(client.auth().signInWithPassword(u"demo@velto.local"_s, u"demo-password"_s));
    const PostgrestResponse response
        = awaitBlocking(client.from(u"time_entries"_s).select().limit(rowCount).execute());
    return response.body;
}

const QByteArray *body = nullptr;

std::optional<QUuid> bareUuid(const QJsonValue &value)
{
    return value.isString() ? std::optional<QUuid>(QUuid::fromString(value.toString())) : std::nullopt;
}

std::optional<QDateTime> bareTime(const QJsonValue &value)
{
    return value.isString()
        ? std::optional<QDateTime>(QDateTime::fromString(value.toString(), Qt::ISODateWithMs))
        : std::nullopt;
}

std::optional<QString> bareText(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<double> bareReal(const QJsonValue &value)
{
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

/// The least a decode of these rows does: parse, then read each field into the row.
QList<RemoteTimeEntryRow> bareDecode(const QByteArray &bytes)
{
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    QList<RemoteTimeEntryRow> rows;
    rows.reserve(array.size());
    for (const QJsonValue &value : array) {
        const QJsonObject o = value.toObject();
        RemoteTimeEntryRow row;
        row.id = QUuid::fromString(o.value("id"_L1).toString());
        row.userId = QUuid::fromString(o.value("user_id"_L1).toString());
        row.workspaceId = bareUuid(o.value("workspace_id"_L1));
        row.projectId = bareUuid(o.value("project_id"_L1));
        row.taskId = bareUuid(o.value("task_id"_L1));
        row.startedAt = QDateTime::fromString(o.value("started_at"_L1).toString(), Qt::ISODateWithMs);
        row.endedAt = bareTime(o.value("ended_at"_L1));
        row.durationSeconds = bareReal(o.value("duration_seconds"_L1));
        if (const QJsonValue minutes = o.value("rounding_minutes"_L1); minutes.isDouble())
            row.roundingMinutes = minutes.toInt();
        row.note = bareText(o.value("note"_L1));
        row.isBillable = o.value("is_billable"_L1).toBool();
        row.hourlyRate = Decimal::fromJson(o.value("hourly_rate"_L1));
        row.billingStatus = bareText(o.value("billing_status"_L1));
        row.categoryId = bareUuid(o.value("category_id"_L1));
        row.categoryName = bareText(o.value("category_name"_L1));
        row.categoryColorHex = bareText(o.value("category_color_hex"_L1));
        row.categorySystemKey = bareText(o.value("category_system_key"_L1));
        row.categoryConfidence = bareReal(o.value("category_confidence"_L1));
        row.categorySource = bareText(o.value("category_source"_L1));
        row.createdAt = QDateTime::fromString(o.value("created_at"_L1).toString(), Qt::ISODateWithMs);
        row.updatedAt = QDateTime::fromString(o.value("updated_at"_L1).toString(), Qt::ISODateWithMs);
        row.deletedAt = bareTime(o.value("deleted_at"_L1));
        rows.append(std::move(row));
    }
    return rows;
}

void BM_ClientDecode(benchmark::State &state)
{
    for (auto _ : state) {
        const QList<RemoteTimeEntryRow> rows
            = RemoteTimeEntryRow::listFromJson(SupabaseJson::parseValue(*body));
        if (rows.size() != rowCount)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.constData());
    }
}

void BM_BareDecode(benchmark::State &state)
{
    for (auto _ : state) {
        const QList<RemoteTimeEntryRow> rows = bareDecode(*body);
        if (rows.size() != rowCount)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.constData());
    }
}

BENCHMARK(BM_ClientDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false\nlocalbackend.*=false"_s);
    const QByteArray bytes = fetchRows();
    body = &bytes;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double client = reporter.seconds["BM_ClientDecode"];
    const double bare = reporter.seconds["BM_BareDecode"];
    if (client > 0 && bare > 0) {
        std::printf("client decode / bare decode of %d rows (%lld KB): %.1f x\n", rowCount,
            static_cast<long long>(bytes.size() / 1024), client / bare);
        printTableRow("decode 10 000 time-entry rows from the backend's answer",
            figure(client * 1000, 1, "ms"), figure(bare * 1000, 1, "ms"), times(client / bare), "");
    }
    benchmark::Shutdown();
    return 0;
}
