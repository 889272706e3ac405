#pragma once

#include "entryrows/TimelineSession.h"
#include "models/ActivityWorkType.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelRef.h"

#include <QHash>

#include <optional>
#include <vector>

class ModelContext;

/// The captured activity of one time entry: its sessions in time order, one group per application
/// and the leading kind of work. Pure computation over loaded objects; `now` closes open spans.
struct ActivityTimelineSummary {
    struct AppGroup {
        /// The representative session's bundle identifier, as stored.
        QString id;
        QString appName;
        /// Seconds attributed to the application after scaling.
        double duration = 0;
        /// Share of the summary's displayed total, 0 to 1.
        double percentage = 0;
        std::optional<QString> representativeTitle;
        ActivityWorkType workType = ActivityWorkType::Other;
    };

    ModelRef<TimeEntry> entry;
    QUuid entryId;
    std::vector<TimelineSession> sessions;
    std::vector<AppGroup> appGroups;
    ActivityWorkType dominantWorkType = ActivityWorkType::Other;

    /// One summary per live entry that has one, keyed by the entry's id. Entries no longer in
    /// `context` drop out before they are read.
    static QHash<QUuid, ActivityTimelineSummary> summariesByEntryID(const std::vector<TimeEntry *> &entries,
        const std::vector<TimelineSession> &sessions, const ModelContext &context, const QDateTime &now);
    /// The same over handles, as views keep them.
    static QHash<QUuid, ActivityTimelineSummary> summariesByEntryID(
        const std::vector<ModelRef<TimeEntry>> &entries, const std::vector<TimelineSession> &sessions,
        const ModelContext &context, const QDateTime &now);
    /// None when no session counts for the entry.
    static std::optional<ActivityTimelineSummary> build(
        const TimeEntry &entry, const std::vector<TimelineSession> &candidates, const QDateTime &now);

    static bool sessionBelongsToEntry(
        const TimelineSession &session, const TimeEntry &entry, const QDateTime &now);
    /// Seconds both spans share, never negative.
    static double overlapSeconds(
        const TimeEntry &entry, const TimelineSession &session, const QDateTime &now);
    /// The session captured this program itself.
    static bool isOwnAppSession(const TimelineSession &session);
    /// The trimmed, lower-cased bundle identifier, else the app name treated the same way.
    static QString groupKey(const TimelineSession &session);
    static AppGroup makeAppGroup(const std::vector<TimelineSession> &groupSessions, const TimeEntry &entry,
        double scale, double displayedTotal, const QDateTime &now);
    static ActivityWorkType leadingWorkType(
        const std::vector<TimelineSession> &sessions, const TimeEntry &entry, const QDateTime &now);
    /// The first three application names, joined with ", ".
    static QString topAppsText(const std::vector<AppGroup> &groups);
    /// "45m", "1h 5m"; anything under two minutes reads "1m".
    static QString durationText(double seconds);
};
