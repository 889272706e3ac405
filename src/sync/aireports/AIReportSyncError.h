#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// The failures of the AI report sync; the message is the kind's text followed by the
/// underlying error's own description.
class AIReportSyncError : public std::exception {
public:
    enum class Kind {
        FetchFailed,
        PushFailed,
        DeleteFailed,
        NotAuthenticated,
    };

    static AIReportSyncError fetchFailed(std::exception_ptr underlying);
    static AIReportSyncError pushFailed(std::exception_ptr underlying);
    static AIReportSyncError deleteFailed(std::exception_ptr underlying);
    static AIReportSyncError notAuthenticated();

    Kind kind() const { return m_kind; }
    /// The text screens show: "Failed to push AI report: " + the underlying description, …
    const QString &message() const { return m_message; }
    /// The underlying error's own text (empty for notAuthenticated).
    const QString &underlying() const { return m_underlying; }
    std::exception_ptr underlyingError() const { return m_error; }

    /// A failure's own text for people: the backend's message, the store's, or what() of others.
    static QString describe(std::exception_ptr error);

    const char *what() const noexcept override { return m_what.constData(); }

private:
    AIReportSyncError(Kind kind, std::exception_ptr underlying);

    Kind m_kind;
    std::exception_ptr m_error;
    QString m_underlying;
    QString m_message;
    QByteArray m_what;
};
