#include "entryrows/ActivityTimelineSummary.h"

#include "platform/store/ModelContext.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace {

QDateTime entryEnd(const TimeEntry &entry, const QDateTime &now)
{
    return entry.endedAt().value_or(now);
}

QDateTime sessionEnd(const TimelineSession &session, const QDateTime &now)
{
    return session.endedAt.value_or(now);
}

QString trimmedLower(const QString &text)
{
    return text.trimmed().toLower();
}

// Start time, then group key in plain order; stable, so equal sessions keep their order.
void sortInSessionOrder(std::vector<TimelineSession> &sessions)
{
    std::stable_sort(
        sessions.begin(), sessions.end(), [](const TimelineSession &a, const TimelineSession &b) {
            if (a.startedAt != b.startedAt)
                return a.startedAt < b.startedAt;
            return ActivityTimelineSummary::groupKey(a) < ActivityTimelineSummary::groupKey(b);
        });
}

ActivityWorkType workTypeOf(const TimelineSession &session)
{
    return activityWorkTypeFromRaw(session.workTypeRaw).value_or(ActivityWorkType::Other);
}

} // namespace

double ActivityTimelineSummary::overlapSeconds(
    const TimeEntry &entry, const TimelineSession &session, const QDateTime &now)
{
    const QDateTime start = std::max(entry.startedAt(), session.startedAt);
    const QDateTime end = std::min(entryEnd(entry, now), sessionEnd(session, now));
    return std::max(0.0, double(start.msecsTo(end)) / 1000.0);
}

bool ActivityTimelineSummary::sessionBelongsToEntry(
    const TimelineSession &session, const TimeEntry &entry, const QDateTime &now)
{
    const QDateTime end = entryEnd(entry, now);
    if (session.endedAt)
        return session.startedAt<end && * session.endedAt> entry.startedAt();
    if (session.timeEntryId == entry.id())
        return session.startedAt < end && now > entry.startedAt();
    // An open session of no entry or another one counts only from inside this entry.
    return session.startedAt >= entry.startedAt() && session.startedAt < end;
}

bool ActivityTimelineSummary::isOwnAppSession(const TimelineSession &session)
{
    const QString bundle = session.bundleIdentifier.toLower();
    const QString app = session.appName.toLower();
    if (bundle == u"com.fernlake.velto"_s)
        return true;
    const QString desktopId = QGuiApplication::desktopFileName();
    if (!desktopId.isEmpty() && desktopId.toLower() == bundle)
        return true;
    if (QCoreApplication::instance()
        && QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower() == app)
        return true;
    return app == u"velto"_s || app == u"tempello"_s;
}

QString ActivityTimelineSummary::groupKey(const TimelineSession &session)
{
    const QString bundle = trimmedLower(session.bundleIdentifier);
    return bundle.isEmpty() ? trimmedLower(session.appName) : bundle;
}

ActivityTimelineSummary::AppGroup ActivityTimelineSummary::makeAppGroup(
    const std::vector<TimelineSession> &groupSessions, const TimeEntry &entry, double scale,
    double displayedTotal, const QDateTime &now)
{
    if (groupSessions.empty())
        return AppGroup {QUuid::createUuid().toString(QUuid::WithoutBraces), u"Unknown App"_s, 0, 0,
            std::nullopt, ActivityWorkType::Other};

    std::vector<const TimelineSession *> ordered;
    double overlapSum = 0;
    for (const TimelineSession &session : groupSessions) {
        ordered.push_back(&session);
        overlapSum += overlapSeconds(entry, session, now);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [&](const TimelineSession *a, const TimelineSession *b) {
        const double overlapA = overlapSeconds(entry, *a, now);
        const double overlapB = overlapSeconds(entry, *b, now);
        if (std::abs(overlapA - overlapB) < 1.0)
            return a->startedAt < b->startedAt;
        return overlapA > overlapB;
    });
    const TimelineSession &representative = *ordered.front();
    const double duration = scale * overlapSum;
    return AppGroup {representative.bundleIdentifier, representative.appName, duration,
        duration / displayedTotal, representative.windowTitle, leadingWorkType(groupSessions, entry, now)};
}

ActivityWorkType ActivityTimelineSummary::leadingWorkType(
    const std::vector<TimelineSession> &sessions, const TimeEntry &entry, const QDateTime &now)
{
    std::map<ActivityWorkType, double> totals;
    for (const TimelineSession &session : sessions)
        totals[workTypeOf(session)] += overlapSeconds(entry, session, now);
    std::vector<std::pair<ActivityWorkType, double>> ranked(totals.begin(), totals.end());
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        if (std::abs(a.second - b.second) < 1.0)
            return title(a.first) < title(b.first);
        return a.second > b.second;
    });
    return ranked.empty() ? ActivityWorkType::Other : ranked.front().first;
}

