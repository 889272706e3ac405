#include "reports/views/summary/ReportPeriod.h"

using namespace Qt::StringLiterals;

namespace ReportPeriods {

QString rawValue(ReportPeriod period)
{
    switch (period) {
    case ReportPeriod::Day:
        return u"Day"_s;
    case ReportPeriod::Week:
        return u"Week"_s;
    case ReportPeriod::Month:
        return u"Month"_s;
    case ReportPeriod::Year:
        return u"Year"_s;
    case ReportPeriod::Custom:
        return u"Custom"_s;
    }
    return {};
}

std::optional<ReportPeriod> fromRaw(QStringView raw)
{
    for (const ReportPeriod period : allCases) {
        if (raw == rawValue(period))
            return period;
    }
    return std::nullopt;
}

QString jumpTitle(ReportPeriod period)
{
    switch (period) {
    case ReportPeriod::Day:
        return u"Today"_s;
    case ReportPeriod::Week:
        return u"This Week"_s;
    case ReportPeriod::Month:
        return u"This Month"_s;
    case ReportPeriod::Year:
        return u"This Year"_s;
    case ReportPeriod::Custom:
        return u"Current Range"_s;
    }
    return {};
}

} // namespace ReportPeriods
