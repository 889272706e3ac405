#include "PreferenceStream.h"

#include "AwaitBlocking.h"
#include "SupabaseTestBackend.h"
#include "app/AppSyncScheduling.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/PostgrestQuery.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/preferences/RemoteUserPreferences.h"
#include "sync/preferences/UserPreferencesState.h"
#include "sync/preferences/UserPreferencesSyncService.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace Qt::StringLiterals;
using Values = UserPreferenceValues;

namespace {

constexpr int stepPercent = 25;
constexpr int roundingChoices[] = {0, 5, 10, 15, 30};

} // namespace

/// A person and what the devices did to their row since the last quiet point.
struct PreferenceStream::Person {
    QString email;
    QUuid id;
    /// The values agreed at the last quiet point.
    Values agreed;
    /// Per field, per device: the last value the device changed it to, if any, and when.
    std::array<std::array<std::optional<int>, SyncModel::devices>, 2> changed;
    std::array<std::array<QDateTime, SyncModel::devices>, 2> changedAt;
};

/// One device: its settings file, and per person a client signed in as them and the sync over it.
struct PreferenceStream::OnDevice {
    std::unique_ptr<Settings> settings;
    std::array<std::unique_ptr<SupabaseClient>, 2> clients;
    std::array<std::unique_ptr<UserPreferencesSyncService>, 2> services;
    int current = 0;
    /// The device's scheduler, as last joined.
    QPointer<SyncScheduler> scheduler;
};

PreferenceStream::PreferenceStream(quint32 seed, const std::array<Device, SyncModel::devices> &devices,
    std::function<void(int, const QString &)> log, std::function<void()> settle,
    std::function<QDateTime()> worldNow)
    : m_random(seed ^ 0x9EF5u)
    , m_deviceInfo(devices)
    , m_log(std::move(log))
    , m_settle(std::move(settle))
    , m_worldNow(std::move(worldNow))
{
}

PreferenceStream::~PreferenceStream() = default;

void PreferenceStream::start(const QString &firstEmail, const QString &secondEmail, const QString &password)
{
    for (const QString &email : {firstEmail, secondEmail}) {
        auto person = std::make_unique<Person>();
        person->email = email;
        m_people.push_back(std::move(person));
    }
    for (int d = 0; d < SyncModel::devices; ++d) {
        auto device = std::make_unique<OnDevice>();
        device->settings = std::make_unique<Settings>(m_dir.filePath(u"device-%1.ini"_s.arg(d)));
        for (int p = 0; p < 2; ++p) {
            SupabaseClientOptions options;
            options.sessionStore = std::make_shared<InMemorySessionStore>();
            device->clients[p] = std::make_unique<SupabaseClient>(m_deviceInfo[d].backendUrl,
                QString::fromLatin1(SupabaseTestBackend::anonKey), std::move(options));
            m_people[p]->id
                = awaitBlocking(device->clients[p]->auth().signInWithPassword(m_people[p]->email, password))
                      .user.id;
        }
        m_devices[d] = std::move(device);
        makeServices(d);
    }
}

void PreferenceStream::signInAgain(const QString &password)
{
    for (const auto &device : m_devices)
        awaitBlocking(device->clients[0]->auth().signInWithPassword(m_people[0]->email, password));
}

void PreferenceStream::makeServices(int d)
{
    OnDevice &device = *m_devices[d];
    for (int p = 0; p < 2; ++p) {
        device.services[p] = std::make_unique<UserPreferencesSyncService>(
            device.clients[p].get(), device.settings.get(), m_deviceInfo[d].clock);
        device.services[p]->setSignedInUser(
            [this, d]() -> std::optional<QUuid> { return m_people[m_devices[d]->current]->id; });
        if (device.scheduler)
            recountOnPreferenceWrites(*device.scheduler, *device.services[p]);
    }
}

