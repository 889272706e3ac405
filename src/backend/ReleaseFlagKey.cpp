#include "backend/ReleaseFlagKey.h"

using namespace Qt::StringLiterals;

namespace ReleaseFlagKeys {

QString rawValue(ReleaseFlagKey key)
{
    switch (key) {
    case ReleaseFlagKey::AsanaIntegration:
        return u"asana_integration"_s;
    case ReleaseFlagKey::LinearIntegration:
        return u"linear_integration"_s;
    case ReleaseFlagKey::ExternalTaskPicker:
        return u"external_task_picker"_s;
    case ReleaseFlagKey::ExternalProjectLinking:
        return u"external_project_linking"_s;
    case ReleaseFlagKey::BulkDayEditor:
        return u"bulk_day_editor"_s;
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<ReleaseFlagKey> fromRawValue(QStringView text)
{
    for (ReleaseFlagKey key : allCases) {
        if (rawValue(key) == text)
            return key;
    }
    return std::nullopt;
}

} // namespace ReleaseFlagKeys
