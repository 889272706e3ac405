#pragma once

#include <QDateTime>
#include <QJsonObject>

#include <optional>

class TimeEntry;
struct RemoteTimeEntryRow;

/// An end moved on an entry the server already held finished is a correction of that end, not a
/// stop: `field_changed_at` dates it under a key of its own besides "ended_at". The end alone does
/// not tell a device whose stop never heard back whether another device corrected that stop after
/// seeing it (the later change stands) or stopped its running copy too (the earlier stop holds).
namespace EndCorrection {

/// `fieldTimes`, an upload's `field_changed_at` on the server's clock, with the end's time also
/// dated as a correction where the entry moved an end its base holds after the server agreed on it.
void date(QJsonObject &fieldTimes, const TimeEntry &entry);

/// When the row's end was set as a correction: the latest dated change of its end was one.
std::optional<QDateTime> of(const RemoteTimeEntryRow &row);

} // namespace EndCorrection