void PreferenceStream::join(int d, SyncScheduler &scheduler)
{
    const std::weak_ptr<int> alive = m_alive;
    m_devices[d]->scheduler = &scheduler;
    for (const auto &service : m_devices[d]->services)
        recountOnPreferenceWrites(scheduler, *service);
    scheduler.addKind(preferencesSyncKind(
        [this, d, alive]() -> UserPreferencesSyncService * {
            return alive.expired() || !m_devices[d] ? nullptr
                                                    : m_devices[d]->services[m_devices[d]->current].get();
        },
        [this, d, alive]() -> std::optional<QUuid> {
            if (alive.expired() || !m_devices[d])
                return std::nullopt;
            return m_people[m_devices[d]->current]->id;
        }));
}

void PreferenceStream::stepSometimes()
{
    if (pick(100) >= stepPercent)
        return;
    const int d = pick(SyncModel::devices);
    const int op = pick(100);
    if (op < 30)
        change(d, true);
    else if (op < 60)
        change(d, false);
    else if (op < 75)
        switchPerson(d, pick(2) == 0);
    else if (op < 92)
        fetch(d);
    else
        restart(d);
    m_settle();
}

void PreferenceStream::change(int d, bool weekStart)
{
    OnDevice &device = *m_devices[d];
    Person &person = *m_people[device.current];
    // What the device holds for the person, whatever another person's fetch left in the settings.
    const Values before = device.services[device.current]->valuesFor(person.id);
    Values wanted = before;
    if (weekStart)
        wanted.weekStartDay = 1 - before.weekStartDay;
    else
        wanted.timeRoundingMinutes = roundingChoices[pick(int(std::size(roundingChoices)))];
    const auto field = weekStart ? Values::WeekStartDay : Values::TimeRoundingMinutes;
    m_log(d,
        u"sets %1's %2 to %3"_s.arg(person.email.section(u'@', 0, 0), Values::columnName(field))
            .arg(wanted.value(field)));
    if (wanted.value(field) == before.value(field))
        return;
    person.changed[field][d] = wanted.value(field);
    person.changedAt[field][d] = m_worldNow();
    BackgroundTask::start(device.services[device.current].get(),
        [user = person.id, wanted](
            QPointer<UserPreferencesSyncService> sync, CancellationToken) -> QCoro::Task<> {
            if (sync)
                co_await sync->updatePreferences(user, wanted.weekStartDay, wanted.timeRoundingMinutes);
        });
}

void PreferenceStream::switchPerson(int d, bool midFetch)
{
    OnDevice &device = *m_devices[d];
    device.current = 1 - device.current;
    m_log(d,
        u"switches to %1%2"_s.arg(m_people[device.current]->email.section(u'@', 0, 0),
            midFetch ? u" and back while the fetch is out"_s : QString()));
    fetch(d);
    if (midFetch)
        device.current = 1 - device.current;
}

void PreferenceStream::fetch(int d)
{
    OnDevice &device = *m_devices[d];
    BackgroundTask::start(device.services[device.current].get(),
        [user = m_people[device.current]->id](
            QPointer<UserPreferencesSyncService> sync, CancellationToken) -> QCoro::Task<> {
            try {
                if (sync)
                    co_await sync->fetchPreferences(user);
            } catch (const UserPreferencesSyncError &) {
                // Offline: kept in lastError; the changes wait.
            }
        });
}

int PreferenceStream::requestsInFlight() const
{
    int waiting = 0;
    for (const auto &device : m_devices) {
        if (!device)
            continue;
        for (const auto &client : device->clients) {
            // The manager parents every reply it makes.
            const auto replies = client->network()->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
            for (const QNetworkReply *reply : replies)
                waiting += reply->isFinished() ? 0 : 1;
        }
    }
    return waiting;
}

void PreferenceStream::restart(int d)
{
    m_log(d, u"restarts its preferences sync"_s);
    makeServices(d);
}

