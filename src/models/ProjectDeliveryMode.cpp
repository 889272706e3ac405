#include "models/ProjectDeliveryMode.h"

using namespace Qt::StringLiterals;

QString rawValue(ProjectDeliveryMode mode)
{
    switch (mode) {
    case ProjectDeliveryMode::Ongoing:
        return u"ongoing"_s;
    case ProjectDeliveryMode::FixedScope:
        return u"fixed_scope"_s;
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<ProjectDeliveryMode> projectDeliveryModeFromRaw(QStringView raw)
{
    for (ProjectDeliveryMode mode : allProjectDeliveryModes) {
        if (raw == rawValue(mode))
            return mode;
    }
    return std::nullopt;
}
