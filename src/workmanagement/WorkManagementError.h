#pragma once

#include <QString>

#include <stdexcept>

/// A failure of the work-management service or of an import, with the text screens show.
class WorkManagementError : public std::runtime_error {
public:
    WorkManagementError(QString domain, int code, const QString &message);

    /// Until the integrations are built, every import fails with this.
    static WorkManagementError notAvailable();
    /// An imported task whose project has no local counterpart.
    static WorkManagementError noLocalProject();

    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_domain;
    int m_code;
};
