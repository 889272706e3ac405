#pragma once

#include "platform/foundation/Decimal.h"
#include "platform/store/SqlValue.h"

#include <QDateTime>
#include <QUuid>

#include <optional>

// How each attribute type is stored. A value of the wrong storage class reads as
// absent, so a damaged cell never takes the whole open down.
template <typename V> struct ColumnTraits;

template <> struct ColumnTraits<QString> {
    static constexpr const char *sqlType = "TEXT";
    static SqlValue encode(const QString &v) { return v; }
    static std::optional<QString> decode(SqlValue &&v)
    {
        if (auto *s = std::get_if<QString>(&v))
            return std::move(*s);
        return std::nullopt;
    }
};

template <> struct ColumnTraits<QByteArray> {
    static constexpr const char *sqlType = "BLOB";
    static SqlValue encode(const QByteArray &v) { return v; }
    static std::optional<QByteArray> decode(SqlValue &&v)
    {
        if (auto *b = std::get_if<QByteArray>(&v))
            return std::move(*b);
        return std::nullopt;
    }
};

template <> struct ColumnTraits<qint64> {
    static constexpr const char *sqlType = "INTEGER";
    static SqlValue encode(qint64 v) { return v; }
    static std::optional<qint64> decode(SqlValue &&v)
    {
        if (auto *i = std::get_if<qint64>(&v))
            return *i;
        return std::nullopt;
    }
};

template <> struct ColumnTraits<int> {
    static constexpr const char *sqlType = "INTEGER";
    static SqlValue encode(int v) { return qint64(v); }
    static std::optional<int> decode(SqlValue &&v)
    {
        if (auto *i = std::get_if<qint64>(&v))
            return int(*i);
        return std::nullopt;
    }
};

template <> struct ColumnTraits<bool> {
    static constexpr const char *sqlType = "INTEGER";
    static SqlValue encode(bool v) { return qint64(v ? 1 : 0); }
    static std::optional<bool> decode(SqlValue &&v)
    {
        if (auto *i = std::get_if<qint64>(&v))
            return *i != 0;
        return std::nullopt;
    }
};

template <> struct ColumnTraits<double> {
    static constexpr const char *sqlType = "REAL";
    static SqlValue encode(double v) { return v; }
    static std::optional<double> decode(SqlValue &&v)
    {
        if (auto *d = std::get_if<double>(&v))
            return *d;
        if (auto *i = std::get_if<qint64>(&v))
            return double(*i);
        return std::nullopt;
    }
};

// Milliseconds since the epoch: an integer compares and loads faster than text.
template <> struct ColumnTraits<QDateTime> {
    static constexpr const char *sqlType = "INTEGER";
    static SqlValue encode(const QDateTime &v)
    {
        if (!v.isValid())
            return {};
        return v.toMSecsSinceEpoch();
    }
    static std::optional<QDateTime> decode(SqlValue &&v)
    {
        if (auto *i = std::get_if<qint64>(&v))
            return QDateTime::fromMSecsSinceEpoch(*i, Qt::UTC);
        return std::nullopt;
    }
};

// The 16 raw bytes: half the size of the text form and no parsing at load.
template <> struct ColumnTraits<QUuid> {
    static constexpr const char *sqlType = "BLOB";
    static SqlValue encode(const QUuid &v)
    {
        if (v.isNull())
            return {};
        return v.toRfc4122();
    }
    static std::optional<QUuid> decode(SqlValue &&v)
    {
        if (auto *b = std::get_if<QByteArray>(&v); b && b->size() == 16)
            return QUuid::fromRfc4122(*b);
        return std::nullopt;
    }
};

// Text keeps every digit; money never passes through a double.
template <> struct ColumnTraits<Decimal> {
    static constexpr const char *sqlType = "TEXT";
    static SqlValue encode(const Decimal &v) { return v.toString(); }
    static std::optional<Decimal> decode(SqlValue &&v)
    {
        if (auto *s = std::get_if<QString>(&v))
            return Decimal::fromString(*s);
        return std::nullopt;
    }
};

template <typename V> struct ColumnTraits<std::optional<V>> {
    static constexpr const char *sqlType = ColumnTraits<V>::sqlType;
    static SqlValue encode(const std::optional<V> &v)
    {
        if (!v)
            return {};
        return ColumnTraits<V>::encode(*v);
    }
    static std::optional<std::optional<V>> decode(SqlValue &&v)
    {
        return std::optional<std::optional<V>>(ColumnTraits<V>::decode(std::move(v)));
    }
};

template <typename V> struct IsOptional : std::false_type {
};
template <typename V> struct IsOptional<std::optional<V>> : std::true_type {
};
