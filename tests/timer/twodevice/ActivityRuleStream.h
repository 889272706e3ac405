#pragma once

#include "SyncModel.h"

#include <QJsonObject>
#include <QMap>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <optional>
#include <random>

class SupabaseClient;
class SyncDevice;

/// The person's activity rules on both devices: rules learned, changed (switched off, taught a kind
/// of work, their pattern edited) and deleted on either device, on- and offline, each pushed as the
/// program does after a change, and syncs in between. At a quiet point, once the devices' own
/// triggers ran and the person opened the Rules screen on each, both stores and the server hold the
/// same rules, a rule a device deleted is gone (a delete wins over a change elsewhere), and a field
/// only one device changed carries that change.
class ActivityRuleStream {
public:
    using DeviceOf = std::function<SyncDevice &(int)>;

    ActivityRuleStream(quint32 seed, DeviceOf device, QUuid userId, QUuid workspaceId,
        std::function<void(int, const QString &)> log);

    /// Sometimes one step on one device.
    void stepSometimes();
    /// One change of a rule on `d` that goes up at once: a rule learned, or one changed.
    void writeOnce(int d);
    /// The store of `d` is about to be replaced by an older one or lost: what it changed that the
    /// server does not hold is given up.
    void giveUp(int d, SupabaseClient &observer);
    /// The Rules screen appears on `d`, which syncs the rules.
    void lookAtRules(int d);
    /// The checks; then the server's rules become the agreed ones.
    QList<SyncViolation> settle(SupabaseClient &observer);

private:
    struct Rule {
        QString label;
        int creator = 0;
        /// The facts last agreed on; none for a rule made since.
        std::optional<QJsonObject> agreed;
        std::array<QJsonObject, SyncModel::devices> writes;
        std::array<bool, SyncModel::devices> deletedBy {};
        /// Deleted and agreed on: never to return.
        bool gone = false;
    };

    void learn(int d);
    void change(int d);
    void remove(int d);
    void sync(int d);
    /// A write of the Rules screen, through its editor: a switch, a delete, a new rule, Remember
    /// or Ignore on a review card (ActivityRuleScreenWrites.cpp).
    void screenWrite(int d);
    /// Records a rule the device just made, with the facts it holds.
    void recordMade(int d, const QUuid &id, const QString &how);
    /// Pushes the pending rules as the program does after a change; offline they stay pending.
    void pushSoon(int d);
    /// The rules `d` holds, in the order they were made.
    QList<QUuid> held(int d);
    QMap<QUuid, QJsonObject> storeFacts(int d);
    static QCoro::Task<QMap<QUuid, QJsonObject>> serverFacts(SupabaseClient &client, QUuid userId);
    int pick(int count) { return count <= 1 ? 0 : int(m_random() % quint32(count)); }

    std::mt19937 m_random;
    DeviceOf m_device;
    QUuid m_userId;
    QUuid m_workspaceId;
    std::function<void(int, const QString &)> m_log;
    QMap<QUuid, Rule> m_rules;
    QList<QUuid> m_order;
    int m_made = 0;
};
