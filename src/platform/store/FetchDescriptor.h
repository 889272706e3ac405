#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

enum class SortOrder { Forward, Reverse };

/// One sort key over a model: a getter (member function or callable) and a direction.
template <typename T> struct SortDescriptor {
    /// Negative, zero or positive, as a three-way comparison of a and b.
    std::function<int(const T &a, const T &b)> compare;

    template <typename Getter> static SortDescriptor by(Getter getter, SortOrder order = SortOrder::Forward)
    {
        return {[getter, order](const T &a, const T &b) {
            const auto left = std::invoke(getter, a);
            const auto right = std::invoke(getter, b);
            int result = left < right ? -1 : (right < left ? 1 : 0);
            return order == SortOrder::Forward ? result : -result;
        }};
    }
};

/// What to fetch: a plain C++ predicate over the object (relationships included),
/// sort keys applied in order with ties kept in insertion order, then offset and limit.
template <typename T> struct FetchDescriptor {
    std::function<bool(const T &)> predicate;
    std::vector<SortDescriptor<T>> sortBy;
    std::optional<qsizetype> limit;
    qsizetype offset = 0;
};
