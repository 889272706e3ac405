#pragma once

#include <QString>
#include <QUrl>

/// Where and under which key error reports go; reporting stays off without a usable key.
struct ErrorReportingConfig {
    QString key;
    /// Events are sent here only when set; otherwise they stay in the local event log.
    QUrl endpoint;
    QString eventLogPath;
    QString shortVersion;
    QString buildVersion;

    /// Reads "VELTO_ERROR_REPORTING_KEY" and "VELTO_ERROR_REPORTING_ENDPOINT" from the process environment.
    static ErrorReportingConfig fromEnvironment();

    /// A key left as an unexpanded build variable counts as missing.
    static bool isUsableKey(const QString &key);
    /// The key travels with every event, so only TLS or this machine qualify.
    static bool isAcceptableEndpoint(const QUrl &endpoint);
    static QString releaseName(const QString &shortVersion, const QString &buildVersion);
};
