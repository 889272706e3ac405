#pragma once

#include "SyncSnapshot.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

/// One broken rule: a short name that classifies it and what was seen.
struct SyncViolation {
    QString rule;
    QString detail;
};

/// What the person did on each device since the devices last agreed, and what must hold once they
/// agree again: every field one device changed carries that change, a field both changed carries
/// the later of the two, a stop is never undone, a delete nobody else raced stays a delete, nothing
/// is doubled, and the tracked time is the sum the person's starts and stops give.
class SyncModel {
public:
    static constexpr int devices = 2;

    using Kind = RecordKind;

    struct Record {
        Kind kind = Kind::Entry;
        QString label;
        int creator = 0;
        /// The id in the creator's store; the backend id once known (a client's is assigned on write).
        QUuid localId;
        std::optional<QUuid> backendId;
        /// The facts the devices and the server last agreed on; none for a record made since.
        std::optional<QJsonObject> agreed;
        /// Field values each device set since the last agreement.
        std::array<QJsonObject, devices> writes;
        std::array<bool, devices> deletedBy {};
        /// Changes a deleting device had seen: they stand if another change races the deletion.
        QJsonObject overtaken;
        /// Each device's changes a later change of the other device replaced.
        std::array<QJsonObject, devices> superseded;
        /// Every value each device set per field since the last agreement, in order.
        std::array<QHash<QString, QList<QJsonValue>>, devices> written;
        /// When each device last set each field, on the server's clock.
        std::array<QHash<QString, QDateTime>, devices> writtenAt;
        /// What each device held in each field before it first set it since the last agreement.
        std::array<QJsonObject, devices> heldBefore;
        /// Every start the record had since the last agreement: the engine judges duplicates by the
        /// start it saw at the time.
        QList<QJsonValue> starts;
        /// The facts it was made with, for a record made since the last agreement.
        QJsonObject made;
        /// The device that last set the start, kept across rounds.
        std::optional<int> startSetBy;
        /// The person typed that start (a finished row added, a start edited) rather than a timer
        /// reading it from a clock; kept across rounds.
        bool startTyped = false;
        /// When a clock gave that start, on the server's clock; kept across rounds.
        std::optional<QDateTime> startReadAt;
        /// Deleted, and the deletion agreed on: it must never come back.
        bool gone = false;
        /// When each device that deleted the entry then deleted the invoice or line billing it: the
        /// entry the other device brings back is no longer billed by it. Also when a device deleted
        /// the invoice billing an entry the other had deleted: it frees the entry it brings back.
        std::array<std::optional<QDateTime>, devices> freedWhileDeleted;
        /// Each device's billing change of the entry is the one its delete of an invoice or line made,
        /// changed no more since: a delete given up takes it along, a person's later choice stays.
        std::array<bool, devices> freedByDelete {};
        /// The billing each device had chosen before such a delete freed the time, and the other's
        /// choice the delete overtook, by field: a delete given up leaves both as they were.
        struct FieldBeforeFree {
            std::optional<QJsonValue> own;
            QDateTime ownAt;
            std::optional<QJsonValue> overtook;
            /// How many writes of the field the device had made with the free's: a later one is a
            /// person's choice, which a delete given up leaves alone.
            qsizetype writesWithIt = 0;
        };
        using BillingBeforeFree = QHash<QString, FieldBeforeFree>;
        std::array<std::optional<BillingBeforeFree>, devices> billingBeforeFree;

        bool deleted() const { return deletedBy[0] || deletedBy[1]; }
        /// Whether the other side of a deletion changed the record meanwhile.
        bool raced() const;
        /// Whether the other device changed the record unseen by this device's delete: the change may
        /// bring it back here, even once the other device deletes it too.
        bool deleteRacedOn(int device) const { return !writes[1 - device].isEmpty(); }
    };

    explicit SyncModel(QStringList deviceNames, double staleCapSeconds);
    /// How far the devices' clocks lie apart: a device closes a timer overtaken by a newer one whose
    /// start lies ahead on its clock at its own now, up to this much before that start.
    void setClockSpreadMs(qint64 spreadMs) { m_clockSpreadMs = spreadMs; }
    /// The time on the server's clock, at which the changes learned from now on are made.
    void setNow(const QDateTime &now) { m_now = now; }

    /// Adds a record made on `device`; answers its label ("E1", "C2", …).
    QString add(Kind kind, int device, const QUuid &localId, const std::optional<QUuid> &backendId,
        const QJsonObject &writes);
    /// A change made on `device`, which showed `seen` before it: a change of the other device
    /// it already showed, and had not set itself, is overtaken.
    void write(
        Record &record, int device, const QString &field, const QJsonValue &value, const QJsonObject &seen);
    /// A deletion on `device`, which showed `seen`: changes of the other device it showed are overtaken;
    /// the others race the deletion.
    void remove(Record &record, int device, const QJsonObject &seen);
    /// Idle time discarded on `device`: the running entry's start moves to `start`, read off its timer.
    void discardIdle(Record &record, int device, const QJsonValue &start, const QJsonObject &seen);
    /// `device`, which deleted the entry, deleted the invoice or line that billed it; or deleted the
    /// invoice billing an entry the other device deleted, which it may bring back.
    void freeDeleted(Record &record, int device) { record.freedWhileDeleted[size_t(device)] = m_now; }
    /// `device` freed the entry's time by deleting the invoice or line that billed it, showing `seen`.
    /// Time it held not billable there that the server bills on that record (`billedThere`) is freed
    /// not billable by the same change: that billing made it billable only as billed time.
    void freeByDelete(Record &record, int device, const QJsonObject &seen, bool billedThere = false);
    /// A delete given up frees nothing: the device's billing choice is the one it made before.
    void takeBackFree(Record &record, int device);

