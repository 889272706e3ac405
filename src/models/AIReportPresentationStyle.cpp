#include "models/AIReportPresentationStyle.h"

using namespace Qt::StringLiterals;

QString rawValue(AIReportPresentationStyle style)
{
    switch (style) {
    case AIReportPresentationStyle::Balanced:
        return u"balanced"_s;
    case AIReportPresentationStyle::ClientFocused:
        return u"clientFocused"_s;
    case AIReportPresentationStyle::ProjectFocused:
        return u"projectFocused"_s;
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<AIReportPresentationStyle> aiReportPresentationStyleFromRaw(QStringView raw)
{
    for (AIReportPresentationStyle style : allAIReportPresentationStyles) {
        if (raw == rawValue(style))
            return style;
    }
    return std::nullopt;
}
