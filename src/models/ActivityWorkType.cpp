#include "models/ActivityWorkType.h"

using namespace Qt::StringLiterals;

namespace {

struct WorkTypeNames {
    QStringView raw;
    QStringView title;
    QStringView color;
};

// In case order, so a case indexes its own names.
constexpr std::array<WorkTypeNames, 10> activityWorkTypeNames {{
    {u"development", u"Development", u"#3B82F6"},
    {u"design", u"Design", u"#A855F7"},
    {u"meetings", u"Meetings", u"#F97316"},
    {u"communication", u"Communication", u"#22C55E"},
    {u"productivity", u"Productivity", u"#14B8A6"},
    {u"research", u"Research", u"#6366F1"},
    {u"admin", u"Admin", u"#64748B"},
    {u"writing", u"Writing", u"#EC4899"},
    {u"review", u"Review", u"#EAB308"},
    {u"other", u"Other", u"#8E8E93"},
}};

} // namespace

QString rawValue(ActivityWorkType type)
{
    return activityWorkTypeNames[size_t(type)].raw.toString();
}

std::optional<ActivityWorkType> activityWorkTypeFromRaw(QStringView raw)
{
    for (ActivityWorkType type : allActivityWorkTypes) {
        if (raw == activityWorkTypeNames[size_t(type)].raw)
            return type;
    }
    return std::nullopt;
}

QString title(ActivityWorkType type)
{
    return activityWorkTypeNames[size_t(type)].title.toString();
}

QString colorHex(ActivityWorkType type)
{
    return activityWorkTypeNames[size_t(type)].color.toString();
}
