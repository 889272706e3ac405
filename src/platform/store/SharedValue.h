#pragma once

#include "platform/store/ColumnTraits.h"

#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <unordered_set>

/// Where the distinct values of one type are kept: ordered, unless a hash finds them faster (ids,
/// of which a large store holds thousands: a task's backend id on every entry).
template <typename V> struct SharedValueSet {
    using type = std::set<V>;
};
template <> struct SharedValueSet<std::optional<QUuid>> {
    struct Hash {
        size_t operator()(const std::optional<QUuid> &id) const { return id ? qHash(*id) : 0; }
    };
    using type = std::unordered_set<std::optional<QUuid>, Hash>;
};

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
    static constexpr size_t recentCount = 4;
    static constexpr size_t hashedCount = 4096;

    static const V &empty()
    {
        static const V none {};
        return none;
    }

    static const V *find(const V &value)
    {
        if (value == empty())
            return &empty();
        // Rows come in runs of one user and workspace: most lookups end here, without the lock. A
        // few are kept, since one type serves several attributes (an entry's user and workspace are
        // both ids) whose values take turns.
        static std::array<std::atomic<const V *>, recentCount> recent {};
        for (const std::atomic<const V *> &slot : recent) {
            const V *kept = slot.load(std::memory_order_acquire);
            if (kept && *kept == value)
                return kept;
        }
        // A hashed kind (ids) has too many distinct values for the few kept above: a store's load meets
        // each task's id on thousands of entries, from two readers at once. Those are also kept by
        // their hash, where a lookup needs no lock either.
        constexpr bool hashed = requires
        {
            typename SharedValueSet<V>::Hash;
        };
        std::atomic<const V *> *byHash = nullptr;
        if constexpr (hashed) {
            static std::array<std::atomic<const V *>, hashedCount> kept {};
            byHash = &kept[typename SharedValueSet<V>::Hash {}(value) % hashedCount];
            if (const V *found = byHash->load(std::memory_order_acquire); found && *found == value)
                return found;
        }
        static std::mutex mutex;
        // Nodes never move, even when the set grows: their addresses are stable.
        static typename SharedValueSet<V>::type values;
        static size_t next = 0;
        const std::lock_guard lock(mutex);
        const V *kept = &*values.insert(value).first;
        recent[next++ % recentCount].store(kept, std::memory_order_release);
        if (byHash)
            byHash->store(kept, std::memory_order_release);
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
    static std::optional<SharedValue<V>> decodeCell(const SqlCell &c)
    {
        std::optional<V> decoded = decodeColumn<V>(c);
        if (!decoded)
            return std::nullopt;
        return SharedValue<V>(*decoded);
    }
};
