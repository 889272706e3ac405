#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

/// A failure of the work-management service or of an import, with the text screens show.
class WorkManagementError : public std::runtime_error {
public:
    /// The codes of the service's own errors (domain serviceDomain).
    enum ServiceCode { Server = 0, NotAuthenticated = 1, InvalidResponse = 2, InvalidAuthorizeURL = 3 };
    static inline const QString serviceDomain = QStringLiteral("WorkManagementServiceError");

    WorkManagementError(QString domain, int code, const QString &message);

    /// The function answered with an error status; the message is its own.
    static WorkManagementError server(const QString &message);
    static WorkManagementError notAuthenticated();
    static WorkManagementError invalidResponse();
    static WorkManagementError invalidAuthorizeURL();
    /// A service that reaches no backend (tests' stand-ins) fails imports with this.
    static WorkManagementError notAvailable();
    /// An imported task whose project has no local counterpart.
    static WorkManagementError noLocalProject();

    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    bool is(ServiceCode serviceCode) const { return m_domain == serviceDomain && m_code == serviceCode; }
    QString message() const { return QString::fromUtf8(what()); }

    /// The text an operation shows for any failure: its own description when it has one, else a
    /// general sentence.
    static QString messageFor(const std::exception &error);

private:
    QString m_domain;
    int m_code;
};
