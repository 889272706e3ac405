#pragma once

#include "platform/store/ColumnTraits.h"

#include <QDateTime>

#include <bit>
#include <limits>
#include <optional>

/// An optional value in the size of the value itself, for attributes that tens of thousands of objects
/// hold at once (a std::optional of 8 bytes takes 16). The absent value is one the type reserves, see
/// CompactNone. Reads give a std::optional.
template <typename V> struct CompactNone;

/// The invalid date: the store writes it as NULL and reads NULL back as absent, so no stored date can be
/// present and invalid.
template <> struct CompactNone<QDateTime> {
    static QDateTime value() { return {}; }
    static bool is(const QDateTime &v) { return !v.isValid(); }
};

/// A NaN with a payload no arithmetic makes, so a present NaN stays present.
template <> struct CompactNone<double> {
    static constexpr quint64 bits = 0x7ff8'0a5e'0000'0001ULL;
    static double value() { return std::bit_cast<double>(bits); }
    static bool is(double v) { return std::bit_cast<quint64>(v) == bits; }
};

/// The lowest int, which no count or step of minutes this program keeps comes near.
template <> struct CompactNone<int> {
    static constexpr int value() { return std::numeric_limits<int>::min(); }
    static constexpr bool is(int v) { return v == value(); }
};

template <typename V> class CompactOptional {
public:
    CompactOptional()
        : m_value(CompactNone<V>::value())
    {
    }
    CompactOptional(const std::optional<V> &value) // NOLINT(google-explicit-constructor): set as its optional
        : m_value(value ? *value : CompactNone<V>::value())
    {
    }

    bool has_value() const { return !CompactNone<V>::is(m_value); }
    explicit operator bool() const { return has_value(); }
    /// Only while a value is held.
    const V &operator*() const { return m_value; }
    std::optional<V> get() const { return has_value() ? std::optional<V>(m_value) : std::nullopt; }
    /// As std::optional compares: two absent are equal, two values by the value's own comparison.
    bool operator==(const CompactOptional &other) const
    {
        if (!has_value() || !other.has_value())
            return has_value() == other.has_value();
        return m_value == other.m_value;
    }

private:
    V m_value;
};

template <typename V> struct ColumnTraits<CompactOptional<V>> {
    static constexpr const char *sqlType = ColumnTraits<V>::sqlType;
    static SqlValue encode(const CompactOptional<V> &v)
    {
        if (!v)
            return {};
        return ColumnTraits<V>::encode(*v);
    }
    static std::optional<CompactOptional<V>> decode(SqlValue &&v)
    {
        return CompactOptional<V>(ColumnTraits<V>::decode(std::move(v)));
    }
    static std::optional<CompactOptional<V>> decodeCell(const SqlCell &c)
    {
        return CompactOptional<V>(decodeColumn<V>(c));
    }
};
