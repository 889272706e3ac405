// This computer's share of the current week's captured seconds per category (or, without one, per
// kind of work), sent with every completed session upload while summaries are shared, and of each
// earlier week a session of it was written or changed in since. The server keeps each computer's
// share and their total, so two computers' weeks add up.
#include "models/ActivityCategory.h"
#include "models/ActivityCategorySummary.h"
#include "models/ActivitySession.h"
#include "models/DateRangePreset.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "sync/activity/ActivitySessionSyncService.h"
#include "sync/activity/RemoteActivitySession.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>

#include <array>

Q_DECLARE_LOGGING_CATEGORY(lcActivitySessionSync)

using namespace Qt::StringLiterals;

namespace {

bool isOwnAppSession(const ActivitySession &session)
{
    const QString bundle = session.bundleIdentifier().toLower();
    const QString name = session.appName().toLower();
    return bundle == u"com.fernlake.velto" || bundle == QCoreApplication::applicationName().toLower()
        || name == QCoreApplication::applicationName().toLower() || name == u"velto" || name == u"velto-app";
}

// Local midnight at the start of the week holding `now`.
QDateTime weekStartOf(const QDateTime &now, Qt::DayOfWeek firstDay)
{
    return QDateTime(weekStart(now.toLocalTime().date(), firstDay), QTime(0, 0));
}

// Calendar days, so a week across a daylight-saving change is still seven midnights long.
QDateTime weekEndOf(const QDateTime &weekStart)
{
    const QDateTime local = weekStart.toLocalTime();
    return QDateTime(local.date().addDays(7), QTime(0, 0));
}

QMap<QString, QString> summaryFailureTags(const QUuid &workspaceId)
{
    return {{u"operation"_s, u"category_summary_upsert"_s},
        {u"workspace_id"_s, workspaceId.toString(QUuid::WithoutBraces).toUpper()}};
}

struct CategoryTotal {
    QString name;
    QString colorHex;
    double seconds = 0;
};

} // namespace

QUuid ActivitySessionSyncService::categorySummaryId(const QUuid &userId, const QUuid &workspaceId,
    const QDateTime &periodStart, const QDateTime &periodEnd, const QString &categoryKey)
{
    const QString seed = userId.toString(QUuid::WithoutBraces).toUpper() + u'|'
        + workspaceId.toString(QUuid::WithoutBraces).toUpper() + u'|'
        + QString::number(periodStart.toSecsSinceEpoch()) + u'|'
        + QString::number(periodEnd.toSecsSinceEpoch()) + u'|' + categoryKey;
    return uuidFromSeed(seed);
}

