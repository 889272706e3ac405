#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// Why a web sign-in ended without a callback.
class WebAuthenticationError : public std::exception {
public:
    enum class Kind { Cancelled, TimedOut, BrowserUnavailable, NoCallback, AlreadyRunning };

    WebAuthenticationError(Kind kind, QString detail = {});

    Kind kind() const { return m_kind; }
    QString message() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_detail;
    QByteArray m_what;
};
