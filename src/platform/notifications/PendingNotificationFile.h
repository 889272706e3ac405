#pragma once

#include "platform/notifications/UserNotificationRequest.h"

#include <QList>
#include <QString>

#include <optional>

/// The pending notifications kept in a small JSON file, so they outlive the process.
class PendingNotificationFile {
public:
    explicit PendingNotificationFile(QString path);

    /// "pending-notifications.json" in the app's data folder.
    static QString defaultPath();

    QString path() const { return m_path; }
    /// What the file holds; nothing for a missing file, and entries that cannot be read are
    /// left out (and logged).
    QList<PendingUserNotification> load() const;
    /// Replaces the file's content in one step. Answers the failure, if any.
    std::optional<QString> save(const QList<PendingUserNotification> &pending) const;

private:
    QString m_path;
};
