#include "ActivitySessionStream.h"

#include "AwaitBlocking.h"
#include "SyncDevice.h"
#include "models/ActivitySession.h"
#include "models/DateRangePreset.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/PostgrestQuery.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "sync/activity/RemoteActivitySession.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int capturePercent = 25;

struct CapturedApp {
    QString name;
    QString bundle;
    ActivityWorkType type;
};

const std::array capturedApps {
    CapturedApp {u"Editor"_s, u"org.example.editor"_s, ActivityWorkType::Development},
    CapturedApp {u"Sketch Pad"_s, u"org.example.sketch"_s, ActivityWorkType::Design},
    CapturedApp {u"Mail"_s, u"org.example.mail"_s, ActivityWorkType::Communication},
    CapturedApp {u"Notes"_s, u"org.example.notes"_s, ActivityWorkType::Writing}};

QJsonObject sessionFacts(
    const QDateTime &start, const std::optional<QDateTime> &end, const QString &app, const QString &type)
{
    return {{u"started_at"_s, Iso8601::withMilliseconds(start)},
        {u"ended_at"_s, end ? QJsonValue(Iso8601::withMilliseconds(*end)) : QJsonValue()},
        {u"app_name"_s, app}, {u"work_type"_s, type}};
}

} // namespace

ActivitySessionStream::ActivitySessionStream(quint32 seed, DeviceOf device, QUuid userId, QUuid workspaceId,
    std::function<void(int, const QString &)> log)
    : m_random(seed ^ 0x5E55A0u)
    , m_device(std::move(device))
    , m_userId(userId)
    , m_workspaceId(workspaceId)
    , m_log(std::move(log))
{
}

void ActivitySessionStream::start()
{
    for (int d = 0; d < SyncModel::devices; ++d)
        m_device(d).fixture().settings.setValue(ActivityCaptureSettings::shareSummariesKey.toString(), true);
}

void ActivitySessionStream::stepSometimes()
{
    if (pick(100) >= capturePercent)
        return;
    const int d = pick(SyncModel::devices);
    if (m_device(d).isLaunched())
        capture(d);
}

void ActivitySessionStream::capture(int d)
{
    // As the capture closes a session: the application in front for a while, ended a little ago.
    SyncDevice &device = m_device(d);
    const QDateTime now = device.clock().now();
    const CapturedApp &app = capturedApps[size_t(pick(int(capturedApps.size())))];
    const QDateTime end = now.addSecs(-pick(3600));
    const QDateTime start = end.addSecs(-60 * (1 + pick(90)));
    device.context().insert(ActivitySession::make({.userId = m_userId,
        .workspaceId = m_workspaceId,
        .startedAt = start,
        .endedAt = end,
        .appName = app.name,
        .bundleIdentifier = app.bundle,
        .workType = app.type,
        .createdAt = now,
        .updatedAt = now}));
    device.context().save(u"activity session"_s);
    ++m_captured;
    m_log(d, u"captures %1 for %2 min"_s.arg(app.name).arg(start.secsTo(end) / 60));
}

QMap<QUuid, QJsonObject> ActivitySessionStream::storeFacts(SyncDevice &device)
{
    QMap<QUuid, QJsonObject> facts;
    for (const ActivitySession *session : device.context().fetch<ActivitySession>())
        facts.insert(session->id(),
            sessionFacts(
                session->startedAt(), session->endedAt(), session->appName(), session->workTypeRaw()));
    return facts;
}

