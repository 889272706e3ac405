#include "models/EstimateCategory.h"

using namespace Qt::StringLiterals;

QString storedText(EstimateCategory category)
{
    switch (category) {
    case EstimateCategory::Development:
        return u"Development"_s;
    case EstimateCategory::Design:
        return u"Design"_s;
    case EstimateCategory::Qa:
        return u"QA"_s;
    case EstimateCategory::ProjectManagement:
        return u"Project Management"_s;
    case EstimateCategory::Research:
        return u"Research"_s;
    case EstimateCategory::Other:
        return u"Other"_s;
    }
    return {};
}

std::optional<EstimateCategory> estimateCategoryFromText(QStringView text)
{
    for (EstimateCategory category : allEstimateCategories) {
        if (storedText(category) == text)
            return category;
    }
    return std::nullopt;
}

QString estimateColorHex(EstimateCategory category)
{
    switch (category) {
    case EstimateCategory::Development:
        return u"#007AFF"_s;
    case EstimateCategory::Design:
        return u"#AF52DE"_s;
    case EstimateCategory::Qa:
        return u"#34C759"_s;
    case EstimateCategory::ProjectManagement:
        return u"#FF9500"_s;
    case EstimateCategory::Research:
        return u"#5AC8FA"_s;
    case EstimateCategory::Other:
        return u"#8E8E93"_s;
    }
    return {};
}

ActivityWorkType estimateWorkType(EstimateCategory category)
{
    switch (category) {
    case EstimateCategory::Development:
        return ActivityWorkType::Development;
    case EstimateCategory::Design:
        return ActivityWorkType::Design;
    case EstimateCategory::Qa:
        return ActivityWorkType::Review;
    case EstimateCategory::ProjectManagement:
        return ActivityWorkType::Admin;
    case EstimateCategory::Research:
        return ActivityWorkType::Research;
    case EstimateCategory::Other:
        return ActivityWorkType::Other;
    }
    return ActivityWorkType::Other;
}

EstimateCategory estimateCategory(ActivityWorkType type)
{
    switch (type) {
    case ActivityWorkType::Development:
        return EstimateCategory::Development;
    case ActivityWorkType::Design:
        return EstimateCategory::Design;
    case ActivityWorkType::Meetings:
    case ActivityWorkType::Communication:
    case ActivityWorkType::Productivity:
    case ActivityWorkType::Admin:
    case ActivityWorkType::Writing:
        return EstimateCategory::ProjectManagement;
    case ActivityWorkType::Research:
        return EstimateCategory::Research;
    case ActivityWorkType::Review:
        return EstimateCategory::Qa;
    case ActivityWorkType::Other:
        return EstimateCategory::Other;
    }
    return EstimateCategory::Other;
}

int estimateCategoryIndex(EstimateCategory category)
{
    return int(category);
}
