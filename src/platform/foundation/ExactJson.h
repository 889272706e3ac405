#pragma once

#include <QByteArray>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

#include <optional>

/// JSON text whose numbers keep every digit. QJsonValue holds a number as a double, so a decimal such
/// as 29.999999999999997 would read back as 29.999999999999996. A number a double cannot carry is held
/// as a tagged string instead: `parse` makes one for each such number it reads, `number` makes one for
/// a value to write, and `serialize` writes it back as the bare number.
namespace ExactJson {

/// A JSON number written exactly as `digits` (plain or exponent notation).
QJsonValue number(const QString &digits);
/// The digits of a value made by `number` or by `parse`; none for any other value.
std::optional<QString> numberDigits(const QJsonValue &value);

/// Parses a JSON document (or a bare scalar when `allowScalar`), keeping numbers a double cannot
/// carry as tagged strings. Undefined, with `error` set, for text that is not JSON.
QJsonValue parse(const QByteArray &text, QJsonParseError *error = nullptr, bool allowScalar = true);
/// Compact JSON of the value, tagged numbers written as bare numbers.
QByteArray serialize(const QJsonValue &value);

} // namespace ExactJson
