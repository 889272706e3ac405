#include "estimates/builder/EstimateLineDraft.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace EstimateTemplates {

QString title(EstimateBuilderTemplate t)
{
    switch (t) {
    case EstimateBuilderTemplate::WebDevelopment:
        return u"Web Development"_s;
    case EstimateBuilderTemplate::DesignProject:
        return u"Design Project"_s;
    case EstimateBuilderTemplate::Consulting:
        return u"Consulting"_s;
    case EstimateBuilderTemplate::Custom:
        return u"Custom (blank)"_s;
    }
    return {};
}

QString rawValue(EstimateBuilderTemplate t)
{
    switch (t) {
    case EstimateBuilderTemplate::WebDevelopment:
        return u"webDevelopment"_s;
    case EstimateBuilderTemplate::DesignProject:
        return u"designProject"_s;
    case EstimateBuilderTemplate::Consulting:
        return u"consulting"_s;
    case EstimateBuilderTemplate::Custom:
        return u"custom"_s;
    }
    return {};
}

std::vector<EstimateTemplateRow> rows(EstimateBuilderTemplate t)
{
    using C = EstimateCategory;
    switch (t) {
    case EstimateBuilderTemplate::WebDevelopment:
        return {{u"Discovery & Planning"_s, 8, 120, C::Research}, {u"Design"_s, 16, 110, C::Design},
            {u"Frontend Development"_s, 40, 100, C::Development},
            {u"Backend Development"_s, 32, 120, C::Development}, {u"QA & Testing"_s, 8, 90, C::Qa},
            {u"Project Management"_s, 12, 100, C::ProjectManagement}};
    case EstimateBuilderTemplate::DesignProject:
        return {{u"Discovery & Creative Brief"_s, 6, 120, C::Research},
            {u"Moodboards & Direction"_s, 8, 110, C::Design}, {u"Visual Design"_s, 28, 110, C::Design},
            {u"Revision Rounds"_s, 8, 100, C::Design}, {u"Handoff & QA"_s, 4, 90, C::Qa},
            {u"Project Management"_s, 6, 100, C::ProjectManagement}};
    case EstimateBuilderTemplate::Consulting:
        return {{u"Discovery"_s, 4, 150, C::Research}, {u"Audit & Analysis"_s, 12, 150, C::Research},
            {u"Strategy Sessions"_s, 8, 175, C::ProjectManagement}, {u"Recommendations"_s, 10, 150, C::Other},
            {u"Client Review"_s, 4, 125, C::ProjectManagement}};
    case EstimateBuilderTemplate::Custom:
        return {};
    }
    return {};
}

QString contingencyText(EstimateBuilderTemplate t)
{
    return t == EstimateBuilderTemplate::Consulting ? u"10"_s : u"15"_s;
}

QString numberText(double value)
{
    if (value - std::trunc(value) != 0)
        return QString::asprintf("%.1f", value);
    return QString::number(qint64(value));
}

} // namespace EstimateTemplates
