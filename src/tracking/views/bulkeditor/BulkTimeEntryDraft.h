#pragma once

#include "models/BillingStatus.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

class TimeEntry;

/// One editable row of the day editor; nothing reaches the store until the day is saved.
struct BulkTimeEntryDraft {
    QUuid id = QUuid::createUuid(); ///< the row's identity in the grid, never stored
    std::optional<QUuid> entryId; ///< absent for a row made in the editor
    std::optional<QUuid> taskId; ///< the task's local id
    QDateTime start;
    QDateTime end; ///< for a running row, the moment the day was loaded
    QString note;
    BillingStatus billingStatus = BillingStatus::Unbilled;
    bool isDeleted = false;
    bool isRunning = false;

    /// The row of a stored entry: a stopped one ends at its effective end, a running one at `now`.
    static BulkTimeEntryDraft fromEntry(const TimeEntry &entry, const QDateTime &now);
    /// Duplicate's copy: a new stopped row of at least a minute, billed statuses reset to unbilled.
    BulkTimeEntryDraft duplicated() const;
};

/// The comparable state of a row: what decides whether the person changed it.
struct BulkTimeEntryRowSnapshot {
    std::optional<QUuid> entryId;
    std::optional<QUuid> taskId;
    QDateTime start;
    QDateTime end; ///< a running row's start, so its moving end never counts as a change
    QString note;
    BillingStatus billingStatus = BillingStatus::Unbilled;
    bool isDeleted = false;
    bool isRunning = false;

    explicit BulkTimeEntryRowSnapshot(const BulkTimeEntryDraft &draft);
    bool operator==(const BulkTimeEntryRowSnapshot &) const = default;
};