std::optional<ActivityTimelineSummary> ActivityTimelineSummary::build(
    const TimeEntry &entry, const std::vector<TimelineSession> &candidates, const QDateTime &now)
{
    std::vector<TimelineSession> kept;
    for (const TimelineSession &session : candidates) {
        if (sessionBelongsToEntry(session, entry, now) && !isOwnAppSession(session)
            && overlapSeconds(entry, session, now) >= 5.0)
            kept.push_back(session);
    }
    sortInSessionOrder(kept);
    if (kept.empty())
        return std::nullopt;

    double captured = 0;
    for (const TimelineSession &session : kept)
        captured += overlapSeconds(entry, session, now);
    captured = std::max(captured, 1.0);
    // Overlapping sessions can add up to more than the entry lasted: scale them down to it.
    const double displayed = std::max(std::min(captured, entry.effectiveDuration(now)), 1.0);
    const double scale = displayed / captured;

    std::vector<QString> keyOrder;
    QHash<QString, std::vector<TimelineSession>> byKey;
    for (const TimelineSession &session : kept) {
        const QString key = groupKey(session);
        if (!byKey.contains(key))
            keyOrder.push_back(key);
        byKey[key].push_back(session);
    }

    ActivityTimelineSummary summary;
    summary.entry = ModelRef<TimeEntry>(const_cast<TimeEntry *>(&entry));
    summary.entryId = entry.id();
    for (const QString &key : keyOrder)
        summary.appGroups.push_back(makeAppGroup(byKey.value(key), entry, scale, displayed, now));

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(summary.appGroups.begin(), summary.appGroups.end(),
        [&collator](const AppGroup &a, const AppGroup &b) {
            if (std::abs(a.duration - b.duration) < 1.0)
                return collator.compare(a.appName, b.appName) < 0;
            return a.duration > b.duration;
        });
    summary.dominantWorkType = leadingWorkType(kept, entry, now);
    summary.sessions = std::move(kept);
    return summary;
}

QHash<QUuid, ActivityTimelineSummary> ActivityTimelineSummary::summariesByEntryID(
    const std::vector<TimeEntry *> &entries, const std::vector<TimelineSession> &sessions,
    const ModelContext &context, const QDateTime &now)
{
    // Through the store's id index: a set of every stored id would cost a pass over all entries.
    const bool hasStore = context.container() != nullptr;
    std::vector<TimeEntry *> live;
    QSet<QUuid> liveIds;
    for (TimeEntry *entry : entries) {
        if (entry && hasStore && context.find<TimeEntry>(entry->id())) {
            live.push_back(entry);
            liveIds.insert(entry->id());
        }
    }
    QHash<QUuid, ActivityTimelineSummary> result;
    if (live.empty() || sessions.empty())
        return result;

    QHash<QUuid, std::vector<TimelineSession>> filed;
    for (const TimelineSession &session : sessions) {
        if (session.timeEntryId && liveIds.contains(*session.timeEntryId))
            filed[*session.timeEntryId].push_back(session);
    }
    for (auto &list : filed)
        sortInSessionOrder(list);

    std::vector<TimelineSession> fallback = sessions;
    sortInSessionOrder(fallback);

    for (const TimeEntry *entry : live) {
        std::vector<TimelineSession> candidates;
        if (const auto it = filed.constFind(entry->id()); it != filed.constEnd()) {
            candidates = *it;
        } else {
            const QDateTime end = entryEnd(*entry, now);
            auto first = fallback.begin();
            while (first != fallback.end() && first->endedAt.value_or(first->startedAt) <= entry->startedAt())
                ++first;
            auto last = std::find_if(
                first, fallback.end(), [&end](const TimelineSession &s) { return s.startedAt >= end; });
            candidates.assign(first, last);
        }
        if (std::optional<ActivityTimelineSummary> summary = build(*entry, candidates, now))
            result.insert(entry->id(), std::move(*summary));
    }
    return result;
}

QHash<QUuid, ActivityTimelineSummary> ActivityTimelineSummary::summariesByEntryID(
    const std::vector<ModelRef<TimeEntry>> &entries, const std::vector<TimelineSession> &sessions,
    const ModelContext &context, const QDateTime &now)
{
    std::vector<TimeEntry *> held;
    for (const ModelRef<TimeEntry> &ref : entries) {
        if (TimeEntry *entry = ref.get())
            held.push_back(entry);
    }
    return summariesByEntryID(held, sessions, context, now);
}

QString ActivityTimelineSummary::topAppsText(const std::vector<AppGroup> &groups)
{
    QStringList names;
    for (size_t i = 0; i < groups.size() && i < 3; ++i)
        names.append(groups[i].appName);
    return names.join(u", "_s);
}

QString ActivityTimelineSummary::durationText(double seconds)
{
    const qlonglong minutes = qlonglong(std::trunc(seconds / 60.0));
    const qlonglong shown = minutes >= 2 ? minutes : 1;
    if (minutes >= 60)
        return u"%1h %2m"_s.arg(shown / 60).arg(shown % 60);
    return u"%1m"_s.arg(shown);
}
