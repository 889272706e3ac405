#pragma once

#include <QString>

#include <exception>
#include <optional>

/// The failure beneath a sync error, as two texts: everything known (for log lines) and the
/// message a person reads.
struct UnderlyingError {
    QString description;
    QString localizedDescription;
    /// No answer came (refused, reset, timed out): the backend could not be reached.
    bool unreachable = false;

    /// From a backend client error, a decoding error, or any other exception.
    static UnderlyingError from(std::exception_ptr error);
};

/// The error of every time-entry sync operation.
class TimeEntrySyncError : public std::exception {
public:
    enum class Kind {
        PushFailed,
        DeleteFailed,
        RealtimeFailed,
        NotAuthenticated,
        MissingUserId,
        /// The row changed on the server after it was read for the upload: merge it, then upload again.
        ChangedOnServer,
    };

    static TimeEntrySyncError pushFailed(UnderlyingError error);
    static TimeEntrySyncError deleteFailed(UnderlyingError error);
    static TimeEntrySyncError realtimeFailed(UnderlyingError error);
    static TimeEntrySyncError notAuthenticated();
    static TimeEntrySyncError missingUserId();
    static TimeEntrySyncError changedOnServer();

    Kind kind() const { return m_kind; }
    /// Present for the three failures that wrap another error.
    const std::optional<UnderlyingError> &underlying() const { return m_underlying; }
    /// The user-facing text.
    QString message() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    TimeEntrySyncError(Kind kind, std::optional<UnderlyingError> underlying);

    Kind m_kind;
    std::optional<UnderlyingError> m_underlying;
    QByteArray m_what;
};
