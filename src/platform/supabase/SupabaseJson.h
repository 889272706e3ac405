#pragma once

#include <QByteArray>
#include <QJsonValue>

/// JSON text of any value, scalars at the top level included (the services answer RPCs
/// with bare numbers and strings).
namespace SupabaseJson {

/// Undefined for empty text; throws SupabaseError (Decoding) for text that is not JSON. Numbers keep
/// every digit (ExactJson): Decimal::fromJson reads them exactly.
QJsonValue parseValue(const QByteArray &text);
QByteArray serialize(const QJsonValue &value);

} // namespace SupabaseJson