QList<SyncViolation> PreferenceStream::settle()
{
    QList<SyncViolation> violations;
    m_settle();
    // What the person using a device changed there went up by the program's own triggers; another
    // person's change waits for their next sign-in there.
    for (int d = 0; d < SyncModel::devices; ++d) {
        const OnDevice &device = *m_devices[d];
        const Person &person = *m_people[device.current];
        if (device.services[device.current]->hasPendingChanges(person.id))
            violations.append({u"preference change left pending"_s,
                u"device %1 for %2, who uses it"_s.arg(d).arg(person.email)});
    }
    // Every person signs in on every device, which reads their row and sends what waits for them.
    for (int round = 0; round < 2; ++round) {
        for (int d = 0; d < SyncModel::devices; ++d) {
            OnDevice &device = *m_devices[d];
            for (int p = 0; p < 2; ++p) {
                device.current = p;
                try {
                    awaitBlocking(device.services[p]->fetchPreferences(m_people[p]->id));
                } catch (const UserPreferencesSyncError &error) {
                    violations.append({u"preferences fetch failed"_s,
                        u"device %1 for %2: %3"_s.arg(d).arg(m_people[p]->email, error.message())});
                }
            }
        }
    }
    for (int p = 0; p < 2; ++p) {
        Person &person = *m_people[p];
        const QJsonArray rows = awaitBlocking(m_devices[0]
                                                  ->clients[p]
                                                  ->from(u"user_preferences"_s)
                                                  .select()
                                                  .eq(u"user_id"_s, UuidText::lower(person.id))
                                                  .executeArray());
        if (rows.size() != 1) {
            violations.append({u"preferences row missing"_s, person.email});
            continue;
        }
        const Values server = Values::of(RemoteUserPreferences::fromJson(rows.first()));
        for (int d = 0; d < SyncModel::devices; ++d) {
            // Signed in again as the person: what the device shows them after the fetch.
            OnDevice &device = *m_devices[d];
            device.current = p;
            try {
                awaitBlocking(device.services[p]->fetchPreferences(person.id));
            } catch (const UserPreferencesSyncError &error) {
                violations.append({u"preferences fetch failed"_s,
                    u"device %1 for %2: %3"_s.arg(d).arg(person.email, error.message())});
            }
            const Values here = Values::stored(*device.settings);
            if (here != server)
                violations.append({u"preferences differ"_s,
                    u"device %1 holds %2/%3 for %4, the row %5/%6"_s.arg(d)
                        .arg(here.weekStartDay)
                        .arg(here.timeRoundingMinutes)
                        .arg(person.email)
                        .arg(server.weekStartDay)
                        .arg(server.timeRoundingMinutes)});
            if (device.services[p]->hasPendingChanges(person.id))
                violations.append(
                    {u"preference change left pending"_s, u"device %1 for %2"_s.arg(d).arg(person.email)});
        }
        for (const auto field : Values::fields) {
            const auto &changes = person.changed[field];
            QList<int> allowed;
            std::optional<QDateTime> latest;
            for (int d = 0; d < SyncModel::devices; ++d) {
                if (changes[d] && (!latest || person.changedAt[field][d] > *latest))
                    latest = person.changedAt[field][d];
            }
            // Nobody changed it: it stays; one or both did: the later change stands.
            for (int d = 0; d < SyncModel::devices; ++d) {
                if (changes[d] && SyncModel::sameMoment(person.changedAt[field][d], *latest))
                    allowed.append(*changes[d]);
            }
            if (allowed.isEmpty())
                allowed.append(person.agreed.value(field));
            if (!allowed.contains(server.value(field)))
                violations.append({u"preference change lost"_s,
                    u"%1's %2 is %3 on the server, not the latest value set since the last quiet point"_s
                        .arg(person.email, Values::columnName(field))
                        .arg(server.value(field))});
        }
        person.agreed = server;
        person.changed = {};
        person.changedAt = {};
    }
    return violations;
}
