// Records in the order the run named them (I1, I2 …), never by the ids this run happened to draw:
// the same seed then picks the same record.
#pragma once

#include <QString>
#include <QUuid>

#include <algorithm>
#include <utility>
#include <vector>

template <typename T, typename Label> void sortByLabel(std::vector<T *> &records, Label label)
{
    std::vector<std::pair<int, T *>> keyed;
    keyed.reserve(records.size());
    for (T *record : records)
        keyed.emplace_back(label(record->supabaseId().value_or(record->id())).mid(1).toInt(), record);
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        records[i] = keyed[i].second;
}
