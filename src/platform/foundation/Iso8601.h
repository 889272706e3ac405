#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

/// ISO 8601 instants as the backend and our files carry them, always in UTC.
namespace Iso8601 {

/// "2026-12-16T03:54:05.123Z"
QString withMilliseconds(const QDateTime &instant);
/// "2026-12-16T03:54:05.123", meaning UTC (the database coder's form)
QString withMillisecondsNoZone(const QDateTime &instant);

/// Reads "2026-01-02T03:04:05", any number of fraction digits (".1" to ".123456789", kept to
/// the millisecond), "Z", "+00:00", "-05:30", "+0530" or "+05", or no zone (taken as UTC),
/// and a space instead of the "T" (Postgres text). The result is in UTC; nothing for any other
/// text or an impossible date or time.
std::optional<QDateTime> parse(QStringView text);

} // namespace Iso8601
