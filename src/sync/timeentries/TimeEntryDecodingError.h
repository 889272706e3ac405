#pragma once

#include <QString>

struct RemoteRowRules;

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

    /// How time-entry rows and answers are read: decimals may also be texts, timestamps are
    /// ISO 8601 with any number of fraction digits and any zone offset, faults throw this error.
    static const RemoteRowRules &rowRules();

private:
    QString m_message;
    QByteArray m_what;
};
