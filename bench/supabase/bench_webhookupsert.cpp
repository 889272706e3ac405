// Starting a timer (upsert_time_entry of an entry without an end) with 20 active hooks listening
// for "time_entry.started", against the same call with none. Delivery follows the answer, so the
// call with hooks should cost at most 1.2 x the call without. The ratio is the median of paired
// rounds (a batch of each, in alternating order), so a busy machine's drift falls on both sides.
#include "AwaitBlocking.h"
#include "localbackend/Database.h"
#include "localbackend/DemoSeeder.h"
#include "localbackend/LocalBackend.h"
#include "platform/foundation/Iso8601.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "support/Median.h"
#include "support/RatioReporter.h"
#include "support/TableRow.h"
#include "support/ThreadTimes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct UpsertBench {
    QTemporaryDir dir;
    std::unique_ptr<localbackend::LocalBackend> backend;
    std::unique_ptr<SupabaseClient> client;
    QString userId;
    QString workspaceWithHooks;
    QString workspaceWithout;
    QTcpServer sink;

    UpsertBench()
    {
        localbackend::LocalBackendSettings settings;
        settings.dataPath = dir.filePath(u"bench.sqlite"_s);
        settings.anonKey = "bench-anon-key";
        settings.jwtSecret = "bench-secret-that-is-long-enough-for-hs256";
        settings.passwordIterations = 1000;
        backend = std::make_unique<localbackend::LocalBackend>(settings);
        if (!backend->listen(0))
            qFatal("local backend did not start");
        userId = localbackend::DemoSeeder::seed(*backend, u"demo@velto.local"_s, u"demo-password"_s);
        localbackend::Database &db = backend->database();
        workspaceWithHooks = db.query(u"SELECT id FROM workspaces WHERE owner_id = ?"_s, {userId})
                                 .rows.value(0)
                                 .value(0)
                                 .toString();
        workspaceWithout = QUuid::createUuid().toString(QUuid::WithoutBraces);
        db.query(u"INSERT INTO workspaces (id, name, owner_id) VALUES (?, 'Quiet', ?)"_s,
            {workspaceWithout, userId});
        db.query(u"INSERT INTO workspace_members (workspace_id, user_id, role) VALUES (?, ?, 'owner')"_s,
            {workspaceWithout, userId});
        // The hooks' endpoint takes the connection and answers nothing within the run.
        sink.listen(QHostAddress::LocalHost, 0);
        for (int i = 0; i < 20; ++i)
            db.query(u"INSERT INTO webhook_subscriptions (workspace_id, url, events) VALUES (?, ?, ?)"_s,
                {workspaceWithHooks, u"http://127.0.0.1:%1/hook/%2"_s.arg(sink.serverPort()).arg(i),
                    u"[\"time_entry.started\"]"_s});
        client = std::make_unique<SupabaseClient>(backend->url(), u"bench-anon-key"_s);
        awaitBlocking(client->auth().signInWithPassword(u"demo@velto.local"_s, u"demo-password"_s));
    }

    void start(const QString &workspace)
    {
        const QJsonObject params {{u"p_id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {u"p_user_id"_s, userId}, {u"p_workspace_id"_s, workspace},
            {u"p_started_at"_s, Iso8601::withMilliseconds(QDateTime::currentDateTimeUtc())}};
        awaitBlocking(client->rpc(u"upsert_time_entry"_s, params));
    }
};

UpsertBench *bench = nullptr;

/// Where one side's timed calls went, summed over its batches.
struct SideSplit {
    qint64 calls = 0;
    qint64 wallNs = 0;
    ThreadTimes spent;

    void add(qint64 count, qint64 ns, const ThreadTimes &batch)
    {
        calls += count;
        wallNs += ns;
        for (auto it = batch.byName.cbegin(); it != batch.byName.cend(); ++it) {
            spent.byName[it.key()].onCpuNs += it->onCpuNs;
            spent.byName[it.key()].waitingNs += it->waitingNs;
        }
    }

    void print(const char *side) const
    {
        const auto perCall = [this](qint64 ns) { return double(ns) / double(calls) / 1000.0; };
        std::printf("%s: %.0f us a call", side, perCall(wallNs));
        for (auto it = spent.byName.cbegin(); it != spent.byName.cend(); ++it)
            std::printf("; %s %.0f us on cpu, %.0f us waiting", qPrintable(it.key()), perCall(it->onCpuNs),
                perCall(it->waitingNs));
        std::printf("\n");
    }
};
SideSplit splitWith;
SideSplit splitWithout;

