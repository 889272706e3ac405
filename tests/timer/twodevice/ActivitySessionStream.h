#pragma once

#include "SyncModel.h"

#include <QJsonObject>
#include <QMap>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <random>

class SupabaseClient;
class SyncDevice;

/// What the person's two computers capture while timers run: closed sessions of some kind of work,
/// each sent by the computer's own triggers. At a quiet point the server holds every session a store
/// holds, alike; a computer holds the other's sessions as far as its own session syncs pulled; and the
/// server's totals of the current week per category are the two computers' shares added up, neither
/// written over the other's.
class ActivitySessionStream {
public:
    using DeviceOf = std::function<SyncDevice &(int)>;

    ActivitySessionStream(quint32 seed, DeviceOf device, QUuid userId, QUuid workspaceId,
        std::function<void(int, const QString &)> log);

    /// Both computers share their weekly totals with the workspace.
    void start();
    /// Sometimes a session captured on one device.
    void stepSometimes();
    /// The checks: a session lost with a store before it went up is on no side, so none is owed.
    /// `quietStart` is the server's time as the quiet point began: each computer's catch-ups since
    /// pulled every row written before it.
    QList<SyncViolation> settle(SupabaseClient &observer, const QDateTime &quietStart);

private:
    void capture(int d);
    static QMap<QUuid, QJsonObject> storeFacts(SyncDevice &device);
    int pick(int count) { return count <= 1 ? 0 : int(m_random() % quint32(count)); }

    std::mt19937 m_random;
    DeviceOf m_device;
    QUuid m_userId;
    QUuid m_workspaceId;
    std::function<void(int, const QString &)> m_log;
    int m_captured = 0;
};
