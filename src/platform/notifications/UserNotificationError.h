#pragma once

#include <QString>

/// Why the notification centre could not do what was asked.
class UserNotificationError {
public:
    enum class Kind {
        invalidInterval,
        pendingNotSaved,
        serviceUnavailable,
        notShown,
    };

    explicit UserNotificationError(Kind kind, QString detail = {});

    Kind kind() const { return m_kind; }
    QString detail() const { return m_detail; }
    /// The text for people.
    QString message() const;

private:
    Kind m_kind;
    QString m_detail;
};
