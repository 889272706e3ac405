#include "SyncModel.h"

#include "platform/foundation/Iso8601.h"

#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/// The entry fields a person changes; the rest follow from them or from the scope.
const QStringList entryFields {u"started_at"_s, u"ended_at"_s, u"note"_s, u"task_id"_s, u"is_billable"_s,
    u"billing_status"_s, u"hourly_rate"_s};
constexpr double secondsTolerance = 1.0;
constexpr double duplicateWindowSeconds = 300;
/// A little beyond the clocks' spread: a close runs a few steps of the loop after its now.
constexpr qint64 closeSlackMs = 60 * 1000;

std::optional<QDateTime> instant(const QJsonValue &value)
{
    return value.isString() ? Iso8601::parse(value.toString()) : std::nullopt;
}

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

/// Seconds the facts of one entry count at `now`: a running entry up to now.
double trackedSeconds(const QJsonObject &facts, const QDateTime &now)
{
    const std::optional<QDateTime> start = instant(facts.value(u"started_at"_s));
    const std::optional<QDateTime> end = instant(facts.value(u"ended_at"_s));
    if (!start)
        return 0;
    if (!end)
        return std::max(0.0, secondsBetween(*start, now));
    const QJsonValue duration = facts.value(u"duration_seconds"_s);
    return duration.isDouble() ? duration.toDouble() : std::max(0.0, secondsBetween(*start, *end));
}

QString hms(double seconds)
{
    const qint64 whole = qRound64(seconds);
    return u"%1%2:%3:%4"_s.arg(whole < 0 ? u"-"_s : QString())
        .arg(std::abs(whole) / 3600)
        .arg(std::abs(whole) / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(std::abs(whole) % 60, 2, 10, QLatin1Char('0'));
}

QString shown(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return u"null"_s;
    if (value.isString())
        return u"\""_s + value.toString() + u"\""_s;
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return QString::number(value.toDouble(), 'g', 12);
}

QString shownList(const QList<QJsonValue> &values)
{
    QStringList texts;
    for (const QJsonValue &value : values)
        texts.append(shown(value));
    return texts.join(u" or "_s);
}

} // namespace

bool SyncModel::Record::raced() const
{
    // A deletion races a change the deleting device had not seen, or one made after it.
    for (int d = 0; d < devices; ++d) {
        const int other = 1 - d;
        if (deletedBy[d] && !deletedBy[other] && !writes[other].isEmpty())
            return true;
    }
    return false;
}

SyncModel::SyncModel(QStringList deviceNames, double staleCapSeconds)
    : m_deviceNames(std::move(deviceNames))
    , m_staleCapSeconds(staleCapSeconds)
{
}

QString SyncModel::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Entry:
        return u"entry"_s;
    case Kind::Client:
        return u"client"_s;
    case Kind::Project:
        return u"project"_s;
    case Kind::Task:
        return u"task"_s;
    }
    return {};
}

QString SyncModel::sideName(int side) const
{
    return side < devices ? m_deviceNames.value(side) : u"server"_s;
}

QString SyncModel::add(Kind kind, int device, const QUuid &localId, const std::optional<QUuid> &backendId,
    const QJsonObject &writes)
{
    static const QString prefixes = u"ECPT"_s;
    Record record;
    record.kind = kind;
    record.label = prefixes.at(int(kind)) + QString::number(++m_counters[int(kind)]);
    record.creator = device;
    record.localId = localId;
    record.backendId = backendId;
    record.writes[device] = writes;
    record.made = writes;
    for (auto it = writes.begin(); it != writes.end(); ++it)
        record.writtenAt[device].insert(it.key(), m_now);
    if (writes.contains(u"started_at"_s)) {
        record.starts.append(writes.value(u"started_at"_s));
        record.startSetBy = device;
        record.startTyped = writes.value(u"ended_at"_s).isString();
        if (!record.startTyped)
            record.startReadAt = m_now;
    }
    m_records.push_back(record);
    return m_records.back().label;
}

