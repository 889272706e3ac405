#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

/// A backend call of the session that did not finish within its time limit.
class AuthOperationTimeoutError : public std::exception {
public:
    explicit AuthOperationTimeoutError(QString context);
    QString context() const { return m_context; }
    /// "Authentication timed out during <context>."
    QString message() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_context;
    QByteArray m_what;
};

/// Why deleting the account failed.
class AccountDeletionError : public std::exception {
public:
    enum class Kind { RequestFailed, NotAuthenticated };

    static AccountDeletionError requestFailed(QString message);
    static AccountDeletionError notAuthenticated();

    Kind kind() const { return m_kind; }
    QString message() const;
    const char *what() const noexcept override { return m_what.constData(); }
    bool operator==(const AccountDeletionError &other) const;

private:
    AccountDeletionError(Kind kind, QString message);

    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};

/// Why an avatar or logo could not be changed before anything was sent.
class ProfileImageError : public std::exception {
public:
    enum class Kind { NotSignedIn, NoWorkspace, Unreadable, UnsupportedFormat, TooLarge };

    ProfileImageError(Kind kind, QString message);
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};

namespace AuthErrors {

/// The user-facing description of any error the session meets: the backend client's message,
/// our own errors' messages, else what().
QString description(const std::exception_ptr &error);
/// The whole description for the logs (the backend client's one-line description).
QString fullDescription(const std::exception_ptr &error);

/// The backend could not be reached: no answer, a time-out, or a gateway whose service is down.
/// Says nothing about whether the session is valid.
bool isUnreachable(const std::exception_ptr &error);

/// The text of the error state after a failed sign-in.
QString signInErrorMessage(const QString &description);
/// The failure text of a delete-account reply body: its JSON "error", else the body text,
/// each trimmed; none when both are empty or the body is not UTF-8.
std::optional<QString> accountDeletionErrorMessage(const QByteArray &body);

} // namespace AuthErrors
