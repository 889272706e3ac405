#include "TimeEntrySyncTestBackend.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseAuth.h"

#include <QEventLoop>
#include <QSet>
#include <QTimer>

using namespace Qt::StringLiterals;

TimeEntrySyncTestBackend::TimeEntrySyncTestBackend()
    : m_server(std::make_unique<SupabaseTestBackend>())
    , m_store(ModelContainer::open(
          StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>()))
{
}

TimeEntrySyncTestBackend::Account TimeEntrySyncTestBackend::signIn(
    const QString &email, std::chrono::milliseconds joinTimeout, const QUrl &through)
{
    if (!m_signedUp.contains(email)) {
        m_server->signUp(email);
        m_signedUp.insert(email);
    }
    SupabaseClientOptions options;
    options.realtime.reconnectDelay = std::chrono::milliseconds(100);
    options.realtime.heartbeatInterval = std::chrono::milliseconds(500);
    options.realtime.timeout = joinTimeout;
    options.realtime.maxRetryAttempts = 1;
    Account account;
    account.client = std::make_unique<SupabaseClient>(through.isEmpty() ? m_server->url() : through,
        QString::fromLatin1(SupabaseTestBackend::anonKey), std::move(options));
    account.userId = awaitBlocking(
        account.client->auth().signInWithPassword(email, QString::fromLatin1(SupabaseTestBackend::password)))
                         .user.id;
    return account;
}

TimeEntrySyncTestBackend::Device TimeEntrySyncTestBackend::signInDevice(const QString &email)
{
    Device device {signIn(email), std::make_unique<ControllableNetworkReachability>(true), nullptr};
    bool reported = false;
    QEventLoop waiting;
    QObject::connect(device.network.get(), &NetworkReachability::pathReported, &waiting, [&] {
        reported = true;
        waiting.quit();
    });
    device.sync = std::make_unique<TimeEntrySyncService>(device.account.client.get(), device.network.get());
    if (!reported) {
        QTimer::singleShot(1000, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    return device;
}

TimeEntry *TimeEntrySyncTestBackend::makeEntry(const QUuid &userId, const QString &note)
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-7200);
    TimeEntry::Values values;
    values.startedAt = start;
    values.endedAt = start.addSecs(3600);
    values.durationSeconds = 3600;
    values.note = note;
    values.billingStatusRaw = u"unbilled"_s;
    values.userId = userId;
    TimeEntry *entry = context().insert(TimeEntry::make(values));
    entry->setNeedsSync(true);
    return entry;
}

QJsonObject TimeEntrySyncTestBackend::rowParameters(
    const QUuid &id, const QUuid &userId, const QDateTime &startedAt, const std::optional<QDateTime> &endedAt)
{
    QJsonObject p {
        {u"p_id"_s, UuidText::upper(id)},
        {u"p_user_id"_s, UuidText::upper(userId)},
        {u"p_started_at"_s, Iso8601::withMilliseconds(startedAt)},
        {u"p_billing_status"_s, u"unbilled"_s},
        {u"p_is_billable"_s, u"true"_s},
    };
    if (endedAt)
        p.insert(u"p_ended_at"_s, Iso8601::withMilliseconds(*endedAt));
    return p;
}

void TimeEntrySyncTestBackend::upsertRow(SupabaseClient &client, const QJsonObject &parameters)
{
    awaitBlocking(client.rpc(u"upsert_time_entry"_s, parameters));
}

void TimeEntrySyncTestBackend::createWorkspace(SupabaseClient &client, const QUuid &id)
{
    awaitBlocking(client.from(u"workspaces"_s)
                      .insert(QJsonObject {{u"id"_s, UuidText::upper(id)}, {u"name"_s, u"Studio"_s}})
                      .execute());
}
