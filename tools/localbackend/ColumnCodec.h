#pragma once

#include "localbackend/TableSchema.h"
#include "platform/foundation/Decimal.h"

#include <QJsonValue>
#include <QVariant>

namespace localbackend {

/// Converts between the JSON of requests and responses, the text of filters,
/// and the values stored in SQLite, checking each against its column's type.
/// Bad input throws an ApiError (22P02 "invalid input syntax for type …").
namespace ColumnCodec {

QVariant fromJson(const ColumnInfo &column, const QJsonValue &value);
QVariant fromText(const ColumnInfo &column, const QString &text);
QJsonValue toJson(const ColumnInfo &column, const QVariant &stored);
/// A stored numeric read exactly (the digits an exact one keeps, a double through its shortest
/// text); none for null or anything that is not a number.
std::optional<Decimal> storedDecimal(const QVariant &stored);

/// ISO 8601 in any offset → "yyyy-MM-ddTHH:mm:ss[.ffffff]+00:00"; empty when unparsable.
/// The fixed offset and trimmed fraction keep text order equal to time order.
QString normalizeTimestamp(const QString &text);

} // namespace ColumnCodec

} // namespace localbackend
