#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

class TimeEntry;

/// The argument object of the server procedure "upsert_time_entry": up to 20 "p_"-prefixed
/// parameters, every value a text, a parameter without a value left out.
class TimeEntryUpsertParameters {
public:
    using Map = QMap<QString, QString>;

    /// What "p_billing_status" carries: "invoiced" and "paid" as stored on billable time, everything
    /// else "unbilled" (the server knows no "nonBillable").
    static QString billingStatusText(const TimeEntry &entry);
    /// What "p_is_billable" carries. A non-billable billing state sends false whatever the flag
    /// says: the server keeps non-billable entries as "unbilled", so the flag is all that tells
    /// them apart when the row comes back.
    static bool isBillableForServer(const TimeEntry &entry);
    /// The entry's own workspace, else its task's project's.
    static std::optional<QUuid> workspaceId(const TimeEntry &entry);
    /// The backend id of the project of the entry's task.
    static std::optional<QUuid> projectId(const TimeEntry &entry);
    /// The backend id of the entry's task; without a task here yet, the id of the task its row
    /// had (kept for the relink), so an upload does not take the task off the server's row.
    static std::optional<QUuid> taskId(const TimeEntry &entry);

    /// The parameters from the entry's values at this moment; `taskId` is left out by the
    /// fallback that sends the entry without its task.
    static Map build(const TimeEntry &entry, const QUuid &userId, const QString &billingStatus,
        const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &projectId,
        const std::optional<QUuid> &taskId);
    /// The ids and billing text worked out from the entry itself.
    static Map build(const TimeEntry &entry, const QUuid &userId, bool withTask = true);

    static QJsonObject toJson(const Map &parameters);

    /// The shortest text that reads back as the same number, with at least one fraction digit:
    /// 3600 -> "3600.0", 0.85 -> "0.85".
    static QString realNumberText(double value);
};
