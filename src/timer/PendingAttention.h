#pragma once

#include <vector>

class TimeEntry;
class TimerEngine;

namespace PendingAttention {

/// The pending entries a person is told about: all of `TimerEngine::pendingSyncEntries` but an
/// entry still waiting out the short-entry window before its first upload, unless an upload of it
/// already failed. Waiting is what every new timer does for its first seconds, not a problem.
std::vector<TimeEntry *> entries(TimerEngine &engine);

} // namespace PendingAttention
