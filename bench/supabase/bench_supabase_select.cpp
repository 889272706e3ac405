// 10 000 rows selected through the backend client (HTTP, JSON, decoding) against the same
// rows read straight from the backend's SQLite file; prints the ratio of the two.

#include "support/RatioReporter.h"
#include "localbackend/LocalBackend.h"
#include "platform/foundation/Iso8601.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseJson.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int rowCount = 10000;

struct BenchRow {
    QUuid id;
    QString name;
    QString note;
    qint64 seconds = 0;
    bool billable = false;
    QDateTime startedAt;
};

template <typename T> T await(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<> {
        result = co_await std::move(task);
        loop.quit();
    };
    auto running = runner();
    if (!result)
        loop.exec();
    return std::move(*result);
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<localbackend::LocalBackend> backend;
    std::unique_ptr<SupabaseClient> client;
    QString dataPath;

    Fixture()
    {
        dataPath = dir.filePath(u"bench.sqlite"_s);
        localbackend::LocalBackendSettings settings;
        settings.dataPath = dataPath;
        settings.anonKey = "bench-anon-key";
        settings.jwtSecret = "bench-secret-that-is-long-enough-for-hs256";
        settings.passwordIterations = 1000;
        settings.maxRows = rowCount;
        settings.maxRequestBytes = 64 * 1024 * 1024;
        settings.extraSchemaFiles = {QStringLiteral(BENCH_SCHEMA_DIR "/bench_rows.sql")};
        backend = std::make_unique<localbackend::LocalBackend>(settings);
        if (!backend->listen(0))
            qFatal("local backend did not start");
        client = std::make_unique<SupabaseClient>(backend->url(), u"bench-anon-key"_s);

        HttpRequest signUp;
        signUp.method = "POST";
        signUp.url = QUrl(backend->url().toString() + u"/auth/v1/signup"_s);
        signUp.setHeader("apikey", "bench-anon-key");
        signUp.setHeader("Content-Type", "application/json");
        signUp.body = SupabaseJson::serialize(
            QJsonObject {{u"email"_s, u"bench@example.com"_s}, {u"password"_s, u"password1"_s}});
        await(client->transport().sendChecked(signUp));
        await(client->auth().signInWithPassword(u"bench@example.com"_s, u"password1"_s));

        QJsonArray rows;
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        for (int i = 0; i < rowCount; ++i) {
            rows.append(QJsonObject {{u"name"_s, u"Task %1"_s.arg(i)},
                {u"note"_s, i % 3 ? QJsonValue(u"note %1"_s.arg(i)) : QJsonValue(QJsonValue::Null)},
                {u"seconds"_s, i * 7}, {u"is_billable"_s, i % 2 == 0},
                {u"started_at"_s, Iso8601::withMillisecondsNoZone(start.addSecs(i * 60))}});
        }
        await(client->from(u"bench_rows"_s).insert(rows).execute());
    }
};

Fixture *fixture = nullptr;

std::vector<BenchRow> selectThroughClient()
{
    const QJsonArray rows
        = await(fixture->client->from(u"bench_rows"_s).select().limit(rowCount).executeArray());
    std::vector<BenchRow> decoded;
    decoded.reserve(rows.size());
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        decoded.push_back(BenchRow {QUuid::fromString(row.value("id"_L1).toString()),
            row.value("name"_L1).toString(), row.value("note"_L1).toString(),
            row.value("seconds"_L1).toInteger(), row.value("is_billable"_L1).toBool(),
            Iso8601::parse(row.value("started_at"_L1).toString()).value_or(QDateTime())});
    }
    return decoded;
}

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char16_t *>(sqlite3_column_text16(statement, column));
    return text ? QString::fromUtf16(text, sqlite3_column_bytes16(statement, column) / 2) : QString();
}

std::vector<BenchRow> readStraightFromSqlite(sqlite3 *db)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT id, name, note, seconds, is_billable, started_at FROM bench_rows LIMIT 10000", -1, &statement,
        nullptr);
    std::vector<BenchRow> decoded;
    decoded.reserve(rowCount);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        decoded.push_back(BenchRow {QUuid::fromString(columnText(statement, 0)), columnText(statement, 1),
            columnText(statement, 2), sqlite3_column_int64(statement, 3),
            sqlite3_column_int(statement, 4) != 0,
            Iso8601::parse(columnText(statement, 5)).value_or(QDateTime())});
    }
    sqlite3_finalize(statement);
    return decoded;
}

void BM_SelectThroughClient(benchmark::State &state)
{
    for (auto _ : state) {
        const auto rows = selectThroughClient();
        if (rows.size() != rowCount)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_ReadStraightFromSqlite(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(fixture->dataPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        const auto rows = readStraightFromSqlite(db);
        if (rows.size() != rowCount)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
}

BENCHMARK(BM_SelectThroughClient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStraightFromSqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Fixture data;
    fixture = &data;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double client = reporter.seconds["BM_SelectThroughClient"];
    const double sqlite = reporter.seconds["BM_ReadStraightFromSqlite"];
    if (client > 0 && sqlite > 0)
        std::printf(
            "client select and decode / bare SQLite read of %d rows: %.1f x\n", rowCount, client / sqlite);
    benchmark::Shutdown();
    return 0;
}