void SyncModel::write(
    Record &record, int device, const QString &field, const QJsonValue &value, const QJsonObject &seen)
{
    // A device edits an entry it deleted only once another device's racing change brought it back
    // there: its delete is over.
    record.deletedBy[device] = false;
    QJsonObject &other = record.writes[1 - device];
    // A change that left the agreed value in place (not billable keeps the status "unbilled") shows
    // nothing: seeing that value proves nothing about having seen the change. Nor does a value the
    // other device had set before and left since (archived, restored, archived again offline): the
    // earlier one may be what this device saw.
    const QJsonValue latest = other.value(field);
    QList<QJsonValue> values = record.written[1 - device].value(field);
    if (values.isEmpty() || values.last() != latest)
        values.append(latest);
    // A record made since the last agreement starts from the value it was made with.
    if (record.agreed)
        values.prepend(record.agreed->value(field));
    else if (record.made.contains(field))
        values.prepend(record.made.value(field));
    qsizetype changed = values.size() - 2;
    while (changed >= 0 && values.at(changed) == latest)
        --changed;
    const bool visible = changed < 0 ? !record.agreed : !values.first(changed).contains(latest);
    // Nor does a value this device set itself: the other may have set the same one unseen (both
    // moved an entry to one task, one of them offline), and that change still stands beside this.
    const QJsonObject &own = record.writes[device];
    const bool ownValue = own.contains(field) && own.value(field) == seen.value(field);
    if (other.contains(field) && visible && !ownValue && seen.value(field) == other.value(field))
        record.superseded[1 - device].insert(field, other.take(field));
    if (!record.heldBefore[device].contains(field))
        record.heldBefore[device].insert(field, seen.value(field));
    record.writes[device].insert(field, value);
    record.written[device][field].append(value);
    record.writtenAt[device].insert(field, m_now);
    if (field == u"billing_status"_s)
        record.freedByDelete[size_t(device)] = false;
    if (field == u"started_at"_s) {
        record.starts.append(value);
        record.startSetBy = device;
        record.startTyped = true;
        record.startReadAt.reset();
    }
}

void SyncModel::freeByDelete(Record &record, int device, const QJsonObject &seen, bool billedThere)
{
    const QString status = u"billing_status"_s;
    const QString billable = u"is_billable"_s;
    const bool billedSeen
        = seen.value(status) == QJsonValue(u"invoiced"_s) || seen.value(status) == QJsonValue(u"paid"_s);
    QStringList fields {status};
    if (billedThere && !billedSeen && seen.value(billable) == QJsonValue(false))
        fields.append(billable);
    const size_t here = size_t(device);
    const bool first = !record.freedByDelete[here];
    if (first)
        record.billingBeforeFree[here].emplace();
    for (const QString &field : std::as_const(fields)) {
        // Recorded once per delete: a second pass (a payment heard since) keeps what the first found.
        const bool recorded
            = record.billingBeforeFree[here] && record.billingBeforeFree[here]->contains(field);
        Record::FieldBeforeFree before;
        if (record.writes[device].contains(field)) {
            before.own = record.writes[device].value(field);
            before.ownAt = record.writtenAt[device].value(field);
        }
        const bool otherHad = record.writes[1 - device].contains(field);
        const QJsonValue other = record.writes[1 - device].value(field);
        write(record, device, field, field == status ? QJsonValue(u"unbilled"_s) : QJsonValue(false), seen);
        if (!record.billingBeforeFree[here])
            continue;
        if (recorded) {
            (*record.billingBeforeFree[here])[field].writesWithIt = record.written[here].value(field).size();
            continue;
        }
        if (otherHad && !record.writes[1 - device].contains(field))
            before.overtook = other;
        before.writesWithIt = record.written[here].value(field).size();
        record.billingBeforeFree[here]->insert(field, before);
    }
    record.freedByDelete[here] = true;
}

void SyncModel::takeBackFree(Record &record, int device)
{
    const size_t here = size_t(device);
    const std::optional<Record::BillingBeforeFree> before = record.billingBeforeFree[here];
    record.billingBeforeFree[here].reset();
    record.freedByDelete[here] = false;
    if (!before)
        return;
    for (auto it = before->cbegin(); it != before->cend(); ++it) {
        const QString &field = it.key();
        // The status is the caller's to judge; any other field the free set is taken back only while
        // no later choice of the device replaced it.
        if (field != u"billing_status"_s && record.written[here].value(field).size() != it->writesWithIt)
            continue;
        if (it->own) {
            record.writes[device].insert(field, *it->own);
            record.writtenAt[device].insert(field, it->ownAt);
        } else {
            record.writes[device].remove(field);
            record.writtenAt[device].remove(field);
        }
        if (it->overtook && !record.writes[1 - device].contains(field)) {
            record.writes[1 - device].insert(field, *it->overtook);
            record.superseded[1 - device].remove(field);
        }
    }
}

void SyncModel::discardIdle(Record &record, int device, const QJsonValue &start, const QJsonObject &seen)
{
    write(record, device, u"started_at"_s, start, seen);
    record.startTyped = false;
    record.startReadAt = m_now;
}

void SyncModel::remove(Record &record, int device, const QJsonObject &seen)
{
    QJsonObject &other = record.writes[1 - device];
    const QJsonObject &own = record.writes[device];
    for (const QString &field : other.keys()) {
        // The same value set here is no sign the other device's change arrived: both may have
        // discarded the same idle minute, and the delete then races the other's change.
        const bool setHereToo = own.contains(field) && own.value(field) == other.value(field);
        if (seen.value(field) == other.value(field) && !setHereToo)
            record.overtaken.insert(field, other.take(field));
    }
    record.deletedBy[device] = true;
}

