#pragma once

#include "platform/store/FetchDescriptor.h"

#include <functional>

/// A fetch of the records that satisfy `predicate`, in the given order.
template <typename T>
FetchDescriptor<T> activityWhere(
    std::function<bool(const T &)> predicate, std::vector<SortDescriptor<T>> sortBy = {})
{
    return {std::move(predicate), std::move(sortBy), std::nullopt, 0};
}
