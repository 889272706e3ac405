#pragma once

#include "SyncModel.h"
#include "sync/SyncScheduler.h"

#include <QList>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <array>
#include <functional>
#include <memory>
#include <random>

class ManualClock;
class Settings;
class SupabaseClient;
class UserPreferencesSyncService;

/// The preferences that follow the person, on both devices, for two people who take turns on
/// them: changes of the week start and the rounding step, switches of the signed-in person (also
/// while a fetch is out), fetches and restarts, through each device's own network path. Each device
/// keeps the two settings in a file of its own, so the timers of the run keep their own rules; the
/// changes of whoever uses a device are sent by that device's scheduler, as the program's are. At a
/// quiet point nothing of the people using the devices waits; then every person signs in on every
/// device, which reads their row, and devices and rows agree: a value only one device changed since the
/// last quiet point is the one that stands, of two changes the later.
class PreferenceStream {
public:
    struct Device {
        QUrl backendUrl;
        ManualClock *clock = nullptr;
    };

    /// `worldNow` tells when a change is made, on the server's clock.
    PreferenceStream(quint32 seed, const std::array<Device, SyncModel::devices> &devices,
        std::function<void(int, const QString &)> log, std::function<void()> settle,
        std::function<QDateTime()> worldNow);
    ~PreferenceStream();

    /// Signs both people in on both devices; the second person is made on the backend by `signUp`.
    void start(const QString &firstEmail, const QString &secondEmail, const QString &password);
    /// Signs the first person in again on every device, after a sign-out ended their sessions.
    void signInAgain(const QString &password);
    /// Sometimes one step on one device.
    void stepSometimes();
    /// One change of a preference on `d`, which goes up at once.
    void changeOnce(int d) { change(d, pick(2) == 0); }
    /// The preferences of whoever uses device `d` join its scheduler, which sends them as the
    /// program's does.
    void join(int d, SyncScheduler &scheduler);
    /// Every person signs in on every device; then the checks.
    QList<SyncViolation> settle();
    /// Requests of the people's own clients that wait for their answer: a device is not quiet while
    /// one is out.
    int requestsInFlight() const;

private:
    struct Person;
    struct OnDevice;

    void change(int d, bool weekStart);
    void switchPerson(int d, bool midFetch);
    void fetch(int d);
    void restart(int d);
    void makeServices(int d);
    int pick(int count) { return count <= 1 ? 0 : int(m_random() % quint32(count)); }

    std::mt19937 m_random;
    std::array<Device, SyncModel::devices> m_deviceInfo;
    std::function<void(int, const QString &)> m_log;
    std::function<void()> m_settle;
    std::function<QDateTime()> m_worldNow;
    /// Whether the stream still exists, for the kinds the devices' schedulers hold.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<Person>> m_people;
    std::array<std::unique_ptr<OnDevice>, SyncModel::devices> m_devices;
};
