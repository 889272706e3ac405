#include "reports/views/dashboard/DashboardBreakdowns.h"

#include "entryrows/ActivityTimelineSummary.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/ActivityWorkType.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

template <typename T, typename Value> void sortDescending(std::vector<T> &items, Value value)
{
    std::stable_sort(items.begin(), items.end(), [&](const T &a, const T &b) { return value(a) > value(b); });
}

/// Adds `seconds` to the item of `key`, keeping the order keys first came in.
void addCategorySeconds(std::vector<CategoryBreakdownItem> &items, QHash<QString, qsizetype> &index,
    const QString &key, const QString &name, const QString &colorHex, double seconds)
{
    const auto found = index.constFind(key);
    if (found == index.cend()) {
        index.insert(key, qsizetype(items.size()));
        items.push_back({key, name, colorHex, seconds});
        return;
    }
    CategoryBreakdownItem &item = items[size_t(*found)];
    item.name = name;
    item.colorHex = colorHex;
    item.seconds += seconds;
}

} // namespace

namespace DashboardBreakdowns {

QUuid noProjectID()
{
    static const QUuid id(u"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"_s);
    return id;
}

std::vector<ProjectChartPoint> projectPoints(
    const std::vector<TimeEntry *> &weekEntries, const QDateTime &now)
{
    std::vector<ProjectChartPoint> points;
    QHash<QUuid, qsizetype> index;
    for (const TimeEntry *entry : weekEntries) {
        const TaskItem *task = entry->task();
        if (!task)
            continue;
        const Project *project = task->project();
        const QUuid key = project ? project->id() : noProjectID();
        const double hours = entry->effectiveDuration(now) / 3600;
        const auto found = index.constFind(key);
        if (found != index.cend()) {
            points[size_t(*found)].hours += hours;
            continue;
        }
        const Client *client = project ? project->client() : nullptr;
        index.insert(key, qsizetype(points.size()));
        points.push_back(
            {key, project ? project->name() : u"No Project"_s, client ? client->name() : u"No Client"_s,
                project ? project->colorHex() : task->displayColorHex(), hours});
    }
    sortDescending(points, [](const ProjectChartPoint &point) { return point.hours; });
    return points;
}

std::vector<DashboardWeekSession> weekSessions(const std::vector<ActivitySession *> &sessions,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId, const DashboardWindow &week,
    const QDateTime &now)
{
    std::vector<DashboardWeekSession> kept;
    // The own-application test reads the program's path: once per distinct application.
    QHash<QPair<QString, QString>, bool> ownApps;
    for (const ActivitySession *session : sessions) {
        if (!week.contains(session->startedAt()) || session->reviewStateRaw() == u"ignored"_s)
            continue;
        const QDateTime end = session->endedAt().value_or(now);
        if (end <= session->startedAt() || !session->isInScope(workspaceId, userId))
            continue;
        DashboardWeekSession item;
        TimelineSession &timeline = item.timeline;
        timeline.id = session->id();
        timeline.startedAt = session->startedAt();
        timeline.endedAt = session->endedAt();
        timeline.appName = session->appName();
        timeline.bundleIdentifier = session->bundleIdentifier();
        timeline.workTypeRaw = session->workTypeRaw();
        if (const TimeEntry *linked = session->timeEntry())
            timeline.timeEntryId = linked->id();
        const QPair<QString, QString> app {timeline.bundleIdentifier, timeline.appName};
        auto own = ownApps.constFind(app);
        if (own == ownApps.cend())
            own = ownApps.insert(app, ActivityTimelineSummary::isOwnAppSession(timeline));
        item.ownApp = *own;
        if (const ActivityCategory *category = session->category()) {
            item.key = UuidText::upper(category->id());
            item.name = category->name();
            item.colorHex = category->colorHex();
        } else {
            const ActivityWorkType type = activityWorkTypeOrOther(session->workTypeRaw());
            item.key = rawValue(type);
            item.name = title(type);
            item.colorHex = colorHex(type);
        }
        item.startMsecs = session->startedAt().toMSecsSinceEpoch();
        item.endMsecs = end.toMSecsSinceEpoch();
        kept.push_back(std::move(item));
    }
    std::stable_sort(
        kept.begin(), kept.end(), [](const DashboardWeekSession &a, const DashboardWeekSession &b) {
            return a.startMsecs < b.startMsecs;
        });
    return kept;
}

std::vector<CategoryBreakdownItem> categoryBreakdown(const std::vector<TimeEntry *> &weekEntries,
    const std::vector<DashboardWeekSession> &sessions, const QDateTime &now)
{
    qint64 longest = 0;
    for (const DashboardWeekSession &session : sessions)
        longest = std::max(longest, session.endMsecs - session.startMsecs);

    std::vector<CategoryBreakdownItem> result;
    QHash<QString, qsizetype> resultIndex;
    std::vector<CategoryBreakdownItem> perEntry;
    QHash<QString, qsizetype> perEntryIndex;
    const qint64 nowMsecs = now.toMSecsSinceEpoch();
    const auto byStart
        = [](const DashboardWeekSession &session, qint64 at) { return session.startMsecs < at; };
    for (const TimeEntry *entry : weekEntries) {
        perEntry.clear();
        perEntryIndex.clear();
        const qint64 entryStart = entry->startedAt().toMSecsSinceEpoch();
        const qint64 entryEnd = entry->endedAt() ? entry->endedAt()->toMSecsSinceEpoch() : nowMsecs;
        // Only a session that starts before the entry ends and no longer ago than the longest one
        // lasts can touch it: the sessions are in start order.
        const auto first
            = std::lower_bound(sessions.cbegin(), sessions.cend(), entryStart - longest, byStart);
        const auto last
            = std::lower_bound(first, sessions.cend(), std::max(entryEnd, entryStart) + 1, byStart);
        for (auto session = first; session != last; ++session) {
            if (session->ownApp
                || !ActivityTimelineSummary::sessionBelongsToEntry(session->timeline, *entry, now))
                continue;
            const double overlap = ActivityTimelineSummary::overlapSeconds(*entry, session->timeline, now);
            if (overlap > 0)
                addCategorySeconds(
                    perEntry, perEntryIndex, session->key, session->name, session->colorHex, overlap);
        }
        double sum = 0;
        for (const CategoryBreakdownItem &item : perEntry)
            sum += item.seconds;
        const double scale = sum > 0 ? std::min(entry->effectiveDuration(now) / sum, 1.0) : 1.0;
        for (const CategoryBreakdownItem &item : perEntry)
            addCategorySeconds(result, resultIndex, item.id, item.name, item.colorHex, item.seconds * scale);
    }
    sortDescending(result, [](const CategoryBreakdownItem &item) { return item.seconds; });
    return result;
}

} // namespace DashboardBreakdowns
