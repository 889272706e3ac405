#pragma once

#include "platform/store/ColumnTraits.h"

#include <atomic>
#include <mutex>
#include <set>

/// An attribute value that many objects hold alike (the user and workspace of every entry, a task's
/// backend id, a status text): each distinct value is kept once for the life of the process and an
/// object holds a pointer to it. Equal values share one address, so comparing two is comparing
/// pointers. Safe to make on any thread. Only for values with few distinct instances: none is
/// ever freed.
template <typename V> class SharedValue {
public:
    SharedValue()
        : m_value(&empty())
    {
    }
    SharedValue(const V &value) // NOLINT(google-explicit-constructor): an attribute is assigned its value
        : m_value(find(value))
    {
    }

    const V &get() const { return *m_value; }
    bool operator==(const SharedValue &other) const { return m_value == other.m_value; }

private:
    static const V &empty()
    {
        static const V none {};
        return none;
    }

    static const V *find(const V &value)
    {
        if (value == empty())
            return &empty();
        // Rows come in runs of one user and workspace: most lookups end here, without the lock.
        static std::atomic<const V *> last {&empty()};
        const V *recent = last.load(std::memory_order_acquire);
        if (*recent == value)
            return recent;
        static std::mutex mutex;
        static std::set<V> values; // nodes never move, so their addresses are stable
        const std::lock_guard lock(mutex);
        const V *kept = &*values.insert(value).first;
        last.store(kept, std::memory_order_release);
        return kept;
    }

    const V *m_value;
};

template <typename V> struct ColumnTraits<SharedValue<V>> {
    static constexpr const char *sqlType = ColumnTraits<V>::sqlType;
    static SqlValue encode(const SharedValue<V> &v) { return ColumnTraits<V>::encode(v.get()); }
    static std::optional<SharedValue<V>> decode(SqlValue &&v)
    {
        std::optional<V> decoded = ColumnTraits<V>::decode(std::move(v));
        if (!decoded)
            return std::nullopt;
        return SharedValue<V>(*decoded);
    }
};
