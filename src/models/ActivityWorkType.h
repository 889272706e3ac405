#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// The kind of work a captured application session counts as. Stored on a session as its raw text.
enum class ActivityWorkType {
    Development,
    Design,
    Meetings,
    Communication,
    Productivity,
    Research,
    Admin,
    Writing,
    Review,
    Other,
};

/// Every case, in declaration order.
inline constexpr std::array<ActivityWorkType, 10> allActivityWorkTypes {ActivityWorkType::Development,
    ActivityWorkType::Design, ActivityWorkType::Meetings, ActivityWorkType::Communication,
    ActivityWorkType::Productivity, ActivityWorkType::Research, ActivityWorkType::Admin,
    ActivityWorkType::Writing, ActivityWorkType::Review, ActivityWorkType::Other};

/// The lower-case case name: "development", "design", ...
QString rawValue(ActivityWorkType type);
/// Exact, case-sensitive: any other text gives nothing.
std::optional<ActivityWorkType> activityWorkTypeFromRaw(QStringView raw);
/// "Development", "Design", ...
QString title(ActivityWorkType type);
/// "#3B82F6", "#A855F7", ...: a number sign and six upper-case hexadecimal digits.
QString colorHex(ActivityWorkType type);
/// The work type a stored raw text reads as: `other` for any text that is not a raw value.
inline ActivityWorkType activityWorkTypeOrOther(QStringView raw)
{
    return activityWorkTypeFromRaw(raw).value_or(ActivityWorkType::Other);
}
