#pragma once

#include <QString>

class TimeEntry;

/// What a ledger row shows of its entry, worked out without drawing. A row never reads a rounding
/// setting: a stopped entry shows its stored, already rounded duration.
namespace LedgerEntryRowText {

/// The grey of an entry without a task.
inline constexpr QStringView untaskedColorHex = u"#8E8E93";

/// "H:MM" for a stopped entry, "H:MM:SS" for a running one; negative seconds read as 0, hours run past 24.
QString durationText(double seconds, bool running);
/// Client and project names, trimmed, joined with " - "; empty when neither has a name.
QString clientProjectLine(const TimeEntry &entry);
/// "invoiced" or "paid" for a stopped entry in that state; empty otherwise.
QString billingMark(const TimeEntry &entry);
QString taskName(const TimeEntry &entry);
QString colorHex(const TimeEntry &entry);

} // namespace LedgerEntryRowText
