#include "workmanagement/WorkManagementError.h"

#include <utility>

using namespace Qt::StringLiterals;

WorkManagementError::WorkManagementError(QString domain, int code, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_domain(std::move(domain))
    , m_code(code)
{
}

WorkManagementError WorkManagementError::server(const QString &message)
{
    return {serviceDomain, Server, message};
}

WorkManagementError WorkManagementError::notAuthenticated()
{
    return {serviceDomain, NotAuthenticated, u"Sign in again to manage work-management connections."_s};
}

WorkManagementError WorkManagementError::invalidResponse()
{
    return {serviceDomain, InvalidResponse, u"The integration service returned an invalid response."_s};
}

WorkManagementError WorkManagementError::invalidAuthorizeURL()
{
    return {serviceDomain, InvalidAuthorizeURL,
        u"The integration service returned an invalid authorization URL."_s};
}

WorkManagementError WorkManagementError::notAvailable()
{
    return {u"WorkManagement"_s, 0, u"Importing from Asana and Linear isn't available here."_s};
}

WorkManagementError WorkManagementError::noLocalProject()
{
    return {u"WorkManagementImport"_s, 1, u"Imported task could not be attached to a local Velto project."_s};
}

QString WorkManagementError::messageFor(const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what());
    return text.trimmed().isEmpty() ? u"The operation couldn’t be completed."_s : text;
}
