#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// How long a share link works, in the order the sheet offers the choices.
enum class ShareExpiration { OneHour, OneDay, SevenDays, ThirtyDays, Never };

inline constexpr std::array<ShareExpiration, 5> allShareExpirations {ShareExpiration::OneHour,
    ShareExpiration::OneDay, ShareExpiration::SevenDays, ShareExpiration::ThirtyDays, ShareExpiration::Never};

namespace ShareExpirations {

/// "1h", "1d", "7d", "30d", "never".
QString rawValue(ShareExpiration expiration);
/// Exactly one of the raw values; nothing for any other text.
std::optional<ShareExpiration> fromRaw(QStringView raw);
/// "1 Hour", "1 Day", "7 Days", "30 Days", "Never".
QString title(ShareExpiration expiration);
/// The hours the backend is asked for; "Never" is 100 years of 8 760 hours.
int hours(ShareExpiration expiration);

} // namespace ShareExpirations