SyncModel::Record *SyncModel::entry(const QUuid &id)
{
    for (Record &record : m_records) {
        if (record.kind == Kind::Entry && record.localId == id)
            return &record;
    }
    return nullptr;
}

SyncModel::Record *SyncModel::taxonomy(
    Kind kind, int device, const std::optional<QUuid> &backendId, const QUuid &localId)
{
    for (Record &record : m_records) {
        if (record.kind != kind)
            continue;
        if (backendId && record.backendId == backendId)
            return &record;
        if (record.creator == device && record.localId == localId)
            return &record;
    }
    return nullptr;
}

std::optional<int> SyncModel::laterChange(const Record &record, const QString &field) const
{
    if (record.deleted() || !record.writes[0].contains(field) || !record.writes[1].contains(field))
        return std::nullopt;
    if (record.kind == Kind::Entry) {
        // A start moved later is never moved back, and of two stops of a running timer the earlier
        // holds; only a finished entry's end corrected on both follows the later change.
        if (field == u"started_at"_s)
            return std::nullopt;
        const bool corrections = record.agreed && record.agreed->value(field).isString()
            && record.writes[0].value(field).isString() && record.writes[1].value(field).isString();
        if (field == u"ended_at"_s && !corrections)
            return std::nullopt;
    }
    // A device that changed the field and set it back to the agreed value (archived and restored
    // offline) made a change as much as any other: it is dated, and the later change stands. Set
    // back to another value it held, it changed nothing the server hears of: the other's may stand.
    for (int d = 0; d < devices; ++d) {
        const QJsonValue held = record.heldBefore[d].value(field);
        if (!record.heldBefore[d].contains(field) || held != record.writes[d].value(field))
            continue;
        const QList<QJsonValue> values = record.written[d].value(field);
        const bool changedBack = record.agreed && record.agreed->contains(field)
            && record.agreed->value(field) == held
            && std::any_of(values.begin(), values.end(), [&held](const QJsonValue &v) { return v != held; });
        if (!changedBack)
            return std::nullopt;
    }
    const QDateTime first = record.writtenAt[0].value(field);
    const QDateTime second = record.writtenAt[1].value(field);
    if (!first.isValid() || !second.isValid() || sameMoment(first, second))
        return std::nullopt;
    return first > second ? 0 : 1;
}

QList<QJsonValue> SyncModel::allowed(const Record &record, const QString &field) const
{
    QList<QJsonValue> values;
    const std::optional<int> later = laterChange(record, field);
    for (int d = 0; d < devices; ++d) {
        if (record.writes[d].contains(field) && (!later || *later == d))
            values.append(record.writes[d].value(field));
    }
    if (values.isEmpty() && record.overtaken.contains(field))
        values.append(record.overtaken.value(field));
    if (values.isEmpty() && record.agreed && record.agreed->contains(field))
        values.append(record.agreed->value(field));
    if (record.raced()) {
        // What the deleting device wrote left the server with the row: the entry the other device
        // brings back may carry what that device last saw instead.
        for (int d = 0; d < devices; ++d) {
            if (!record.deletedBy[d] || !record.writes[d].contains(field)
                || record.writes[1 - d].contains(field))
                continue;
            if (record.superseded[1 - d].contains(field))
                values.append(record.superseded[1 - d].value(field));
            else if (record.overtaken.contains(field))
                values.append(record.overtaken.value(field));
            else if (record.agreed && record.agreed->contains(field))
                values.append(record.agreed->value(field));
            else if (!record.agreed && record.made.contains(field))
                values.append(record.made.value(field));
        }
    }
    if (field == u"billing_status"_s && record.kind == Kind::Entry) {
        // The flag and the state are one billing choice: time made not billable after the other device
        // billed it, unaware of that, keeps the state it held; the line bills it no more.
        const QString billable = u"is_billable"_s;
        for (int d = 0; d < devices; ++d) {
            const int other = 1 - d;
            if (record.writes[d].value(billable) != QJsonValue(false) || record.writes[d].contains(field)
                || !record.writes[other].contains(field))
                continue;
            const QDateTime madeNotBillable = record.writtenAt[d].value(billable);
            const QDateTime billed = record.writtenAt[other].value(field);
            if (!madeNotBillable.isValid() || !billed.isValid() || madeNotBillable <= billed)
                continue;
            if (record.agreed && record.agreed->contains(field))
                values = {record.agreed->value(field)};
            else if (!record.agreed && record.made.contains(field))
                values = {record.made.value(field)};
        }
    }
    if (field == u"billing_status"_s) {
        for (int d = 0; d < devices; ++d) {
            const std::optional<QDateTime> &freed = record.freedWhileDeleted[size_t(d)];
            const bool deletedHere = record.deletedBy[size_t(d)];
            if (!freed || (!deletedHere && !record.deletedBy[size_t(1 - d)]))
                continue;
            // Brought back by the other device, the time is freed by that delete unless the other
            // device chose its billing after it; brought back by this one, which deleted its invoice
            // after the other deleted it, unless this device chose its billing since.
            const QDateTime chosen = record.writtenAt[size_t(deletedHere ? 1 - d : d)].value(field);
            const QJsonValue unbilled(u"unbilled"_s);
            if (chosen.isValid() && sameMoment(chosen, *freed)) {
                if (!values.contains(unbilled))
                    values.append(unbilled);
            } else if (!chosen.isValid() || chosen < *freed) {
                values = {unbilled};
            }
        }
    }
    if (field == u"ended_at"_s) {
        // A stop made anywhere is never undone by the other side's running copy.
        const bool stopped
            = std::any_of(values.begin(), values.end(), [](const QJsonValue &v) { return !v.isNull(); });
        if (stopped)
            values.removeIf([](const QJsonValue &v) { return v.isNull(); });
        // Idle time discarded past a stop made elsewhere: the entry ends where it now starts.
        const QList<QJsonValue> starts = allowed(record, u"started_at"_s);
        QList<QJsonValue> ends;
        for (const QJsonValue &end : values) {
            const std::optional<QDateTime> to = instant(end);
            bool passed = false;
            for (const QJsonValue &start : starts) {
                const std::optional<QDateTime> from = instant(start);
                if (from && to && *to < *from) {
                    ends.append(start);
                    passed = true;
                }
            }
            if (!passed)
                ends.append(end);
        }
        values = ends;
    }
    return values;
}