/// `count` starts, timed to their answers. The delivery's thread then finishes what they left it,
/// untimed, so one side's backlog does not fall into the other side's batch.
double timeStarts(const QString &workspace, int count)
{
    const ThreadTimes before = ThreadTimes::now();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        bench->start(workspace);
    const qint64 elapsed = clock.nsecsElapsed();
    (workspace == bench->workspaceWithHooks ? splitWith : splitWithout)
        .add(count, elapsed, ThreadTimes::now().since(before));
    bench->backend->webhooks().writeAttempts();
    return double(elapsed);
}

/// The delivery thread's processor time per start with 20 hooks, until every attempt of `count`
/// starts is written and settled: on a busy machine the answering thread's process pays it beside
/// its answers, whenever it falls. The endpoint's limit is shortened so the attempts settle within
/// the measure; it runs first, so no attempt of another batch settles inside it.
double deliveryCpuPerStart(int count)
{
    localbackend::WebhookDelivery &delivery = bench->backend->webhooks();
    delivery.setTimeoutMs(300);
    const ThreadTimes before = ThreadTimes::now();
    for (int i = 0; i < count; ++i)
        bench->start(bench->workspaceWithHooks);
    QElapsedTimer waited;
    waited.start();
    const auto pending = [] {
        return bench->backend->database()
            .query(u"SELECT count(*) FROM webhook_delivery_logs WHERE status = 'pending'"_s)
            .rows.value(0)
            .value(0)
            .toInt();
    };
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
        delivery.writeAttempts();
    } while (pending() > 0 && !waited.hasExpired(60000));
    const ThreadTimes spent = ThreadTimes::now().since(before);
    delivery.setTimeoutMs(localbackend::WebhookDelivery::defaultTimeoutMs);
    return double(spent.byName.value(u"webhooks"_s).onCpuNs) / count / 1000.0;
}

/// Each round times `batch` starts without hooks and `batch` with, the first of the two taking turns.
double medianPairedRatio(int rounds, int batch)
{
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double with = 0;
        double without = 0;
        if (round % 2 == 0) {
            without = timeStarts(bench->workspaceWithout, batch);
            with = timeStarts(bench->workspaceWithHooks, batch);
        } else {
            with = timeStarts(bench->workspaceWithHooks, batch);
            without = timeStarts(bench->workspaceWithout, batch);
        }
        ratios.push_back(with / without);
    }
    return median(ratios);
}

void BM_StartWithoutHooks(benchmark::State &state)
{
    for (auto _ : state)
        bench->start(bench->workspaceWithout);
}

void BM_StartWithTwentyHooks(benchmark::State &state)
{
    for (auto _ : state)
        bench->start(bench->workspaceWithHooks);
}

BENCHMARK(BM_StartWithoutHooks)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StartWithTwentyHooks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false\nlocalbackend.*=false"_s);
    UpsertBench state;
    bench = &state;
    const double deliveryUs = deliveryCpuPerStart(600);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter keys each run by its full name ("BM_…/min_time:2.000").
    const auto secondsOf = [&reporter](const std::string &name) {
        for (const auto &[key, seconds] : reporter.seconds)
            if (key.rfind(name + '/', 0) == 0 || key == name)
                return seconds;
        return 0.0;
    };
    const double without = secondsOf("BM_StartWithoutHooks");
    const double with = secondsOf("BM_StartWithTwentyHooks");
    if (without > 0 && with > 0) {
        // A batch spans a few of the delivery's write cycles (one per 200 ms), so the writes it waits on
        // count.
        const double ratio = medianPairedRatio(21, 150);
        std::printf("upsert_time_entry starting a timer, 20 active hooks / none: %.2f x (median of 21 paired "
                    "rounds; budget 1.2 x)\n",
            ratio);
        std::printf("delivery thread: %.0f us of processor time per start with 20 hooks, every attempt "
                    "settled\n",
            deliveryUs);
        splitWith.print("20 hooks");
        splitWithout.print("no hooks");
        printTableRow("start a timer with 20 active webhooks (upsert_time_entry)",
            figure(with * 1000, 2, "ms"), figure(without * 1000, 2, "ms"), times(ratio, 2), "1.2 x");
    }
    benchmark::Shutdown();
    return 0;
}
