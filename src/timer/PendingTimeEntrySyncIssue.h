#pragma once

#include <QHashFunctions>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>

class TimeEntry;

/// One entry still waiting for upload, as the sync panel lists it. Identified by the entry's id.
struct PendingTimeEntrySyncIssue {
    QUuid id;
    QString title;
    QString timeRange;
    std::optional<QString> error;
    int attempts = 0;

    bool operator==(const PendingTimeEntrySyncIssue &) const = default;

    /// "Started " and the start while the entry runs; else the start (abbreviated date, short time), a
    /// blank, an en dash, a blank and the effective end's time without a date.
    static QString syncIssueTimeRange(const TimeEntry &entry, const QLocale &locale = QLocale());
};

inline size_t qHash(const PendingTimeEntrySyncIssue &issue, size_t seed = 0) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, issue.id);
    seed = combine(seed, issue.title);
    seed = combine(seed, issue.timeRange);
    seed = combine(seed, issue.error.has_value() ? 1 : 0);
    if (issue.error)
        seed = combine(seed, *issue.error);
    return combine(seed, issue.attempts);
}
