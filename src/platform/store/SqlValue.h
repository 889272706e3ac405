#pragma once

#include <QByteArray>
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
