#pragma once

#include "platform/store/FetchDescriptor.h"

#include <functional>

/// A fetch of every object that matches, in store order.
template <typename T> FetchDescriptor<T> matching(std::function<bool(const T &)> predicate)
{
    FetchDescriptor<T> descriptor;
    descriptor.predicate = std::move(predicate);
    return descriptor;
}
