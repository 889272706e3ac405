#include "entryrows/ActivityTimelineDetailModel.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr size_t shownGroups = 6;

} // namespace

ActivityTimelineDetailModel::ActivityTimelineDetailModel(QTimeZone zone, QObject *parent)
    : QObject(parent)
    , m_zone(std::move(zone))
{
}

void ActivityTimelineDetailModel::setSummary(
    const std::optional<ActivityTimelineSummary> &summary, const QDateTime &now)
{
    m_summary = summary;
    m_now = now;
    Q_EMIT summaryChanged();
}

QString ActivityTimelineDetailModel::dominantTitle() const
{
    return m_summary ? title(m_summary->dominantWorkType) : QString();
}

QString ActivityTimelineDetailModel::topAppsText() const
{
    return m_summary ? ActivityTimelineSummary::topAppsText(m_summary->appGroups) : QString();
}

QString ActivityTimelineDetailModel::percentText(double fraction)
{
    return u"%1%"_s.arg(std::llround(fraction * 100));
}

QVariantList ActivityTimelineDetailModel::appRows() const
{
    QVariantList rows;
    if (!m_summary)
        return rows;
    for (size_t i = 0; i < m_summary->appGroups.size() && i < shownGroups; ++i) {
        const ActivityTimelineSummary::AppGroup &group = m_summary->appGroups[i];
        rows.append(QVariantMap {
            {u"groupId"_s, group.id},
            {u"appName"_s, group.appName},
            {u"durationText"_s,
                ActivityTimelineSummary::durationText(group.duration) + u" · "_s
                    + percentText(group.percentage)},
            {u"title"_s, group.representativeTitle.value_or(QString())},
            {u"progress"_s, std::clamp(group.percentage, 0.0, 1.0)},
        });
    }
    return rows;
}

QVariantList ActivityTimelineDetailModel::segments() const
{
    QVariantList rows;
    if (!m_summary)
        return rows;
    for (const TimelineSession &session : m_summary->sessions) {
        rows.append(QVariantMap {
            {u"sessionId"_s, session.id.toString(QUuid::WithoutBraces)},
            {u"timeRange"_s, clock(session.startedAt) + u"-"_s + clock(session.endedAt.value_or(m_now))},
            {u"appName"_s, session.appName},
            {u"durationText"_s, ActivityTimelineSummary::durationText(session.duration(m_now))},
        });
    }
    return rows;
}

QString ActivityTimelineDetailModel::clock(const QDateTime &at) const
{
    return at.toTimeZone(m_zone).toString(u"HH:mm"_s);
}
