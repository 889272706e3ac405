#include "reports/views/summary/SummaryOrderings.h"

#include <algorithm>

namespace {

// UTF-16 units ordered as the code points they belong to: surrogates (U+10000 and up) move above
// the units from U+E000, which plain unit order puts after them.
char16_t summaryCodePointRank(char16_t unit)
{
    if (unit >= 0xD800 && unit < 0xE000)
        return char16_t(unit + 0x2000);
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    return unit;
}

int summaryCompareNormalized(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t left = a.at(i).unicode();
        const char16_t right = b.at(i).unicode();
        if (left != right)
            return summaryCodePointRank(left) < summaryCodePointRank(right) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString summaryNormalized(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

template <typename T> struct SummaryKeyed {
    QString key;
    T value;
};

template <typename T, typename KeyOf, typename Before>
void summarySortByText(std::vector<T> &items, KeyOf keyOf, Before before)
{
    std::vector<SummaryKeyed<T>> keyed;
    keyed.reserve(items.size());
    for (T &item : items)
        keyed.push_back({summaryNormalized(keyOf(item)), std::move(item)});
    std::stable_sort(keyed.begin(), keyed.end(), before);
    for (size_t i = 0; i < keyed.size(); ++i)
        items[i] = std::move(keyed[i].value);
}

} // namespace

namespace SummaryOrderings {

int compareText(const QString &a, const QString &b)
{
    return summaryCompareNormalized(summaryNormalized(a), summaryNormalized(b));
}

void sortChartPoints(std::vector<ChartDataPoint> &points)
{
    using Keyed = SummaryKeyed<ChartDataPoint>;
    summarySortByText(
        points, [](const ChartDataPoint &point) { return point.taskName; },
        [](const Keyed &a, const Keyed &b) {
            if (a.value.day != b.value.day)
                return a.value.day < b.value.day;
            return summaryCompareNormalized(a.key, b.key) < 0;
        });
}

void sortTaskTotals(std::vector<TaskTotal> &totals)
{
    std::stable_sort(totals.begin(), totals.end(),
        [](const TaskTotal &a, const TaskTotal &b) { return a.hours > b.hours; });
}

void sortBillingRows(std::vector<BillingBreakdownRow> &rows)
{
    using Keyed = SummaryKeyed<BillingBreakdownRow>;
    summarySortByText(
        rows, [](const BillingBreakdownRow &row) { return row.taskName; },
        [](const Keyed &a, const Keyed &b) { return summaryCompareNormalized(a.key, b.key) < 0; });
}

} // namespace SummaryOrderings