QList<QJsonValue> SyncModel::closingEnds(const Record &record, const QJsonObject &facts) const
{
    QList<QJsonValue> ends;
    const std::optional<QDateTime> start = instant(facts.value(u"started_at"_s));
    if (!start)
        return ends;
    ends.append(Iso8601::withMilliseconds(start->addMSecs(qint64(m_staleCapSeconds * 1000.0))));
    for (const Record &other : m_records) {
        if (other.kind != Kind::Entry || &other == &record || other.agreed)
            continue;
        // Every start the newer timer had: a takeover ends the older timer at the start of that
        // moment, and discarding idle time later moves the newer start without reopening the gap.
        // One that began before this start closed nothing: idle time discarded past that close made
        // this entry the newer timer, and it runs on. Of two begun at one instant the greater id is
        // the newer, on every device.
        for (const QJsonValue &value : other.starts) {
            const std::optional<QDateTime> otherStart = instant(value);
            if (otherStart
                && (*otherStart > *start || (*otherStart == *start && newerAtTheSameStart(record, other))))
                ends.append(value);
        }
    }
    return ends;
}

bool SyncModel::closedBeforeANewerStart(
    const Record &record, const QJsonObject &facts, const QJsonValue &end) const
{
    const std::optional<QDateTime> start = instant(facts.value(u"started_at"_s));
    const std::optional<QDateTime> closed = instant(end);
    if (m_clockSpreadMs == 0 || !start || !closed || *closed <= *start)
        return false;
    for (const Record &other : m_records) {
        if (other.kind != Kind::Entry || &other == &record || other.agreed)
            continue;
        for (const QJsonValue &value : other.starts) {
            const std::optional<QDateTime> otherStart = instant(value);
            if (otherStart && *otherStart > *closed
                && closed->msecsTo(*otherStart) <= m_clockSpreadMs + closeSlackMs)
                return true;
        }
    }
    return false;
}

bool SyncModel::closedBeforeItsMovedStart(
    const Record &record, const QJsonObject &facts, const QJsonValue &end) const
{
    const QJsonValue start = facts.value(u"started_at"_s);
    const std::optional<QDateTime> moved = instant(start);
    if (end != start || !moved || !allowed(record, u"started_at"_s).contains(start))
        return false;
    for (const QJsonValue &value : record.starts) {
        const std::optional<QDateTime> earlier = instant(value);
        if (!earlier || *earlier >= *moved)
            continue;
        // Closed at the stale cap that the move passed. A move past a newer timer's start makes
        // this the newer timer, which runs on (closingEnds), so only the cap counts here.
        if (earlier->addMSecs(qint64(m_staleCapSeconds * 1000.0)) <= *moved)
            return true;
        // Or at the closing device's own now, after the start it knew and up to the clocks' spread
        // before a newer start ahead on its clock, one still after the moved start: a now the move
        // may have passed.
        if (m_clockSpreadMs == 0)
            continue;
        for (const Record &other : m_records) {
            if (other.kind != Kind::Entry || &other == &record || other.agreed)
                continue;
            for (const QJsonValue &otherValue : other.starts) {
                const std::optional<QDateTime> otherStart = instant(otherValue);
                if (otherStart && *otherStart > *moved
                    && moved->msecsTo(*otherStart) <= m_clockSpreadMs + closeSlackMs)
                    return true;
            }
        }
    }
    return false;
}

