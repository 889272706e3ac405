#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringView>

/// Compact JSON written by hand where a record's text is made for every row of a pull and going
/// through QJsonDocument would cost more than the merge itself.
namespace JsonText {

/// Appends `text` as a JSON string, quotes included; a text without characters to escape is copied
/// in one piece.
void appendString(QString &out, QStringView text);

/// Appends `"key":value,` in compact JSON: numbers in their shortest form, an object through
/// QJsonDocument, anything else that is no text, number or flag as null.
void appendMember(QString &out, const QString &key, const QJsonValue &value);

} // namespace JsonText