QUuid ActivitySessionSyncService::uuidFromSeed(const QString &seed)
{
    std::array<quint8, 16> bytes {};
    const QByteArray utf8 = seed.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        quint8 &slot = bytes[size_t(i % 16)];
        slot = quint8(slot * 31 + quint8(utf8.at(i)));
    }
    bytes[6] = quint8((bytes[6] & 0x0F) | 0x40);
    bytes[8] = quint8((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(QByteArray(reinterpret_cast<const char *>(bytes.data()), 16));
}

QDateTime ActivitySessionSyncService::weekOf(const QDateTime &at) const
{
    return weekStartOf(at, ActivityCaptureSettings(m_settings).firstDayOfWeek());
}

std::vector<RemoteActivityCategorySummaryPayload> ActivitySessionSyncService::weeklyCategorySummaryPayloads(
    const QUuid &userId, const QUuid &workspaceId) const
{
    return weeklyCategorySummaryPayloads(userId, workspaceId, weekOf(m_clock.now()));
}

std::vector<RemoteActivityCategorySummaryPayload> ActivitySessionSyncService::weeklyCategorySummaryPayloads(
    const QUuid &userId, const QUuid &workspaceId, const QDateTime &weekStart) const
{
    const QDateTime now = m_clock.now();
    const QDateTime weekEnd = weekEndOf(weekStart);
    QHash<QString, CategoryTotal> totals;
    QStringList order;
    for (const ActivitySession *session : m_context.fetch<ActivitySession>()) {
        if (!session->isInScope(workspaceId, userId) || !capturedHere(*session)
            || session->startedAt() < weekStart || session->startedAt() >= weekEnd || !session->endedAt()
            || isOwnAppSession(*session) || session->reviewState() == ActivitySessionReviewState::Ignored)
            continue;
        const ActivityCategory *category = session->category();
        const QString key = category ? category->id().toString(QUuid::WithoutBraces).toUpper()
                                     : rawValue(session->workType());
        if (!totals.contains(key))
            order << key;
        CategoryTotal &total = totals[key];
        total.name = category ? category->name() : title(session->workType());
        total.colorHex = category ? category->colorHex() : colorHex(session->workType());
        total.seconds += session->duration(now);
    }
    std::vector<RemoteActivityCategorySummaryPayload> rows;
    for (const QString &key : std::as_const(order)) {
        const CategoryTotal &total = totals[key];
        rows.push_back({categorySummaryId(userId, workspaceId, weekStart, weekEnd, key), userId, workspaceId,
            weekStart.toUTC(), weekEnd.toUTC(), key, total.name, total.colorHex, total.seconds, u"mac"_s,
            now});
    }
    return rows;
}

QString ActivitySessionSyncService::owedWeeksKey(const Identity &identity)
{
    return Settings::userKey(
        u"activitySummaryWeeksOwed."_s + UuidText::lower(identity.workspaceId), identity.userId);
}

QList<QDateTime> ActivitySessionSyncService::owedWeeks(const Identity &identity) const
{
    const QString key = owedWeeksKey(identity);
    const QStringList texts
        = m_settings ? m_settings->textList(key).value_or(QStringList()) : m_owedWeeks.value(key);
    QList<QDateTime> weeks;
    for (const QString &text : texts) {
        if (const std::optional<QDateTime> week = Iso8601::parse(text))
            weeks.append(*week);
    }
    return weeks;
}

void ActivitySessionSyncService::setOwedWeeks(const Identity &identity, const QList<QDateTime> &weeks)
{
    QStringList texts;
    for (const QDateTime &week : weeks)
        texts.append(Iso8601::withMilliseconds(week));
    const QString key = owedWeeksKey(identity);
    if (!m_settings)
        m_owedWeeks.insert(key, texts);
    else if (texts.isEmpty())
        m_settings->remove(key);
    else
        m_settings->setValue(key, texts);
}

void ActivitySessionSyncService::oweTotalsOf(const ActivitySession &session, const Identity &identity)
{
    if (!capturedHere(session))
        return;
    const QDateTime week = weekOf(session.startedAt()).toUTC();
    ++m_owedMarks;
    QList<QDateTime> weeks = owedWeeks(identity);
    if (weeks.contains(week))
        return;
    weeks.append(week);
    setOwedWeeks(identity, weeks);
}

QCoro::Task<> ActivitySessionSyncService::syncCategorySummaries(Identity identity)
{
    // Totals describe the person's week to the workspace: sent only when they chose to share them.
    if (!ActivityCaptureSettings(m_settings).shareSummaries() || !m_isNetworkAvailable())
        co_return;
    QPointer<ActivitySessionSyncService> self(this);
    const QDateTime now = m_clock.now();
    // An earlier week goes again only while capture keeps every session of it: counted from what is
    // left, a week partly gone would lose time the server rightly holds.
    const QDateTime kept
        = ActivitySession::retentionCutoff(ActivityCaptureSettings(m_settings).retentionDays(), now);
    QList<QDateTime> weeks {weekOf(now)};
    QList<QDateTime> owed;
    for (const QDateTime &week : owedWeeks(identity)) {
        if (weekOf(week) < kept)
            continue;
        owed.append(week);
        if (!weeks.contains(weekOf(week)))
            weeks.append(weekOf(week));
    }
    setOwedWeeks(identity, owed);
    for (const QDateTime &week : std::as_const(weeks)) {
        const quint64 marks = m_owedMarks;
        const bool sent = co_await sendWeek(identity, week);
        if (!self || !sent)
            co_return;
        // A session that owed the week while it went counts at the next pass.
        if (marks == m_owedMarks) {
            QList<QDateTime> left = owedWeeks(identity);
            left.removeIf([&](const QDateTime &other) { return weekOf(other) == week; });
            setOwedWeeks(identity, left);
        }
    }
}

QCoro::Task<bool> ActivitySessionSyncService::sendWeek(Identity identity, QDateTime weekStart)
{
    const std::vector<RemoteActivityCategorySummaryPayload> rows
        = weeklyCategorySummaryPayloads(identity.userId, identity.workspaceId, weekStart);
    const QDateTime weekEnd = weekEndOf(weekStart);
    // The whole week of this computer: a category it no longer has any time in loses its share.
    const bool sentBefore = m_context.fetchCount<ActivityCategorySummary>(
                                {[&](const ActivityCategorySummary &summary) {
                                     return summary.userId() == identity.userId
                                         && summary.workspaceId() == identity.workspaceId
                                         && summary.periodStart() == weekStart.toUTC();
                                 },
                                    {}, {}, 0})
        > 0;
    // A fresh store holds none of the totals it sent; a session of the week captured here (one
    // ignored since, say) tells that a share may still stand on the server.
    const bool capturedThisWeek = m_context.fetchCount<ActivitySession>(
                                      {[&](const ActivitySession &session) {
                                           return session.isInScope(identity.workspaceId, identity.userId)
                                               && capturedHere(session) && session.startedAt() >= weekStart
                                               && session.startedAt() < weekEnd;
                                       },
                                          {}, {}, 0})
        > 0;
    if (rows.empty() && !sentBefore && !capturedThisWeek)
        co_return true;
    QJsonArray shares;
    for (const RemoteActivityCategorySummaryPayload &row : rows)
        shares.append(row.toJson());
    const QJsonObject params {{u"p_device_id"_s, UuidText::lower(deviceId())},
        {u"p_workspace_id"_s, UuidText::lower(identity.workspaceId)},
        {u"p_period_start"_s, Iso8601::withMilliseconds(weekStart)},
        {u"p_period_end"_s, Iso8601::withMilliseconds(weekEnd)}, {u"p_rows"_s, shares}};
    QPointer<ActivitySessionSyncService> self(this);
    const QMap<QString, QString> tags = summaryFailureTags(identity.workspaceId);
    std::exception_ptr failure;
    std::vector<RemoteActivityCategorySummaryPayload> week;
    try {
        const QJsonValue answer = co_await m_client.rpc(u"merge_activity_category_summaries"_s, params);
        for (const QJsonValue &row : answer.toArray())
            week.push_back(RemoteActivityCategorySummaryPayload::fromJson(row));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (!failure) {
        try {
            storeLocalCategorySummaries(week);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        report(failure, tags);
        co_return false;
    }
    veltoLog(lcActivitySessionSync, "ActivitySessionSyncService")
        << "✅ Synced " << rows.size() << " category summaries";
    co_return true;
}

void ActivitySessionSyncService::storeLocalCategorySummaries(
    const std::vector<RemoteActivityCategorySummaryPayload> &rows)
{
    for (const RemoteActivityCategorySummaryPayload &row : rows) {
        if (ActivityCategorySummary *summary = m_context.find<ActivityCategorySummary>(row.id)) {
            summary->setCategoryName(row.categoryName);
            summary->setColorHex(row.colorHex);
            summary->setDurationSeconds(row.durationSeconds);
            summary->setUpdatedAt(row.updatedAt);
            summary->setSource(row.source);
            continue;
        }
        m_context.insert(ActivityCategorySummary::make(
            {row.id, row.userId, row.workspaceId, row.periodStart, row.periodEnd, row.categoryKey,
                row.categoryName, row.colorHex, row.durationSeconds, row.source, row.updatedAt}));
    }
    m_context.save(u"store activity category summaries"_s);
}