bool SyncModel::newerAtTheSameStart(const Record &record, const Record &other)
{
    return other.localId.toRfc4122() > record.localId.toRfc4122();
}

bool SyncModel::mayHaveLostATie(const Record &record) const
{
    const QList<QJsonValue> ends = allowed(record, u"ended_at"_s);
    if (ends.size() != 1 || !ends.front().isNull())
        return false;
    for (const Record &other : m_records) {
        if (other.kind != Kind::Entry || &other == &record || other.creator == record.creator || other.agreed
            || !newerAtTheSameStart(record, other))
            continue;
        for (const QJsonValue &start : record.starts) {
            if (other.starts.contains(start))
                return true;
        }
    }
    return false;
}

bool SyncModel::mayBeDuplicate(const Record &record) const
{
    const QList<QJsonValue> ends = allowed(record, u"ended_at"_s);
    if (ends.size() != 1 || !ends.front().isNull())
        return false;
    const QList<QJsonValue> tasks = allowed(record, u"task_id"_s);
    for (const Record &other : m_records) {
        if (other.kind != Kind::Entry || &other == &record || other.creator == record.creator || other.agreed)
            continue;
        // The task it started on, though a later change may have moved it since.
        const QJsonObject &started = other.superseded[other.creator].contains(u"task_id"_s)
            ? other.superseded[other.creator]
            : other.writes[other.creator];
        // Or the one it was made with: its own device may have moved it since, after the engine
        // judged the duplicate. Or any task either device moved it to since: the engine judged by
        // the task the server's row held when the upload pass read it.
        const auto onTask = [&] {
            if (tasks.contains(started.value(u"task_id"_s)) || tasks.contains(other.made.value(u"task_id"_s)))
                return true;
            for (const auto &written : other.written) {
                for (const QJsonValue &task : written.value(u"task_id"_s)) {
                    if (tasks.contains(task))
                        return true;
                }
            }
            return false;
        };
        if (!onTask())
            continue;
        for (const QJsonValue &start : record.starts) {
            for (const QJsonValue &otherStart : other.starts) {
                const std::optional<QDateTime> a = instant(start);
                const std::optional<QDateTime> b = instant(otherStart);
                if (a && b && std::abs(secondsBetween(*a, *b)) <= duplicateWindowSeconds)
                    return true;
            }
        }
    }
    return false;
}

QList<SyncViolation> SyncModel::checkDevice(int device, const SyncSnapshot &store) const
{
    QList<SyncViolation> out;
    const QString where = m_deviceNames.value(device);
    for (const Record &record : m_records) {
        if (record.kind != Kind::Entry || !store.entries.contains(record.localId))
            continue;
        if (record.gone || (record.deletedBy[device] && !record.deleteRacedOn(device))) {
            out.append({u"deleted entry returns"_s,
                u"%1 deleted on %2 is back on %3"_s.arg(
                    record.label, record.gone ? u"both"_s : where, where)});
            continue;
        }
        const QJsonValue end = store.entries.value(record.localId).value(u"ended_at"_s);
        const bool agreedStopped = record.agreed && !record.agreed->value(u"ended_at"_s).isNull();
        const bool stoppedHere = !record.writes[device].value(u"ended_at"_s).isNull()
            && record.writes[device].contains(u"ended_at"_s);
        if (end.isNull() && (agreedStopped || stoppedHere)) {
            out.append({u"stopped entry runs again"_s,
                u"%1 stopped %2 runs again on %3"_s.arg(
                    record.label, agreedStopped ? u"(agreed)"_s : u"on "_s + where, where)});
        }
    }
    return out;
}

QList<SyncViolation> SyncModel::checkAgreement(
    const std::array<SyncSnapshot, devices> &stores, const SyncSnapshot &server, const QDateTime &now) const
{
    QList<SyncViolation> out;
    for (int d = 0; d < devices; ++d)
        out.append(checkDevice(d, stores[d]));
    checkEntries(stores, server, now, out);
    for (const Kind kind : {Kind::Client, Kind::Project, Kind::Task})
        checkTaxonomy(kind, stores, server, out);
    for (int d = 0; d < devices; ++d) {
        for (auto it = stores[d].pendingEntries.cbegin(); it != stores[d].pendingEntries.cend(); ++it) {
            const Record *record = nullptr;
            for (const Record &r : m_records) {
                if (r.kind == Kind::Entry && r.localId == it.key())
                    record = &r;
            }
            out.append({u"upload left pending"_s,
                u"%1 on %2 still needs sync: %3"_s.arg(record ? record->label : it.key().toString(),
                    m_deviceNames.value(d), it.value().isEmpty() ? u"no error"_s : it.value())});
        }
    }
    return out;
}