QList<SyncViolation> ActivitySessionStream::settle(SupabaseClient &observer, const QDateTime &quietStart)
{
    QList<SyncViolation> out;
    const QJsonArray rows = awaitBlocking(
        observer.from(u"activity_sessions"_s).select(u"*"_s).eq(u"user_id"_s, m_userId).executeArray());
    QMap<QUuid, QJsonObject> server;
    QMap<QUuid, QDateTime> stamped;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QUuid id = QUuid::fromString(row.value(u"id"_s).toString());
        server.insert(id,
            sessionFacts(*Iso8601::parse(row.value(u"started_at"_s).toString()),
                Iso8601::parse(row.value(u"ended_at"_s).toString()), row.value(u"app_name"_s).toString(),
                row.value(u"work_type"_s).toString()));
        stamped.insert(id, Iso8601::parse(row.value(u"updated_at"_s).toString()).value_or(QDateTime()));
    }
    for (int d = 0; d < SyncModel::devices; ++d) {
        SyncDevice &device = m_device(d);
        if (!device.isLaunched())
            continue;
        // What a computer captured reaches the server as it holds it, by the program's own triggers.
        const QMap<QUuid, QJsonObject> held = storeFacts(device);
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            if (!server.contains(it.key())) {
                const ActivitySession *session = device.context().find<ActivitySession>(it.key());
                out.append({u"activity session missing somewhere"_s,
                    u"%1 holds session %2 (%3, %4, %5), the server does not"_s.arg(device.name(),
                        it.key().toString(),
                        QString::fromUtf8(QJsonDocument(it.value()).toJson(QJsonDocument::Compact)),
                        session && session->needsSync() ? u"waiting"_s : u"not waiting"_s,
                        session && !session->serverBase().isEmpty() ? u"agreed on a row"_s
                                                                    : u"never agreed"_s)});
            } else if (server.value(it.key()) != it.value())
                out.append({u"activity session differs"_s,
                    u"%1 holds session %2 as %3"_s.arg(device.name(), it.key().toString(),
                        QString::fromUtf8(QJsonDocument(it.value()).toJson(QJsonDocument::Compact)))});
        }
        // The other computer's sessions arrive with the catch-ups of the quiet point: every row
        // written before it began, or as old as the newest pulled, is here, unless kept no longer.
        if (device.rules().sessionScope().userId() != m_userId
            || device.rules().sessionScope().workspaceId() != m_workspaceId)
            continue;
        const std::optional<QDateTime> pulledThrough = Iso8601::parse(
            device.fixture()
                .settings
                .text(Settings::userKey(
                    u"activitySessionsPulledThrough."_s + UuidText::lower(m_workspaceId), m_userId))
                .value_or(QString()));
        const QDateTime through = pulledThrough ? std::max(*pulledThrough, quietStart) : quietStart;
        const QDateTime kept = ActivitySession::retentionCutoff(
            ActivityCaptureSettings(&device.fixture().settings).retentionDays(), device.clock().now());
        for (auto it = server.cbegin(); it != server.cend(); ++it) {
            const QDateTime started
                = Iso8601::parse(it.value().value(u"started_at"_s).toString()).value_or(kept);
            if (!held.contains(it.key()) && stamped.value(it.key()) < through && started >= kept)
                out.append({u"activity session missing somewhere"_s,
                    u"the server holds session %1, written before %2's catch-ups, and %2 does not"_s.arg(
                        it.key().toString(), device.name())});
        }
    }
    // The week's totals: each computer's share, added up on the server. Clocks on either side of the
    // week's start hold two weeks, not one to compare: the computer behind still counts the earlier
    // week as its current one, the one past it sends that week again only when a session of it changes.
    std::optional<QDateTime> week;
    for (int d = 0; d < SyncModel::devices; ++d) {
        SyncDevice &device = m_device(d);
        const QDateTime current
            = QDateTime(weekStart(device.clock().now().toLocalTime().date(),
                            ActivityCaptureSettings(&device.fixture().settings).firstDayOfWeek()),
                QTime(0, 0))
                  .toUTC();
        if (week && *week != current)
            return out;
        week = current;
    }
    QMap<QString, double> shares;
    for (int d = 0; d < SyncModel::devices; ++d) {
        for (const RemoteActivityCategorySummaryPayload &share :
            m_device(d).sessions().weeklyCategorySummaryPayloads(m_userId, m_workspaceId))
            shares[share.categoryKey] += share.durationSeconds;
    }
    const QJsonArray summaries = awaitBlocking(observer.from(u"activity_category_summaries"_s)
                                                   .select(u"*"_s)
                                                   .eq(u"user_id"_s, m_userId)
                                                   .eq(u"workspace_id"_s, m_workspaceId)
                                                   .executeArray());
    QMap<QString, double> totals;
    for (const QJsonValue &value : summaries) {
        const RemoteActivityCategorySummaryPayload total
            = RemoteActivityCategorySummaryPayload::fromJson(value);
        if (total.periodStart == *week)
            totals[total.categoryKey] = total.durationSeconds;
    }
    // A category neither computer has time in any more holds nothing either.
    QStringList keys = shares.keys() + totals.keys();
    keys.removeDuplicates();
    for (const QString &key : std::as_const(keys)) {
        if (std::abs(totals.value(key) - shares.value(key)) > 1)
            out.append({u"activity totals differ"_s,
                u"%1 holds %2 s for the week on the server, the computers' shares add up to %3 s"_s.arg(key)
                    .arg(totals.value(key))
                    .arg(shares.value(key))});
    }
    return out;
}
