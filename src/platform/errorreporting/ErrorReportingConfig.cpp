#include "platform/errorreporting/ErrorReportingConfig.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

ErrorReportingConfig ErrorReportingConfig::fromEnvironment()
{
    ErrorReportingConfig config;
    config.key = qEnvironmentVariable("VELTO_ERROR_REPORTING_KEY").trimmed();
    const QString endpoint = qEnvironmentVariable("VELTO_ERROR_REPORTING_ENDPOINT").trimmed();
    if (!endpoint.isEmpty())
        config.endpoint = QUrl(endpoint, QUrl::StrictMode);
    return config;
}

bool ErrorReportingConfig::isUsableKey(const QString &key)
{
    return !key.isEmpty() && !key.contains(u"$("_s) && !key.contains(u"${"_s);
}

bool ErrorReportingConfig::isAcceptableEndpoint(const QUrl &endpoint)
{
    if (!endpoint.isValid() || endpoint.host().isEmpty())
        return false;
    if (endpoint.scheme() == u"https"_s)
        return true;
    if (endpoint.scheme() != u"http"_s)
        return false;
    const QString host = endpoint.host();
    return host == u"localhost"_s || QHostAddress(host).isLoopback();
}

QString ErrorReportingConfig::releaseName(const QString &shortVersion, const QString &buildVersion)
{
    const QString version = shortVersion.isEmpty() ? u"0"_s : shortVersion;
    const QString build = buildVersion.isEmpty() ? u"0"_s : buildVersion;
    return u"com.fernlake.Velto@"_s + version + u'+' + build;
}