void SyncModel::checkEntries(const std::array<SyncSnapshot, devices> &stores, const SyncSnapshot &server,
    const QDateTime &now, QList<SyncViolation> &out) const
{
    const std::array<const SyncSnapshot *, devices + 1> sides {&stores[0], &stores[1], &server};
    QSet<QUuid> known;
    double modelTotal = 0;
    for (const Record &record : m_records) {
        if (record.kind != Kind::Entry)
            continue;
        known.insert(record.localId);
        std::array<bool, devices + 1> present {};
        QStringList on;
        QStringList off;
        for (int s = 0; s <= devices; ++s) {
            present[s] = sides[s]->entries.contains(record.localId);
            (present[s] ? on : off).append(sideName(s));
        }
        const bool anywhere = !on.isEmpty();
        const bool everywhere = off.isEmpty();
        const bool mustBeGone = record.gone || (record.deleted() && !record.raced());
        if (mustBeGone) {
            if (anywhere)
                out.append({u"deleted entry returns"_s,
                    u"%1 deleted on %2 is on %3"_s.arg(record.label,
                        record.deletedBy[0] ? m_deviceNames[0] : m_deviceNames[1], on.join(u", "_s))});
            continue;
        }
        if (anywhere && !everywhere) {
            out.append({u"entry missing somewhere"_s,
                u"%1 is on %2 but not on %3"_s.arg(record.label, on.join(u", "_s), off.join(u", "_s))});
        } else if (!anywhere && !record.deleted() && !mayBeDuplicate(record) && !mayHaveLostATie(record)) {
            out.append({u"entry lost"_s, u"%1 is on neither device nor the server"_s.arg(record.label)});
        }
        if (!everywhere)
            continue;

        const QJsonObject &facts = server.entries.value(record.localId);
        for (auto it = facts.begin(); it != facts.end(); ++it) {
            const QJsonValue a = stores[0].entries.value(record.localId).value(it.key());
            const QJsonValue b = stores[1].entries.value(record.localId).value(it.key());
            if (a != it.value() || b != it.value())
                out.append({u"entry differs between stores"_s,
                    u"%1.%2: %3=%4 %5=%6 server=%7"_s.arg(record.label, it.key(), m_deviceNames[0], shown(a),
                        m_deviceNames[1], shown(b), shown(it.value()))});
        }
        for (const QString &field : entryFields) {
            QList<QJsonValue> expected = allowed(record, field);
            if (m_billedOnStandingLines.contains(record.localId)) {
                // A not billable or unbilled choice gives way to the line, whatever its date: the time
                // keeps a billed state a device gave it (paid with its invoice), else invoiced.
                if (field == u"billing_status"_s) {
                    for (int d = 0; d < devices; ++d) {
                        const QJsonValue billed = record.writes[d].value(field);
                        if (billed == QJsonValue(u"paid"_s) && !expected.contains(billed))
                            expected.append(billed);
                    }
                    if (!expected.contains(QJsonValue(u"invoiced"_s))
                        && !expected.contains(QJsonValue(u"paid"_s)))
                        expected.append(u"invoiced"_s);
                } else if (field == u"is_billable"_s && !expected.contains(QJsonValue(true))) {
                    expected.append(true);
                }
            }
            const QJsonValue actual = facts.value(field);
            if (expected.isEmpty() || expected.contains(actual))
                continue;
            if (field == u"ended_at"_s && actual.isNull()) {
                out.append({u"stopped entry runs again"_s,
                    u"%1 was stopped at %2 but runs"_s.arg(record.label, shownList(expected))});
            } else if (field == u"ended_at"_s && expected.contains(QJsonValue(QJsonValue::Null))
                && (closingEnds(record, facts).contains(actual)
                    || closedBeforeANewerStart(record, facts, actual)
                    || closedBeforeItsMovedStart(record, facts, actual))) {
                // Closed by the engine for a newer timer, or at the stale cap; a start moved past
                // that close since makes the entry end where it now starts.
            } else {
                out.append({u"edit lost"_s,
                    u"%1.%2 is %3, expected %4"_s.arg(
                        record.label, field, shown(actual), shownList(expected))});
            }
        }
        const std::optional<QDateTime> start = instant(facts.value(u"started_at"_s));
        const std::optional<QDateTime> end = instant(facts.value(u"ended_at"_s));
        const QJsonValue duration = facts.value(u"duration_seconds"_s);
        if (start && end && duration.isDouble()
            && std::abs(duration.toDouble() - secondsBetween(*start, *end)) > secondsTolerance) {
            out.append({u"duration differs from end minus start"_s,
                u"%1: duration %2, end − start %3"_s.arg(
                    record.label, hms(duration.toDouble()), hms(secondsBetween(*start, *end)))});
        }
        // The model's time for this entry: its expected start and end where they are certain.
        QJsonObject expectedFacts = facts;
        for (const QString &field : {u"started_at"_s, u"ended_at"_s}) {
            const QList<QJsonValue> values = allowed(record, field);
            if (values.size() == 1)
                expectedFacts.insert(field, values.front());
        }
        expectedFacts.remove(u"duration_seconds"_s);
        if (expectedFacts.value(u"ended_at"_s).isNull() && !facts.value(u"ended_at"_s).isNull())
            expectedFacts.insert(u"ended_at"_s, facts.value(u"ended_at"_s)); // closed by the engine
        modelTotal += trackedSeconds(expectedFacts, now);
    }

    for (int s = 0; s <= devices; ++s) {
        double total = 0;
        int running = 0;
        QMap<QString, QList<QUuid>> byStart;
        for (auto it = sides[s]->entries.cbegin(); it != sides[s]->entries.cend(); ++it) {
            if (!known.contains(it.key()))
                out.append(
                    {u"entry nobody made"_s, u"%1 has entry %2"_s.arg(sideName(s), it.key().toString())});
            total += trackedSeconds(it.value(), now);
            running += it.value().value(u"ended_at"_s).isNull() ? 1 : 0;
            byStart[u"task %1 started %2"_s.arg(
                        shown(it.value().value(u"task_id"_s)), shown(it.value().value(u"started_at"_s)))]
                .append(it.key());
        }
        if (running > 1)
            out.append({u"more than one timer runs"_s,
                u"%1 has %2 running entries"_s.arg(sideName(s)).arg(running)});
        for (auto it = byStart.cbegin(); it != byStart.cend(); ++it) {
            if (it.value().size() > 1 && !setApartByThePerson(it.value()))
                out.append({u"entry doubled"_s,
                    u"%1 has %2 entries (%3) of %4"_s.arg(sideName(s))
                        .arg(it.value().size())
                        .arg(labels(it.value()), it.key())});
        }
        if (std::abs(total - modelTotal) > secondsTolerance)
            out.append({u"tracked time differs from the model"_s,
                u"%1 tracks %2, the model %3"_s.arg(sideName(s), hms(total), hms(modelTotal))});
    }
}

