#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <variant>
#include <vector>

/// One stored column value, in the storage classes SQLite keeps.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

/// One stored row: the id, then the attributes, then the to-one relationships, as the entity declares them.
using Row = std::vector<SqlValue>;

inline bool isNull(const SqlValue &value)
{
    return std::holds_alternative<std::monostate>(value);
}

/// A column value read where it lies (in a statement's current row, or a buffer the reader keeps), so
/// a load makes no value of its own for each cell: texts are their UTF-8 bytes. Valid only while that
/// row or buffer is.
struct SqlCell {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView bytes; ///< a text's UTF-8 or a blob's bytes

    /// The value the cell stands for, as SqliteStatement::column() reads it.
    SqlValue value() const
    {
        switch (kind) {
        case Kind::Integer:
            return integer;
        case Kind::Real:
            return real;
        case Kind::Text:
            return QString::fromUtf8(bytes);
        case Kind::Blob:
            return QByteArray(bytes.data(), bytes.size());
        case Kind::Null:
            break;
        }
        return {};
    }

    /// A cell over `value`; a text's UTF-8 is kept in `utf8`, which must outlive the cell.
    static SqlCell of(const SqlValue &value, QByteArray &utf8)
    {
        SqlCell cell;
        if (const auto *i = std::get_if<qint64>(&value)) {
            cell.kind = Kind::Integer;
            cell.integer = *i;
        } else if (const auto *d = std::get_if<double>(&value)) {
            cell.kind = Kind::Real;
            cell.real = *d;
        } else if (const auto *s = std::get_if<QString>(&value)) {
            utf8 = s->toUtf8();
            cell.kind = Kind::Text;
            cell.bytes = utf8;
        } else if (const auto *b = std::get_if<QByteArray>(&value)) {
            cell.kind = Kind::Blob;
            cell.bytes = *b;
        }
        return cell;
    }
};
