#include "workmanagement/WorkManagementProvider.h"

QString workManagementProviderRawValue(WorkManagementProvider provider)
{
    switch (provider) {
    case WorkManagementProvider::Asana:
        return QStringLiteral("asana");
    case WorkManagementProvider::Linear:
        return QStringLiteral("linear");
    }
    return {};
}

std::optional<WorkManagementProvider> workManagementProviderFromRawValue(const QString &raw)
{
    for (const WorkManagementProvider provider : allWorkManagementProviders) {
        if (workManagementProviderRawValue(provider) == raw)
            return provider;
    }
    return std::nullopt;
}

QString workManagementProviderDisplayName(WorkManagementProvider provider)
{
    return provider == WorkManagementProvider::Asana ? QStringLiteral("Asana") : QStringLiteral("Linear");
}