QString SyncModel::labels(const QList<QUuid> &ids) const
{
    QStringList names;
    for (const QUuid &id : ids) {
        const auto record = std::find_if(m_records.cbegin(), m_records.cend(),
            [&](const Record &r) { return r.kind == Kind::Entry && r.localId == id; });
        names.append(record == m_records.cend() ? id.toString() : record->label);
    }
    return names.join(u", "_s);
}

bool SyncModel::setApartByThePerson(const QList<QUuid> &ids) const
{
    // Entries the person gave one start on one device (a row added in the day editor beside a
    // timer moved to the same minute) are theirs to keep. Across devices only starts read from a
    // clock can be copies of one timer: a start the person typed (a finished row, a start edited to
    // another row's minute) is theirs, and so is a timer stopped as it began (a device whose clock
    // is behind stopped it, then started the next one at that minute). Nor are two clocks read at
    // moments apart that gave one start because the clocks are set apart by as much.
    std::optional<int> writer;
    bool oneDevice = true;
    QList<std::optional<QDateTime>> clockReads;
    for (const QUuid &id : ids) {
        const auto record = std::find_if(m_records.cbegin(), m_records.cend(),
            [&](const Record &r) { return r.kind == Kind::Entry && r.localId == id; });
        if (record == m_records.cend() || !record->startSetBy)
            return false;
        oneDevice = oneDevice && (!writer || *writer == *record->startSetBy);
        writer = record->startSetBy;
        if (!record->startTyped && !stoppedAtItsStart(*record))
            clockReads.append(record->startReadAt);
    }
    if (oneDevice)
        return true;
    for (qsizetype i = 0; i < clockReads.size(); ++i) {
        for (qsizetype j = i + 1; j < clockReads.size(); ++j) {
            const std::optional<QDateTime> &a = clockReads.at(i);
            const std::optional<QDateTime> &b = clockReads.at(j);
            if (!a || !b || std::abs(a->msecsTo(*b)) < 1000)
                return false;
        }
    }
    return true;
}

bool SyncModel::stoppedAtItsStart(const Record &record) const
{
    const QList<QJsonValue> ends = allowed(record, u"ended_at"_s);
    const QList<QJsonValue> starts = allowed(record, u"started_at"_s);
    return !ends.isEmpty() && std::ranges::all_of(ends, [&](const QJsonValue &end) {
        return end.isString() && starts.contains(end);
    });
}

