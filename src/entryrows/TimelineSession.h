#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <optional>

/// A captured session as the ledger's timeline reads it: a copy of a stored ActivitySession, so
/// summaries outlive the store's changes.
struct TimelineSession {
    QUuid id = QUuid::createUuid();
    QDateTime startedAt;
    /// Absent while the session is open.
    std::optional<QDateTime> endedAt;
    QString appName;
    /// The desktop id of the application.
    QString bundleIdentifier;
    std::optional<QString> windowTitle;
    /// Raw text of an ActivityWorkType; other texts count as `other` where they are read.
    QString workTypeRaw;
    /// The time entry the session was captured for, by id: the entry may be gone from the store.
    std::optional<QUuid> timeEntryId;

    /// Seconds from the start to the end (or `now` while open), never below 0.
    double duration(const QDateTime &now) const
    {
        return std::max(0.0, double(startedAt.msecsTo(endedAt.value_or(now))) / 1000.0);
    }
};
