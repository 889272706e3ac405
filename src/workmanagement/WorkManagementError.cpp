#include "workmanagement/WorkManagementError.h"

#include <utility>

WorkManagementError::WorkManagementError(QString domain, int code, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_domain(std::move(domain))
    , m_code(code)
{
}

WorkManagementError WorkManagementError::notAvailable()
{
    return {QStringLiteral("WorkManagement"), 0,
        QStringLiteral("Importing from Asana and Linear isn't available in this version of Velto.")};
}

WorkManagementError WorkManagementError::noLocalProject()
{
    return {QStringLiteral("WorkManagementImport"), 1,
        QStringLiteral("Imported task could not be attached to a local Velto project.")};
}