    Record *entry(const QUuid &id);
    /// The record of a taxonomy object a device holds: by backend id, else made there and unwritten.
    Record *taxonomy(Kind kind, int device, const std::optional<QUuid> &backendId, const QUuid &localId);
    std::vector<Record> &records() { return m_records; }
    /// The entries billed by a line of an invoice the server holds: a line that stands bills its
    /// time, so an editor's unbilled or not billable, made unaware of the invoice, gives way to it.
    void setBilledOnStandingLines(QSet<QUuid> entryIds) { m_billedOnStandingLines = std::move(entryIds); }

    /// What each device's store must never show, whatever the network did: a stop it made or agreed
    /// on undone, a delete it made and nobody raced brought back.
    QList<SyncViolation> checkDevice(int device, const SyncSnapshot &store) const;
    /// Both stores and the server after a quiet point, at `now`.
    QList<SyncViolation> checkAgreement(const std::array<SyncSnapshot, devices> &stores,
        const SyncSnapshot &server, const QDateTime &now) const;
    /// A device's store replaced by an older one: what it changed and the server never got is given
    /// up, what reached the server stands.
    void giveUp(int device, const SyncSnapshot &server);
    /// Takes the server's facts as agreed and starts a new round.
    void agree(const SyncSnapshot &server);

    static QString kindName(Kind kind);
    /// Changes this close together on the server's clock may be ordered either way: the devices date
    /// them through offsets they measure from answers stamped to the second.
    static constexpr qint64 sameMomentMs = 5000;
    static bool sameMoment(const QDateTime &a, const QDateTime &b)
    {
        return std::abs(a.msecsTo(b)) <= sameMomentMs;
    }

private:
    void checkEntries(const std::array<SyncSnapshot, devices> &stores, const SyncSnapshot &server,
        const QDateTime &now, QList<SyncViolation> &out) const;
    void checkTaxonomy(Kind kind, const std::array<SyncSnapshot, devices> &stores, const SyncSnapshot &server,
        QList<SyncViolation> &out) const;
    /// The values a field may have after the round; empty when nothing is expected of it.
    QList<QJsonValue> allowed(const Record &record, const QString &field) const;
    /// The device whose change of a field both changed stands: the later one; none when they came
    /// too close together to tell, or the field follows its own rule (a stop, a start moved later).
    std::optional<int> laterChange(const Record &record, const QString &field) const;
    /// Ends the engine may give a timer nobody stopped: a newer timer's start, or its stale cap.
    QList<QJsonValue> closingEnds(const Record &record, const QJsonObject &facts) const;
    /// Whether `end` closes the timer before a newer timer's start that lay ahead on the closing
    /// device's clock, by no more than the clocks lie apart.
    bool closedBeforeANewerStart(const Record &record, const QJsonObject &facts, const QJsonValue &end) const;
    /// Whether the person set the entries of `ids` apart: gave them their start on one device, or at
    /// most one of them has a start read from a clock that could be a copy of another's.
    bool setApartByThePerson(const QList<QUuid> &ids) const;
    /// Whether the entry ends where it starts: a timer stopped as it began holds no time to copy.
    bool stoppedAtItsStart(const Record &record) const;
    /// A running entry the engine may drop for a newer running one of the same task nearby.
    bool mayBeDuplicate(const Record &record) const;
    /// Whether the entry ends where a device moved its start to: the engine closed the timer for a
    /// newer one at a moment before that start, and the move past that end left it ending there.
    bool closedBeforeItsMovedStart(
        const Record &record, const QJsonObject &facts, const QJsonValue &end) const;
    /// Of two timers begun at one instant the greater id is the newer, on every device.
    static bool newerAtTheSameStart(const Record &record, const Record &other);
    /// A running entry nobody stopped that began with another device's newer timer: the device
    /// that started it discards it, as a timer replaced before it ran.
    bool mayHaveLostATie(const Record &record) const;
    QString sideName(int side) const;
    /// The entries' labels, for a report.
    QString labels(const QList<QUuid> &ids) const;

    QStringList m_deviceNames;
    double m_staleCapSeconds;
    qint64 m_clockSpreadMs = 0;
    QDateTime m_now;
    std::vector<Record> m_records;
    QSet<QUuid> m_billedOnStandingLines;
    std::array<int, 4> m_counters {};
};
