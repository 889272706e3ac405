#include "ai/views/screen/sheets/ShareExpiration.h"

using namespace Qt::StringLiterals;

namespace ShareExpirations {

QString rawValue(ShareExpiration expiration)
{
    switch (expiration) {
    case ShareExpiration::OneHour:
        return u"1h"_s;
    case ShareExpiration::OneDay:
        return u"1d"_s;
    case ShareExpiration::SevenDays:
        return u"7d"_s;
    case ShareExpiration::ThirtyDays:
        return u"30d"_s;
    case ShareExpiration::Never:
        break;
    }
    return u"never"_s;
}

std::optional<ShareExpiration> fromRaw(QStringView raw)
{
    for (const ShareExpiration expiration : allShareExpirations) {
        if (rawValue(expiration) == raw)
            return expiration;
    }
    return std::nullopt;
}

QString title(ShareExpiration expiration)
{
    switch (expiration) {
    case ShareExpiration::OneHour:
        return u"1 Hour"_s;
    case ShareExpiration::OneDay:
        return u"1 Day"_s;
    case ShareExpiration::SevenDays:
        return u"7 Days"_s;
    case ShareExpiration::ThirtyDays:
        return u"30 Days"_s;
    case ShareExpiration::Never:
        break;
    }
    return u"Never"_s;
}

int hours(ShareExpiration expiration)
{
    switch (expiration) {
    case ShareExpiration::OneHour:
        return 1;
    case ShareExpiration::OneDay:
        return 24;
    case ShareExpiration::SevenDays:
        return 168;
    case ShareExpiration::ThirtyDays:
        return 720;
    case ShareExpiration::Never:
        break;
    }
    return 876000;
}

} // namespace ShareExpirations
