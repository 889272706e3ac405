#pragma once

#include <QString>

#include <exception>

/// A backend answer that does not have the shape a remote record needs: a missing key, a value
/// of the wrong JSON type, a bad id or date.
class TimeEntryDecodingError : public std::exception {
public:
    explicit TimeEntryDecodingError(QString message);

    /// What is wrong, e.g. "Invalid ISO8601 date: 2026-03-02 09:00".
    const QString &message() const { return m_message; }
    /// The message with the kind of error, for log lines.
    QString description() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};
