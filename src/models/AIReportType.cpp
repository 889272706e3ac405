#include "models/AIReportType.h"

using namespace Qt::StringLiterals;

QString rawValue(AIReportType type)
{
    switch (type) {
    case AIReportType::Workspace:
        return u"workspace"_s;
    case AIReportType::User:
        return u"user"_s;
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<AIReportType> aiReportTypeFromRaw(QStringView raw)
{
    for (AIReportType type : allAIReportTypes) {
        if (raw == rawValue(type))
            return type;
    }
    return std::nullopt;
}
