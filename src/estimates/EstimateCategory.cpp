#include "estimates/EstimateCategory.h"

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
