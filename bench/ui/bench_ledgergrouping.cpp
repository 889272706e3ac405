// A year of finished entries (50 000, in no particular order) grouped by day in the local time
// zone, paired in every run with a bare sort of the same entries by their start: the least any
// day grouping must do. Budget: 50 ms.
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "support/Median.h"
#include "support/RatioReporter.h"
#include "support/TableRow.h"
#include "tracking/grouping/LedgerGrouping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int entryCount = 50000;

std::vector<TimeEntry *> *entries = nullptr;
double medianRatio = 0;
std::vector<double> bareMilliseconds;

void BM_GroupByDay(benchmark::State &state)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    std::vector<double> ratios;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::vector<std::pair<qint64, TimeEntry *>> bare;
        bare.reserve(entries->size());
        for (TimeEntry *entry : *entries)
            bare.emplace_back(entry->startedAt().toMSecsSinceEpoch(), entry);
        std::stable_sort(
            bare.begin(), bare.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        benchmark::DoNotOptimize(bare.data());
        const qint64 bareNanoseconds = timer.nsecsElapsed();
        bareMilliseconds.push_back(double(bareNanoseconds) / 1e6);

        timer.restart();
        const auto groups = LedgerGrouping::groupByDay(*entries, zone);
        benchmark::DoNotOptimize(groups.data());
        const qint64 groupNanoseconds = timer.nsecsElapsed();
        state.SetIterationTime(double(groupNanoseconds) / 1e9);
        ratios.push_back(double(groupNanoseconds) / double(bareNanoseconds));
    }
    std::sort(ratios.begin(), ratios.end());
    medianRatio = ratios[ratios.size() / 2];
}

BENCHMARK(BM_GroupByDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    auto container = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    ModelContext &context = container->mainContext();
    // About 137 entries a day for a year, starting at any minute of the day.
    std::mt19937 random(7);
    std::uniform_int_distribution<qint64> minute(0, 365 * 24 * 60 - 1);
    const QDateTime yearStart(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    std::vector<TimeEntry *> all;
    all.reserve(entryCount);
    for (int i = 0; i < entryCount; ++i) {
        TimeEntry::Values values;
        values.startedAt = yearStart.addSecs(minute(random) * 60);
        values.endedAt = values.startedAt.addSecs(1800);
        all.push_back(context.insert(TimeEntry::make(values)));
    }
    entries = &all;

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &[name, seconds] : reporter.seconds)
        std::printf("LedgerGrouping.groupByDay of %d entries: %.1f ms (budget 50 ms), %.2f x a bare sort of "
                    "them by start (median of pairs)\n",
            entryCount, seconds * 1000, medianRatio);
    if (!bareMilliseconds.empty()) {
        for (const auto &[name, seconds] : reporter.seconds)
            printTableRow("group a year of entries (" + std::to_string(entryCount) + ") by day",
                figure(seconds * 1000, 1, "ms"), figure(median(bareMilliseconds), 1, "ms") + " (a bare sort)",
                times(medianRatio), "under 50 ms");
    }
    benchmark::Shutdown();
    return 0;
}
