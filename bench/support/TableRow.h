#pragma once

#include <cstdio>
#include <string>

/// One row of the README's performance table, printed as Markdown so scripts/bench-table.sh can
/// collect it from the benchmark's own output: the work, Velto's figure, the bare figure measured in
/// the same run, their ratio and the budget. An empty cell shows as "—".
inline void printTableRow(const std::string &work, const std::string &velto, const std::string &bare,
    const std::string &ratio, const std::string &budget)
{
    const auto cell = [](const std::string &text) { return text.empty() ? std::string("—") : text; };
    std::printf("| %s | %s | %s | %s | %s |\n", work.c_str(), cell(velto).c_str(), cell(bare).c_str(),
        cell(ratio).c_str(), cell(budget).c_str());
    std::fflush(stdout);
}

/// A number with a unit, e.g. figure(0.5, 2, "ms") is "0.50 ms".
inline std::string figure(double value, int decimals, const char *unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s%s", decimals, value, *unit ? " " : "", unit);
    return text;
}

/// "2.1 ×": one figure as a multiple of another.
inline std::string times(double ratio, int decimals = 1)
{
    return figure(ratio, decimals, "×");
}