void SyncModel::checkTaxonomy(Kind kind, const std::array<SyncSnapshot, devices> &stores,
    const SyncSnapshot &server, QList<SyncViolation> &out) const
{
    const QString name = kindName(kind);
    const std::array<const QMap<QUuid, QJsonObject> *, devices + 1> sides {
        &stores[0].records(kind), &stores[1].records(kind), &server.records(kind)};
    QSet<QUuid> known;
    for (const Record &record : m_records) {
        if (record.kind != kind)
            continue;
        if (!record.backendId) {
            out.append({u"taxonomy never written"_s,
                u"%1 %2 made on %3 has no backend id"_s.arg(
                    name, record.label, m_deviceNames[record.creator])});
            known.insert(record.localId);
            continue;
        }
        const QUuid id = *record.backendId;
        known.insert(id);
        QStringList off;
        for (int s = 0; s <= devices; ++s) {
            if (!sides[s]->contains(id) || sides[s]->value(id).contains(u"unwritten"_s))
                off.append(sideName(s));
        }
        if (!off.isEmpty()) {
            out.append({u"taxonomy missing somewhere"_s,
                u"%1 %2 is not on %3"_s.arg(name, record.label, off.join(u", "_s))});
            continue;
        }
        const QJsonObject &facts = sides[devices]->value(id);
        for (auto it = facts.begin(); it != facts.end(); ++it) {
            const QJsonValue a = sides[0]->value(id).value(it.key());
            const QJsonValue b = sides[1]->value(id).value(it.key());
            if (a != it.value() || b != it.value())
                out.append({u"taxonomy differs between stores"_s,
                    u"%1 %2.%3: %4=%5 %6=%7 server=%8"_s.arg(name, record.label, it.key(), m_deviceNames[0],
                        shown(a), m_deviceNames[1], shown(b), shown(it.value()))});
        }
        for (int d = 0; d < devices; ++d) {
            for (auto it = record.writes[d].begin(); it != record.writes[d].end(); ++it) {
                const QList<QJsonValue> expected = allowed(record, it.key());
                if (!expected.contains(facts.value(it.key())))
                    out.append({u"taxonomy edit lost"_s,
                        u"%1 %2.%3 is %4 on the server, expected %5"_s.arg(name, record.label, it.key(),
                            shown(facts.value(it.key())), shownList(expected))});
            }
        }
    }
    for (int s = 0; s <= devices; ++s) {
        for (auto it = sides[s]->cbegin(); it != sides[s]->cend(); ++it) {
            if (!known.contains(it.key()))
                out.append({u"taxonomy nobody made"_s,
                    u"%1 has %2 %3 (%4)"_s.arg(
                        sideName(s), name, it.key().toString(), it.value().value(u"name"_s).toString())});
        }
    }
}

void SyncModel::agree(const SyncSnapshot &server)
{
    for (Record &record : m_records) {
        const QMap<QUuid, QJsonObject> &table = server.records(record.kind);
        const QUuid key = record.kind == Kind::Entry ? record.localId : record.backendId.value_or(QUuid());
        if (table.contains(key))
            record.agreed = table.value(key);
        else if (record.kind == Kind::Entry)
            record.gone = true;
        record.writes = {};
        record.deletedBy = {};
        record.overtaken = {};
        record.superseded = {};
        record.written = {};
        record.writtenAt = {};
        record.heldBefore = {};
        record.freedWhileDeleted = {};
        record.freedByDelete = {};
        record.billingBeforeFree = {};
        record.starts.clear();
        if (record.agreed && record.agreed->contains(u"started_at"_s))
            record.starts.append(record.agreed->value(u"started_at"_s));
    }
}

void SyncModel::giveUp(int device, const SyncSnapshot &server)
{
    const int other = 1 - device;
    std::erase_if(m_records, [&](const Record &record) {
        // Made on the device since the last agreement and never written: only that store had it.
        const QUuid key = record.kind == Kind::Entry ? record.localId : record.backendId.value_or(QUuid());
        const bool onServer = server.records(record.kind).contains(key);
        return record.creator == device && !record.agreed && !onServer && record.kind != Kind::Entry;
    });
    for (Record &record : m_records) {
        const QUuid key = record.kind == Kind::Entry ? record.localId : record.backendId.value_or(QUuid());
        const QMap<QUuid, QJsonObject> &table = server.records(record.kind);
        if (!table.contains(key)) {
            // Made here since and never uploaded: no other store can hold it. One a device deleted
            // reached the server and may still be on the other device, which follows the delete when
            // it hears of it.
            if (record.kind == Kind::Entry && record.creator == device && !record.agreed && !record.deleted())
                record.gone = true;
            continue;
        }
        const QJsonObject facts = table.value(key);
        // Each change of the device is now what the server holds of it.
        for (const QString &field : record.writes[device].keys())
            record.writes[device].insert(field, facts.value(field));
        if (record.writes[device].contains(u"started_at"_s))
            record.starts.append(facts.value(u"started_at"_s));
        if (record.deletedBy[device]) {
            // The delete never got there; what the other device changed and the delete overtook did.
            record.deletedBy[device] = false;
            for (auto it = facts.begin(); it != facts.end(); ++it) {
                if (!record.agreed || record.agreed->value(it.key()) != it.value())
                    record.writes[other].insert(it.key(), it.value());
            }
        }
    }
}
