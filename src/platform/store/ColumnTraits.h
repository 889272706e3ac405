#pragma once

#include "platform/foundation/Decimal.h"
#include "platform/store/SqlValue.h"

#include <QDateTime>
#include <QUuid>

#include <iterator>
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
    static std::optional<QString> decodeCell(const SqlCell &c)
    {
        if (c.kind == SqlCell::Kind::Text)
            return QString::fromUtf8(c.bytes);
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
    static std::optional<qint64> decodeCell(const SqlCell &c)
    {
        if (c.kind == SqlCell::Kind::Integer)
            return c.integer;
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
    static std::optional<int> decodeCell(const SqlCell &c)
    {
        if (c.kind == SqlCell::Kind::Integer)
            return int(c.integer);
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
    static std::optional<bool> decodeCell(const SqlCell &c)
    {
        if (c.kind == SqlCell::Kind::Integer)
            return c.integer != 0;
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
    static std::optional<double> decodeCell(const SqlCell &c)
    {
        if (c.kind == SqlCell::Kind::Real)
            return c.real;
        if (c.kind == SqlCell::Kind::Integer)
            return double(c.integer);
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
    static std::optional<QDateTime> decodeCell(const SqlCell &c)
    {
        if (c.kind == SqlCell::Kind::Integer)
            return QDateTime::fromMSecsSinceEpoch(c.integer, Qt::UTC);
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
    static std::optional<QUuid> decodeCell(const SqlCell &c)
    {
        if (c.kind == SqlCell::Kind::Blob && c.bytes.size() == 16)
            return QUuid::fromRfc4122(c.bytes);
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
    static std::optional<Decimal> decodeCell(const SqlCell &c)
    {
        if (c.kind != SqlCell::Kind::Text)
            return std::nullopt;
        // An amount is a few ASCII digits: widened in place, as UTF-8 decoding would, with no text made.
        char16_t wide[64];
        const qsizetype size = c.bytes.size();
        bool ascii = size <= qsizetype(std::size(wide));
        for (qsizetype i = 0; ascii && i < size; ++i) {
            ascii = quint8(c.bytes[i]) < 0x80;
            wide[i] = char16_t(quint8(c.bytes[i]));
        }
        if (ascii)
            return Decimal::fromString(QStringView(wide, size));
        return Decimal::fromString(QString::fromUtf8(c.bytes));
    }
};

/// Decodes a cell as ColumnTraits<V>::decode decodes its value; through the value for a type that
/// reads no cells itself.
template <typename V> std::optional<V> decodeColumn(const SqlCell &cell)
{
    if constexpr (requires { ColumnTraits<V>::decodeCell(cell); })
        return ColumnTraits<V>::decodeCell(cell);
    else
        return ColumnTraits<V>::decode(cell.value());
}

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
    static std::optional<std::optional<V>> decodeCell(const SqlCell &c)
    {
        return std::optional<std::optional<V>>(decodeColumn<V>(c));
    }
};

template <typename V> struct IsOptional : std::false_type {
};
template <typename V> struct IsOptional<std::optional<V>> : std::true_type {
};
