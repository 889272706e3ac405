#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

/// A console reporter that keeps each benchmark's time per iteration, so a benchmark's main
/// can print Velto's figure as a ratio of the bare-SQLite one measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

/// Prints each measured benchmark's time and the median of its ratios to bare SQLite doing the same
/// work, with the budget it is held to.
inline void printRatios(
    const RatioReporter &reporter, const std::map<std::string, double> &medianRatios, const char *budget)
{
    for (const auto &[name, seconds] : reporter.seconds) {
        const std::string benchmark = name.substr(0, name.find('/'));
        if (const auto ratio = medianRatios.find(benchmark); ratio != medianRatios.end())
            std::printf(
                "%s: %.1f ms, %.2f x writing the same rows with bare SQLite (median of pairs; budget %s)\n",
                benchmark.c_str(), seconds * 1000, ratio->second, budget);
    }
}
