#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// The failures of the preferences sync, each with the text people see.
class UserPreferencesSyncError : public std::exception {
public:
    enum class Kind { FetchFailed, WriteFailed, NotAuthenticated };

    static UserPreferencesSyncError fetchFailed(std::exception_ptr underlying);
    static UserPreferencesSyncError writeFailed(std::exception_ptr underlying);
    static UserPreferencesSyncError notAuthenticated();

    Kind kind() const { return m_kind; }
    /// "Failed to fetch user preferences from Supabase: " + the underlying description, …
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    UserPreferencesSyncError(Kind kind, const QString &underlying);

    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};
