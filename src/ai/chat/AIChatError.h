#pragma once

#include <QString>

#include <exception>

/// The chat service's errors, each with the text a person reads.
class AIChatError : public std::exception {
public:
    enum class Kind {
        NetworkError,
        ServerError,
        InvalidRequest,
        StreamingFailed,
        NotAuthenticated,
        Offline,
        NoWorkspace
    };

    explicit AIChatError(Kind kind, QString message = {})
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    QString description() const;
    const char *what() const noexcept override { return "AIChatError"; }

private:
    Kind m_kind;
    QString m_message;
};
