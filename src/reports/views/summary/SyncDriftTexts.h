#pragma once

#include <QString>

#include <optional>

/// The rule and the texts of the server-total check: when the period's local total disagrees
/// with the backend's, and what the drift banner and the pending-sync row say.
namespace SyncDriftTexts {

/// "59m" below an hour, else "1h 00m": whole seconds by rounding half away from zero, leftover
/// seconds dropped.
QString driftDurationText(double seconds);

/// Whether the banner shows: only once a current result has settled, and when the totals differ
/// by more than 60 s (300 s while a timer runs) either way.
bool showsBanner(
    bool canShow, bool isFetching, std::optional<double> serverTotal, double localTotal, bool timerRunning);

/// "Reports total disagrees with server by 1m".
QString bannerTitle(double localTotal, double serverTotal);
/// The totals side by side, or with entries waiting, how many have not gone up yet.
QString bannerDetail(double localTotal, double serverTotal, qsizetype pendingCount);

/// "1 entry pending sync", "2 entries pending sync".
QString pendingTitle(qsizetype pendingCount);
/// The first pending entry's upload error, or the sentence that local time has not gone up yet.
QString pendingDetail(const std::optional<QString> &firstError);

} // namespace SyncDriftTexts
