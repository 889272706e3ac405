#include "activity/ActivityWorkType.h"

using namespace Qt::StringLiterals;

namespace {

struct WorkTypeNames {
    QStringView raw;
    QStringView title;
};

// In case order, so a case indexes its own names.
constexpr std::array<WorkTypeNames, 10> names {{
    {u"development", u"Development"},
    {u"design", u"Design"},
    {u"meetings", u"Meetings"},
    {u"communication", u"Communication"},
    {u"productivity", u"Productivity"},
    {u"research", u"Research"},
    {u"admin", u"Admin"},
    {u"writing", u"Writing"},
    {u"review", u"Review"},
    {u"other", u"Other"},
}};

} // namespace

QString rawValue(ActivityWorkType type)
{
    return names[size_t(type)].raw.toString();
}

std::optional<ActivityWorkType> activityWorkTypeFromRaw(QStringView raw)
{
    for (ActivityWorkType type : allActivityWorkTypes) {
        if (raw == names[size_t(type)].raw)
            return type;
    }
    return std::nullopt;
}

QString title(ActivityWorkType type)
{
    return names[size_t(type)].title.toString();
}
