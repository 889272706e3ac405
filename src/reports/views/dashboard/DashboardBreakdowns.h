#pragma once

#include "entryrows/TimelineSession.h"
#include "reports/views/dashboard/DashboardWindows.h"

#include <QUuid>

#include <optional>
#include <vector>

class ActivitySession;
class TimeEntry;

/// One bar of "This Week by Project".
struct ProjectChartPoint {
    QUuid id;
    QString projectName;
    QString clientName;
    QString colorHex;
    double hours = 0;
};

/// One category of "This Week by Category".
struct CategoryBreakdownItem {
    /// The category's id in upper-case text, or the work type's raw value.
    QString id;
    QString name;
    QString colorHex;
    double seconds = 0;
};

/// A session of this week that may be attributed, with what the breakdown reads of it.
struct DashboardWeekSession {
    TimelineSession timeline;
    bool ownApp = false;
    QString key;
    QString name;
    QString colorHex;
    qint64 startMsecs = 0;
    /// Its end, or now while it is open.
    qint64 endMsecs = 0;
};

namespace DashboardBreakdowns {

/// The key of the entries whose task has no project.
QUuid noProjectID();

/// Hours per project of the week's entries, most first; entries without a task are in no bar, all
/// project-less tasks share one bar named after the earliest of them.
std::vector<ProjectChartPoint> projectPoints(
    const std::vector<TimeEntry *> &weekEntries, const QDateTime &now);

/// The sessions of the user's scope that started in the week, are not ignored and last longer than
/// nothing, in start order.
std::vector<DashboardWeekSession> weekSessions(const std::vector<ActivitySession *> &sessions,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId, const DashboardWindow &week,
    const QDateTime &now);

/// Seconds per category of the sessions captured while the week's entries ran, each entry's
/// sessions scaled down to its own duration when they add up to more; most first. This program's
/// own sessions never count.
std::vector<CategoryBreakdownItem> categoryBreakdown(const std::vector<TimeEntry *> &weekEntries,
    const std::vector<DashboardWeekSession> &sessions, const QDateTime &now);

} // namespace DashboardBreakdowns
