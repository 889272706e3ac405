#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

/// UUIDs as text, without braces. The backend compares ids as upper-case text (filters,
/// parameters, the selected-workspace setting); folder names and per-user keys use lower case.
namespace UuidText {

/// "0F8FAD5B-D9CB-469F-A165-70867728950E"
QString upper(const QUuid &id);
/// "0f8fad5b-d9cb-469f-a165-70867728950e"
QString lower(const QUuid &id);
/// Reads either case, with or without braces; nothing for any other text.
std::optional<QUuid> parse(QStringView text);

} // namespace UuidText
