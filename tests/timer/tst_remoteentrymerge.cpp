// Merging server rows into the real store field by field against the values last agreed on: which
// side each kind of field takes, the stop and idle rules, the rows that are ignored, task links,
// and a pull into a large store.
#include "TimerFixture.h"

#include "models/BillingStatus.h"
#include "models/SyncTombstone.h"
#include "models/TimeEntryServerForm.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/JsonText.h"
#include "platform/foundation/Logging.h"
#include "sync/FieldChangeTimes.h"
#include "sync/ServerBase.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "timer/RemoteEntryMerge.h"
#include "timer/TaskMoveWatch.h"

#include <QJsonDocument>
#include <QLoggingCategory>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/// The three versions of a field in one case: as agreed, as changed here, as changed on the server.
enum Version { Agreed = 0, Here = 1, Server = 2 };

/// One kind of field: how each side writes a version of it and which version an entry holds.
struct FieldKind {
    std::function<void(TimeEntry &, Version)> writeHere;
    std::function<void(RemoteTimeEntryRow &, Version)> writeServer;
    std::function<std::optional<Version>(const TimeEntry &)> versionOf;
};

template <typename T> std::optional<Version> versionIn(const T &value, const std::array<T, 3> &versions)
{
    for (int v = 0; v < 3; ++v) {
        if (versions[size_t(v)] == value)
            return Version(v);
    }
    return std::nullopt;
}

} // namespace

class RemoteEntryMergeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimerFixture> m_f;
    QUuid m_user = QUuid::createUuid();
    QUuid m_workspace = QUuid::createUuid();
    std::array<TaskItem *, 3> m_tasks {};

    QDateTime t0() const { return TimerFixture::startTime(); }
    /// When the agreed row was written.
    QDateTime agreedAt() const { return t0().addSecs(3600); }

    RemoteTimeEntryRow row(const QUuid &id) const
    {
        RemoteTimeEntryRow r;
        r.id = id;
        r.userId = m_user;
        r.workspaceId = m_workspace;
        r.startedAt = t0();
        r.endedAt = t0().addSecs(3600);
        r.durationSeconds = 3600;
        r.roundingMinutes = 0;
        r.note = u"Remote note"_s;
        r.createdAt = t0();
        r.updatedAt = agreedAt();
        return r;
    }

    /// An entry as merging `agreed` left it, saved: nothing pending, the row as its base.
    TimeEntry *agreedEntry(const RemoteTimeEntryRow &agreed)
    {
        TimeEntry *entry = RemoteEntryMerge(m_f->context()).upsertLocalEntry(agreed);
        m_f->context().save(u"agreed entry"_s);
        return entry;
    }

    /// An entry of an older store or never received: no base, edited here when `pending`.
    TimeEntry *entryWithoutBase(const QUuid &id, bool pending, TaskItem *task = nullptr)
    {
        TimeEntry::Values values;
        values.id = id;
        values.startedAt = t0().addSecs(-600);
        values.endedAt = t0().addSecs(1200);
        values.note = u"Local note"_s;
        values.task = task;
        values.taskSupabaseId = task ? task->supabaseId() : std::nullopt;
        values.userId = m_user;
        values.workspaceId = QUuid::createUuid();
        values.updatedAt = agreedAt();
        TimeEntry *entry = m_f->context().insert(TimeEntry::make(values));
        entry->setNeedsSync(pending);
        entry->setLastSyncedAt(t0());
        entry->setSyncAttempts(2);
        entry->setLastSyncError(pending ? std::optional(u"offline"_s) : std::nullopt);
        m_f->context().save(u"test entry"_s);
        return entry;
    }

    static void editHere(TimeEntry &entry, const QDateTime &at)
    {
        entry.setUpdatedAt(at);
        entry.setNeedsSync(true);
    }

    FieldKind kind(const QString &name) const
    {
        const QDateTime t = t0();
        if (name == u"start") {
            // Both sides move it earlier: a later start is the idle rule's, tested on its own.
            const std::array<QDateTime, 3> v {t, t.addSecs(-60), t.addSecs(-120)};
            return {[v](TimeEntry &e, Version x) { e.setStartedAt(v[x]); },
                [v](RemoteTimeEntryRow &r, Version x) { r.startedAt = v[x]; },
                [v](const TimeEntry &e) { return versionIn(e.startedAt(), v); }};
        }
        if (name == u"end") {
            const std::array<QDateTime, 3> v {t.addSecs(3600), t.addSecs(3000), t.addSecs(3300)};
            return {[v, t](TimeEntry &e, Version x) {
                        e.setEndedAt(v[x]);
                        e.setDurationSeconds(double(t.secsTo(v[x])));
                    },
                [v, t](RemoteTimeEntryRow &r, Version x) {
                    r.endedAt = v[x];
                    r.durationSeconds = double(t.secsTo(v[x]));
                },
                [v, t](const TimeEntry &e) {
                    const std::optional<Version> end = versionIn(e.endedAt().value_or(QDateTime()), v);
                    // The length goes with the stop it was finalised with.
                    return end && e.durationSeconds() == double(t.secsTo(v[*end])) ? end : std::nullopt;
                }};
        }
        if (name == u"note") {
            const std::array<QString, 3> v {u"Agreed"_s, u"Here"_s, u"Server"_s};
            return {[v](TimeEntry &e, Version x) { e.setNote(v[x]); },
                [v](RemoteTimeEntryRow &r, Version x) { r.note = v[x]; },
                [v](const TimeEntry &e) { return versionIn(e.note(), v); }};
        }
        if (name == u"billable flag") {
            // Two values only: both sides can change it only to the same one.
            const std::array<bool, 3> v {true, false, false};
            return {[v](TimeEntry &e, Version x) {
                        e.setBillable(v[x]);
                        e.setBillingStatus(v[x] ? BillingStatus::Unbilled : BillingStatus::NonBillable);
                    },
                [v](RemoteTimeEntryRow &r, Version x) { r.isBillable = v[x]; },
                [](const TimeEntry &e) {
                    const bool nonBillable = e.billingStatus() == BillingStatus::NonBillable;
                    if (e.isBillable() == nonBillable)
                        return std::optional<Version>();
                    return std::optional(e.isBillable() ? Agreed : Here);
                }};
        }
        if (name == u"billing state") {
            const std::array<BillingStatus, 3> v {
                BillingStatus::Unbilled, BillingStatus::Invoiced, BillingStatus::Paid};
            return {[v](TimeEntry &e, Version x) { e.setBillingStatus(v[x]); },
                [v](RemoteTimeEntryRow &r, Version x) { r.billingStatus = rawValue(v[x]); },
                [v](const TimeEntry &e) { return versionIn(e.billingStatus(), v); }};
        }
        if (name == u"rate") {
            const std::array<std::optional<Decimal>, 3> v {
                Decimal::fromString(u"50"), Decimal::fromString(u"62.5"), Decimal::fromString(u"75.25")};
            return {[v](TimeEntry &e, Version x) { e.setHourlyRate(v[x]); },
                [v](RemoteTimeEntryRow &r, Version x) { r.hourlyRate = v[x]; },
                [v](const TimeEntry &e) { return versionIn(e.hourlyRate(), v); }};
        }
        if (name == u"task") {
            const std::array<TaskItem *, 3> v = m_tasks;
            return {[v](TimeEntry &e, Version x) {
                        e.setTask(v[x]);
                        e.setTaskSupabaseId(v[x]->supabaseId());
                    },
                [v](RemoteTimeEntryRow &r, Version x) { r.taskId = v[x]->supabaseId(); },
                [v](const TimeEntry &e) {
                    const std::optional<Version> linked = versionIn(e.task(), v);
                    return linked && e.taskSupabaseId() == v[*linked]->supabaseId() ? linked : std::nullopt;
                }};
        }
        if (name == u"workspace") {
            const std::array<std::optional<QUuid>, 3> v {
                m_workspace, QUuid::createUuid(), QUuid::createUuid()};
            return {[v](TimeEntry &e, Version x) { e.setWorkspaceId(v[x]); },
                [v](RemoteTimeEntryRow &r, Version x) { r.workspaceId = v[x]; },
                [v](const TimeEntry &e) { return versionIn(e.workspaceId(), v); }};
        }
        Q_ASSERT(name == u"category");
        const std::array<std::optional<QString>, 3> v {u"Design"_s, u"Writing"_s, u"Meetings"_s};
        return {[v](TimeEntry &e, Version x) { e.setCategoryName(v[x]); },
            [v](RemoteTimeEntryRow &r, Version x) { r.categoryName = v[x]; },
            [v](const TimeEntry &e) { return versionIn(e.categoryName(), v); }};
    }

private Q_SLOTS:
    // A line per row found would drown the large pull's output.
    void initTestCase() { QLoggingCategory::setFilterRules(u"com.fernlake.Velto.TimerEngine.debug=false"_s); }

    void init()
    {
        m_f = std::make_unique<TimerFixture>();
        m_f->openStore();
        m_tasks
            = {m_f->addTask(u"Agreed task"_s), m_f->addTask(u"Task here"_s), m_f->addTask(u"Server task"_s)};
    }

    void cleanup() { m_f.reset(); }

    void fieldRule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("changedHere");
        QTest::addColumn<bool>("changedOnServer");
        QTest::addColumn<bool>("serverLater");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("pending");
        const QStringList kinds {u"start"_s, u"end"_s, u"note"_s, u"billable flag"_s, u"billing state"_s,
            u"rate"_s, u"task"_s, u"workspace"_s, u"category"_s};
        for (const QString &kind : kinds) {
            const QByteArray k = kind.toUtf8();
            QTest::addRow("%s: changed here", k.constData())
                << kind << true << false << true << int(Here) << true;
            // A flag has one other value only, so both sides change it to the same one.
            const int serverValue = kind == u"billable flag" ? int(Here) : int(Server);
            QTest::addRow("%s: changed on the server", k.constData())
                << kind << false << true << false << serverValue << false;
            if (kind == u"billable flag")
                continue;
            QTest::addRow("%s: both, server later", k.constData())
                << kind << true << true << true << int(Server) << false;
            QTest::addRow("%s: both, here later", k.constData())
                << kind << true << true << false << int(Here) << true;
        }
    }

    void fieldRule()
    {
        QFETCH(QString, kind);
        QFETCH(bool, changedHere);
        QFETCH(bool, changedOnServer);
        QFETCH(bool, serverLater);
        QFETCH(int, expected);
        QFETCH(bool, pending);
        const FieldKind field = this->kind(kind);
        RemoteTimeEntryRow agreed = row(QUuid::createUuid());
        agreed.taskId = m_tasks[Agreed]->supabaseId();
        agreed.categoryColorHex = u"#336699"_s;
        agreed.hourlyRate = Decimal::fromString(u"50");
        agreed.categoryName = u"Design"_s;
        agreed.note = u"Agreed"_s;
        TimeEntry *entry = agreedEntry(agreed);
        QCOMPARE(field.versionOf(*entry), std::optional(Agreed));

        const QDateTime hereAt = agreedAt().addSecs(serverLater ? 100 : 200);
        if (changedHere) {
            field.writeHere(*entry, Here);
            editHere(*entry, hereAt);
        }
        RemoteTimeEntryRow server = agreed;
        // The server took its write after the edit here every time: when its change was made decides.
        server.updatedAt = agreedAt().addSecs(300);
        server.changedAt = agreedAt().addSecs(serverLater ? 200 : 100);
        if (changedOnServer)
            field.writeServer(server, Server);
        // Another field the server changed, which arrives whatever happens to this one.
        const bool otherEdit = !changedOnServer && kind != u"note";
        if (otherEdit)
            server.note = u"Server's other edit"_s;

        const RemoteEntryMerge::Result result = RemoteEntryMerge(m_f->context()).merge(server);

        QCOMPARE(result.entry, entry);
        QCOMPARE(field.versionOf(*entry), std::optional(Version(expected)));
        QCOMPARE(entry->needsSync(), pending);
        QCOMPARE(result.pending, pending);
        if (otherEdit)
            QCOMPARE(entry->note(), u"Server's other edit"_s);
        QCOMPARE(entry->updatedAt(), pending ? hereAt : server.updatedAt);
        QCOMPARE(
            entry->lastSyncedAt(), pending ? std::optional(agreedAt()) : std::optional(server.updatedAt));
    }

    // A change back to the agreed value is a change, on either side. There: changed here while
    // another device changed the field and back (or chose the agreed value again); the row holds the
    // agreed value, but its time for the field is later than the agreement. Here: changed and back
    // here while another device changed the field; the entry holds the agreed value, but dates its
    // change back. The later change stands, as for any field both sides changed.
    void aFieldWrittenBackToTheAgreedValueIsAChange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("backHere");
        QTest::addColumn<bool>("backLater");
        QTest::addColumn<bool>("seenAgain");
        for (const auto &[kind, column] :
            {std::pair {"note", "note"}, std::pair {"end", "ended_at"}, std::pair {"task", "task_id"}}) {
            const QString k = QString::fromLatin1(kind);
            const QString c = QString::fromLatin1(column);
            for (const bool backHere : {false, true}) {
                const char *side = backHere ? "here" : "there";
                QTest::addRow("%s: written back %s later", kind, side) << k << c << backHere << true << false;
                QTest::addRow("%s: written back %s earlier", kind, side)
                    << k << c << backHere << false << false;
            }
            // The agreed row delivered again (realtime and a pull), its field dated a moment past its
            // stamp: nothing was written since, so an offline change made before it still stands.
            QTest::addRow("%s: the agreed row seen again", kind) << k << c << false << false << true;
        }
    }

    void aFieldWrittenBackToTheAgreedValueIsAChange()
    {
        QFETCH(QString, kind);
        QFETCH(QString, column);
        QFETCH(bool, backHere);
        QFETCH(bool, backLater);
        QFETCH(bool, seenAgain);
        // The save hook dates each field the edits here change.
        m_f->makeEngine();
        const FieldKind field = this->kind(kind);
        RemoteTimeEntryRow agreed = row(QUuid::createUuid());
        agreed.taskId = m_tasks[Agreed]->supabaseId();
        agreed.note = u"Agreed"_s;
        TimeEntry *entry = agreedEntry(agreed);
        const auto editAt = [&](Version version, qint64 secondsAfterAgreement) {
            field.writeHere(*entry, version);
            editHere(*entry, agreedAt().addSecs(secondsAfterAgreement));
            m_f->context().save(u"entry editor"_s);
        };
        RemoteTimeEntryRow server = agreed;
        server.updatedAt = seenAgain ? agreedAt() : agreedAt().addSecs(400);
        server.changedAt = server.updatedAt;
        if (seenAgain) {
            editAt(Here, -200);
            server.fieldChangedAt.insert(column, agreedAt().addMSecs(1));
        } else if (backHere) {
            editAt(Here, 50);
            editAt(Agreed, backLater ? 300 : 100);
            field.writeServer(server, Server);
            server.fieldChangedAt.insert(column, agreedAt().addSecs(200));
        } else {
            editAt(Here, 200);
            server.fieldChangedAt.insert(column, agreedAt().addSecs(backLater ? 300 : 100));
        }
        RemoteEntryMerge(m_f->context()).merge(server);

        const Version later = backLater ? Agreed : backHere ? Server : Here;
        QCOMPARE(field.versionOf(*entry), std::optional(later));
        // What stands here and not on the server still goes up, with its time.
        QCOMPARE(entry->needsSync(), backHere == backLater);
    }

    // Both sides changed a field to one value, each unaware of the other: the row dates it by the other
    // device's choice. A later choice here still goes up with its time, or a change made between the two
    // and arriving from elsewhere would outweigh it there; an earlier one, or one within the clock's
    // precision of the row's (which may be that row's own echo), lets the row date it.
    void aValueChosenOnBothSidesIsDatedByTheLaterChoice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("hereAfterRowMs");
        QTest::addColumn<bool>("owed");
        for (const auto &[kind, column] : {std::pair {"note", "note"},
                 std::pair {"billing state", "billing_status"}, std::pair {"task", "task_id"}}) {
            const QString k = QString::fromLatin1(kind);
            const QString c = QString::fromLatin1(column);
            QTest::addRow("%s: chosen here later", kind) << k << c << 100'000 << true;
            QTest::addRow("%s: chosen here earlier", kind) << k << c << -100'000 << false;
            QTest::addRow("%s: chosen here within the clock's precision", kind) << k << c << 500 << false;
        }
    }

    void aValueChosenOnBothSidesIsDatedByTheLaterChoice()
    {
        QFETCH(QString, kind);
        QFETCH(QString, column);
        QFETCH(int, hereAfterRowMs);
        QFETCH(bool, owed);
        // The save hook dates each field the edits here change.
        m_f->makeEngine();
        const FieldKind field = this->kind(kind);
        RemoteTimeEntryRow agreed = row(QUuid::createUuid());
        agreed.taskId = m_tasks[Agreed]->supabaseId();
        agreed.note = u"Agreed"_s;
        TimeEntry *entry = agreedEntry(agreed);
        const QDateTime rowChoseAt = agreedAt().addSecs(200);
        field.writeHere(*entry, Here);
        editHere(*entry, rowChoseAt.addMSecs(hereAfterRowMs));
        m_f->context().save(u"entry editor"_s);
        RemoteTimeEntryRow server = agreed;
        field.writeServer(server, Here);
        server.updatedAt = agreedAt().addSecs(400);
        server.changedAt = server.updatedAt;
        server.fieldChangedAt.insert(column, rowChoseAt);

        RemoteEntryMerge(m_f->context()).merge(server);

        QCOMPARE(field.versionOf(*entry), std::optional(Here));
        QCOMPARE(entry->needsSync(), owed);
        const QJsonObject sentTimes = FieldChangeTimes::onServer(
            entry->fieldChangeTimes(), TimeEntryServerValues::localValues(*entry), 0);
        QCOMPARE(sentTimes.contains(column), owed);
    }

    void stopAndStartRules_data()
    {
        QTest::addColumn<QString>("here");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("serverLater");
        QTest::addColumn<int>("expectedEnd");
        QTest::addColumn<int>("expectedStart");
        QTest::addColumn<bool>("pending");
        // Offsets in seconds from t0; -1 for no end. The agreed row runs from t0.
        QTest::newRow("stopped here, server still runs and is later")
            << u"stop"_s << u"note"_s << true << 1800 << 0 << true;
        QTest::newRow("stopped on the server, running here and here later")
            << u"note"_s << u"stop"_s << false << 2400 << 0 << true;
        QTest::newRow("stopped on the server, nothing here")
            << QString() << u"stop"_s << false << 2400 << 0 << false;
        // One side may only have closed a copy it still saw running: the earlier stop holds.
        QTest::newRow("stopped on both, here earlier, the server's stop the later change")
            << u"stop"_s << u"stop"_s << true << 1800 << 0 << true;
        QTest::newRow("stopped on both, the server earlier, here's stop the later change")
            << u"late stop"_s << u"stop"_s << false << 2400 << 0 << false;
        // An end a device guessed for a copy it saw running loses to a stop the person made, later
        // or not, whichever reached the server first.
        QTest::newRow("guessed here, stopped later on the server by the person")
            << u"guessed stop"_s << u"stop"_s << true << 2400 << 0 << false;
        QTest::newRow("stopped later here by the person, guessed on the server before")
            << u"late stop"_s << u"guessed stop"_s << false << 3000 << 0 << true;
        QTest::newRow("stopped later here by the person, guessed on the server after")
            << u"late stop"_s << u"guessed stop"_s << true << 3000 << 0 << true;
        // The other device closed the copy it saw running at its newer timer's start; here idle
        // time discarded moved the start past that end: this timer is the newer one and runs on.
        QTest::newRow("idle discarded here past an end guessed on the server")
            << u"discard past"_s << u"guessed stop"_s << true << -1 << 2700 << true;
        QTest::newRow("idle discarded here past an end guessed on the server, here later")
            << u"discard past"_s << u"guessed stop"_s << false << -1 << 2700 << true;
        QTest::newRow("guessed here, idle discarded on the server past it")
            << u"guessed stop"_s << u"discard past"_s << true << -1 << 2700 << false;
        QTest::newRow("idle discarded here, server moves the start earlier later")
            << u"discard"_s << u"earlier"_s << true << -1 << 600 << true;
        QTest::newRow("idle discarded on the server, here moves the start earlier later")
            << u"earlier"_s << u"discard"_s << false << -1 << 600 << false;
    }

    void stopAndStartRules()
    {
        QFETCH(QString, here);
        QFETCH(QString, server);
        QFETCH(bool, serverLater);
        QFETCH(int, expectedEnd);
        QFETCH(int, expectedStart);
        QFETCH(bool, pending);
        RemoteTimeEntryRow agreed = row(QUuid::createUuid());
        agreed.endedAt.reset();
        agreed.durationSeconds.reset();
        agreed.roundingMinutes.reset();
        TimeEntry *entry = agreedEntry(agreed);
        QVERIFY(entry->isRunning());

        if (here == u"stop" || here == u"guessed stop") {
            entry->setEndedAt(t0().addSecs(1800));
            entry->setDurationSeconds(1800);
            if (here == u"guessed stop")
                entry->setGuessedEndedAt(entry->endedAt());
        } else if (here == u"late stop") {
            entry->setEndedAt(t0().addSecs(3000));
            entry->setDurationSeconds(3000);
        } else if (here == u"discard") {
            entry->setStartedAt(t0().addSecs(600));
        } else if (here == u"discard past") {
            entry->setStartedAt(t0().addSecs(2700));
        } else if (here == u"earlier") {
            entry->setStartedAt(t0().addSecs(-300));
        } else if (here == u"note") {
            entry->setNote(u"Here"_s);
        }
        if (!here.isEmpty())
            editHere(*entry, agreedAt().addSecs(serverLater ? 100 : 200));
        RemoteTimeEntryRow r = agreed;
        r.updatedAt = agreedAt().addSecs(serverLater ? 200 : 100);
        if (server == u"stop" || server == u"guessed stop") {
            r.endedAt = t0().addSecs(2400);
            r.durationSeconds = 2400;
            r.endGuessed = server == u"guessed stop";
        } else if (server == u"discard") {
            r.startedAt = t0().addSecs(600);
        } else if (server == u"discard past") {
            r.startedAt = t0().addSecs(2700);
        } else if (server == u"earlier") {
            r.startedAt = t0().addSecs(-300);
        } else if (server == u"note") {
            r.note = u"Server"_s;
        }

        QCOMPARE(RemoteEntryMerge(m_f->context()).upsertLocalEntry(r), entry);

        QCOMPARE(entry->endedAt(), expectedEnd < 0 ? std::nullopt : std::optional(t0().addSecs(expectedEnd)));
        QCOMPARE(entry->startedAt(), t0().addSecs(expectedStart));
        QCOMPARE(entry->needsSync(), pending);
        // The end taken from a row keeps whether it was a guess.
        if (entry->endedAt() && entry->endedAt() == r.endedAt)
            QCOMPARE(entry->guessedEndedAt() == entry->endedAt(), r.endGuessed);
    }

    void discardedIdleTimeStaysOutOfAStopMadeElsewhere_data()
    {
        // Running from t0 here and on the server; here 20 minutes of idle time are discarded. The
        // other device stops the entry at 3 500 s, finalised from the start it knew.
        QTest::addColumn<bool>("stoppedHere");
        QTest::addColumn<int>("rounding");
        QTest::addColumn<double>("duration");
        // 2 300 s worked, rounded up to 45 minutes; not the other device's hour.
        QTest::newRow("stopped on the server only") << false << 15 << 2700.0;
        // Both closed it at a newer timer's start; the other device's close is the later change.
        QTest::newRow("stopped at the same time on both") << true << 0 << 2300.0;
    }

    void discardedIdleTimeStaysOutOfAStopMadeElsewhere()
    {
        QFETCH(bool, stoppedHere);
        QFETCH(int, rounding);
        QFETCH(double, duration);
        RemoteTimeEntryRow agreed = row(QUuid::createUuid());
        agreed.endedAt.reset();
        agreed.durationSeconds.reset();
        agreed.roundingMinutes.reset();
        TimeEntry *entry = agreedEntry(agreed);
        entry->setStartedAt(t0().addSecs(1200));
        if (stoppedHere) {
            entry->setEndedAt(t0().addSecs(3500));
            entry->setDurationSeconds(2300);
            entry->setRoundingMinutes(0);
        }
        editHere(*entry, agreedAt().addSecs(100));
        RemoteTimeEntryRow stopped = agreed;
        stopped.endedAt = t0().addSecs(3500);
        stopped.durationSeconds = rounding ? 3600 : 3500;
        stopped.roundingMinutes = rounding;
        stopped.updatedAt = agreedAt().addSecs(200);

        RemoteEntryMerge(m_f->context()).upsertLocalEntry(stopped);

        QCOMPARE(entry->startedAt(), t0().addSecs(1200));
        QCOMPARE(entry->endedAt(), stopped.endedAt);
        QCOMPARE(entry->durationSeconds(), std::optional(duration));
        QCOMPARE(entry->roundingMinutes(), std::optional(rounding));
        QVERIFY(entry->needsSync());
    }

    void idleTimeDiscardedHereStaysOutOfAnEntryDeletedHereAndUploadedAgain()
    {
        // Idle time discarded here, then the entry deleted (the delete confirmed); the other device,
        // which had heard of neither, changed its note and uploads it again with the old start.
        const RemoteTimeEntryRow agreed = row(QUuid::createUuid());
        TimeEntry *entry = agreedEntry(agreed);
        entry->setStartedAt(t0().addSecs(600));
        entry->setDurationSeconds(3000);
        editHere(*entry, agreedAt().addSecs(100));
        m_f->makeEngine().removeWithTombstone(*entry);
        m_f->context().find<SyncTombstone>(agreed.id)->setConfirmedAt(agreedAt().addSecs(150));
        m_f->context().save(u"delete"_s);
        RemoteTimeEntryRow uploaded = agreed;
        uploaded.note = u"Changed there"_s;
        uploaded.updatedAt = agreedAt().addSecs(200);

        TimeEntry *revived = RemoteEntryMerge(m_f->context()).upsertLocalEntry(uploaded);

        QVERIFY(revived);
        QCOMPARE(revived->startedAt(), t0().addSecs(600));
        QCOMPARE(revived->durationSeconds(), std::optional(3000.0));
        QCOMPARE(revived->note(), u"Changed there"_s);
    }

    void idleDiscardedPastAStopMadeElsewhereLeavesAnEmptyEntry_data()
    {
        QTest::addColumn<bool>("discardedHere");
        QTest::newRow("discarded here, stopped on the server") << true;
        QTest::newRow("discarded on the server, stopped here") << false;
    }

    void idleDiscardedPastAStopMadeElsewhereLeavesAnEmptyEntry()
    {
        // Running from t0; one side discards 40 minutes of idle time, the other stops at 30 minutes.
        QFETCH(bool, discardedHere);
        RemoteTimeEntryRow agreed = row(QUuid::createUuid());
        agreed.endedAt.reset();
        agreed.durationSeconds.reset();
        agreed.roundingMinutes.reset();
        TimeEntry *entry = agreedEntry(agreed);
        RemoteTimeEntryRow r = agreed;
        r.updatedAt = agreedAt().addSecs(200);
        if (discardedHere) {
            entry->setStartedAt(t0().addSecs(2400));
            r.endedAt = t0().addSecs(1800);
            r.durationSeconds = 1800;
            r.roundingMinutes = 15;
        } else {
            entry->setEndedAt(t0().addSecs(1800));
            entry->setDurationSeconds(1800);
            entry->setRoundingMinutes(15);
            r.startedAt = t0().addSecs(2400);
        }
        editHere(*entry, agreedAt().addSecs(100));

        QCOMPARE(RemoteEntryMerge(m_f->context()).upsertLocalEntry(r), entry);

        // The discarded time stays out and the stop stays: nothing is tracked.
        QCOMPARE(entry->startedAt(), t0().addSecs(2400));
        QCOMPARE(entry->endedAt(), std::optional(t0().addSecs(2400)));
        QCOMPARE(entry->durationSeconds(), std::optional(0.0));
        QVERIFY(entry->needsSync());
    }

    void rowsOlderThanTheAgreedValuesAreIgnored()
    {
        // A row read while the entry ran arrives after the stop was uploaded and acknowledged.
        RemoteTimeEntryRow running = row(QUuid::createUuid());
        running.endedAt.reset();
        running.durationSeconds.reset();
        TimeEntry *entry = agreedEntry(running);
        RemoteTimeEntryRow stopped = row(running.id);
        stopped.updatedAt = agreedAt().addSecs(60);
        QVERIFY(RemoteEntryMerge(m_f->context()).upsertLocalEntry(stopped));
        QVERIFY(!entry->isRunning());

        RemoteTimeEntryRow late = running;
        late.note = u"Read while it ran"_s;
        const RemoteEntryMerge::Result result = RemoteEntryMerge(m_f->context()).merge(late);

        QCOMPARE(result.entry, nullptr);
        QCOMPARE(result.outcome, RemoteEntryMerge::Outcome::Stale);
        QCOMPARE(entry->endedAt(), stopped.endedAt);
        QCOMPARE(entry->note(), u"Remote note"_s);
        // The same version again is merged: it changes nothing.
        QCOMPARE(RemoteEntryMerge(m_f->context()).upsertLocalEntry(stopped), entry);
    }

    void ignoredRows_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("outcome");
        QTest::newRow("deleted here, delete not confirmed")
            << u"tombstone"_s << int(RemoteEntryMerge::Outcome::Deleted);
        QTest::newRow("another user than the signed-in one")
            << u"signed-in user"_s << int(RemoteEntryMerge::Outcome::OtherUser);
        QTest::newRow("another user than the entry's")
            << u"entry's user"_s << int(RemoteEntryMerge::Outcome::OtherUser);
        QTest::newRow("ends a second before it starts")
            << u"negative"_s << int(RemoteEntryMerge::Outcome::Refused);
    }

    void ignoredRows()
    {
        QFETCH(QString, reason);
        QFETCH(int, outcome);
        RemoteTimeEntryRow r = row(QUuid::createUuid());
        std::optional<QUuid> signedIn;
        TimeEntry *existing = nullptr;
        if (reason == u"tombstone") {
            m_f->context().insert(SyncTombstone::make({.recordId = r.id, .entityType = u"TimeEntry"_s}));
        } else if (reason == u"signed-in user") {
            signedIn = QUuid::createUuid();
        } else if (reason == u"entry's user") {
            existing = entryWithoutBase(r.id, false);
            existing->setUserId(QUuid::createUuid());
        } else {
            r.endedAt = r.startedAt.addSecs(-1);
        }
        LogCapture log;

        const RemoteEntryMerge::Result result = RemoteEntryMerge(m_f->context(), signedIn).merge(r);

        QCOMPARE(result.entry, nullptr);
        QCOMPARE(int(result.outcome), outcome);
        if (existing) {
            QCOMPARE(m_f->entries(), std::vector<TimeEntry *> {existing});
            QCOMPARE(existing->note(), u"Local note"_s);
        } else {
            QVERIFY(m_f->entries().empty());
        }
        if (reason == u"negative")
            QCOMPARE(log.messages().filter(u"refused negative-duration"_s).size(), 1);
    }

    void entriesWithoutAgreedValues_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<int>("rowNewerBy");
        QTest::addColumn<bool>("kept");
        QTest::newRow("pending, same time") << true << 0 << true;
        QTest::newRow("pending, server clock later") << true << 60 << true;
        QTest::newRow("synced, row older") << false << -60 << false;
        QTest::newRow("synced, row newer") << false << 60 << false;
    }

    void entriesWithoutAgreedValues()
    {
        // Stores written before the base existed: a pending entry keeps what differs from the row
        // (the row becomes the base), one without changes takes the row.
        QFETCH(bool, pending);
        QFETCH(int, rowNewerBy);
        QFETCH(bool, kept);
        const QUuid id = QUuid::createUuid();
        TimeEntry *entry = entryWithoutBase(id, pending, m_tasks[Here]);
        const std::optional<QUuid> localWorkspace = entry->workspaceId();
        RemoteTimeEntryRow r = row(id);
        r.taskId = m_tasks[Server]->supabaseId();
        r.updatedAt = entry->updatedAt().addSecs(rowNewerBy);

        QCOMPARE(RemoteEntryMerge(m_f->context()).upsertLocalEntry(r), entry);

        QCOMPARE(m_f->entries().size(), size_t(1));
        QVERIFY(!entry->serverBase().isEmpty());
        if (kept) {
            QCOMPARE(entry->note(), u"Local note"_s);
            QCOMPARE(entry->startedAt(), t0().addSecs(-600));
            QCOMPARE(entry->endedAt(), std::optional(t0().addSecs(1200)));
            QCOMPARE(entry->task(), m_tasks[Here]);
            QCOMPARE(entry->workspaceId(), localWorkspace);
            QVERIFY(entry->needsSync());
            QCOMPARE(entry->lastSyncError(), std::optional(u"offline"_s));
        } else {
            QCOMPARE(entry->note(), u"Remote note"_s);
            QCOMPARE(entry->startedAt(), r.startedAt);
            QCOMPARE(entry->endedAt(), r.endedAt);
            QCOMPARE(entry->task(), m_tasks[Server]);
            QCOMPARE(entry->workspaceId(), std::optional(m_workspace));
            QVERIFY(!entry->needsSync());
            QCOMPARE(entry->syncAttempts(), 0);
            QCOMPARE(entry->lastSyncError(), std::nullopt);
            QCOMPARE(entry->lastSyncedAt(), std::optional(r.updatedAt));
        }
    }

    void agreedValuesAreWrittenDownAtTheFirstEditAndLetGoOnceAgreedAgain()
    {
        // On disk: the values written down at the edit must survive a restart.
        m_f = std::make_unique<TimerFixture>();
        m_f->openStore(true);
        const auto baseKeys
            = [](const TimeEntry &e) { return ServerBase::fromText(e.serverBase()).values().keys(); };
        const auto reopened = [this](const QUuid &id) {
            m_f->context().save(u"before quitting"_s);
            m_f->quit();
            m_f->openStore(true);
            return m_f->context().find<TimeEntry>(id);
        };
        const RemoteTimeEntryRow agreed = row(QUuid::createUuid());
        TimeEntry *entry = agreedEntry(agreed);
        // Agreed: its own values are the base, so only the date is kept.
        QCOMPARE(baseKeys(*entry), QStringList {u"updated_at"_s});

        entry->setNote(u"Edited here"_s);
        editHere(*entry, agreedAt().addSecs(60));
        entry = reopened(agreed.id);
        const ServerBase written = ServerBase::fromText(entry->serverBase());
        QCOMPARE(written.value(u"note"_s).toString(), u"Remote note"_s);
        QCOMPARE(written.updatedAt(), std::optional(agreedAt()));

        // The server ends the entry meanwhile: both edits stand and the note is still to be sent.
        RemoteTimeEntryRow server = agreed;
        server.endedAt = t0().addSecs(1800);
        server.durationSeconds = 1800;
        server.updatedAt = agreedAt().addSecs(120);
        RemoteEntryMerge(m_f->context()).merge(server);
        QCOMPARE(entry->note(), u"Edited here"_s);
        QCOMPARE(entry->endedAt(), server.endedAt);
        QVERIFY(entry->needsSync());
        QCOMPARE(ServerBase::fromText(entry->serverBase()).value(u"note"_s).toString(), u"Remote note"_s);

        // The server takes the note: agreed again, the written-down values go, the date stays.
        server.note = u"Edited here"_s;
        server.updatedAt = agreedAt().addSecs(180);
        RemoteEntryMerge(m_f->context()).merge(server);
        QVERIFY(!entry->needsSync());
        QCOMPARE(baseKeys(*entry), QStringList {u"updated_at"_s});
        entry = reopened(agreed.id);
        QCOMPARE(baseKeys(*entry), QStringList {u"updated_at"_s});
        QCOMPARE(TimeEntryServerValues::agreedAt(entry->serverBase()), std::optional(server.updatedAt));
        server.note = u"Older row"_s;
        server.updatedAt = agreedAt().addSecs(150);
        QCOMPARE(RemoteEntryMerge(m_f->context()).merge(server).outcome, RemoteEntryMerge::Outcome::Stale);
    }

    void billingStatusFollowsTheRow_data()
    {
        QTest::addColumn<bool>("billable");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not billable wins over paid")
            << false << u"paid"_s << rawValue(BillingStatus::NonBillable);
        QTest::newRow("absent") << true << QString() << rawValue(BillingStatus::Unbilled);
        QTest::newRow("unknown text") << true << u"draft"_s << rawValue(BillingStatus::Unbilled);
        QTest::newRow("invoiced") << true << u"invoiced"_s << rawValue(BillingStatus::Invoiced);
        QTest::newRow("paid") << true << u"paid"_s << rawValue(BillingStatus::Paid);
    }

    void billingStatusFollowsTheRow()
    {
        QFETCH(bool, billable);
        QFETCH(QString, status);
        QFETCH(QString, expected);
        RemoteTimeEntryRow r = row(QUuid::createUuid());
        r.isBillable = billable;
        r.billingStatus = status.isNull() ? std::nullopt : std::optional(status);
        TimeEntry *entry = agreedEntry(r);
        QVERIFY(entry);
        QCOMPARE(entry->billingStatusRaw(), std::optional(expected));
        QCOMPARE(entry->isBillable(), billable);
        // The row merged again finds nothing to upload.
        r.updatedAt = r.updatedAt.addSecs(1);
        RemoteEntryMerge(m_f->context()).upsertLocalEntry(r);
        QVERIFY(!entry->needsSync());
    }

    // Billed here while the time was not billable; meanwhile another device freed it (deleted the
    // invoice that held it), writing its status again later. The row's status stands and the flag
    // chosen here stays with it: billable and unbilled, the flag still to go up.
    void aStatusFromTheRowKeepsTheFlagChosenHere()
    {
        // The save hook dates each field the edit here changes.
        m_f->makeEngine();
        RemoteTimeEntryRow agreed = row(QUuid::createUuid());
        agreed.isBillable = false;
        agreed.billingStatus = rawValue(BillingStatus::Unbilled);
        TimeEntry *entry = agreedEntry(agreed);
        QCOMPARE(entry->billingStatus(), BillingStatus::NonBillable);
        entry->setBillingStatus(BillingStatus::Invoiced);
        entry->setBillable(true);
        editHere(*entry, agreedAt().addSecs(100));
        m_f->context().save(u"entry editor"_s);
        RemoteTimeEntryRow server = agreed;
        server.updatedAt = agreedAt().addSecs(300);
        server.changedAt = server.updatedAt;
        server.fieldChangedAt.insert(u"billing_status"_s, agreedAt().addSecs(200));

        RemoteEntryMerge(m_f->context()).merge(server);

        QCOMPARE(entry->billingStatus(), BillingStatus::Unbilled);
        QVERIFY(TimeEntryServerForm::isBillable(*entry));
        QVERIFY(entry->needsSync());
    }

    void taskAndWorkspaceLinks()
    {
        Project::Values projectValues;
        projectValues.name = u"Site"_s;
        projectValues.workspaceId = QUuid::createUuid();
        Project *project = m_f->context().insert(Project::make(projectValues));
        TaskItem *task = m_f->addTask(u"Build"_s, true, project);
        task->setLastUsedAt(t0().addDays(1));

        // No workspace on the row: the task's project gives it; a later task use stays.
        RemoteTimeEntryRow withTask = row(QUuid::createUuid());
        withTask.workspaceId.reset();
        withTask.note.reset();
        withTask.taskId = task->supabaseId();
        withTask.projectId = QUuid::createUuid();
        TimeEntry *linked = agreedEntry(withTask);
        QCOMPARE(linked->task(), task);
        QCOMPARE(linked->workspaceId(), project->workspaceId());
        QCOMPARE(linked->note(), QString());
        QCOMPARE(task->lastUsedAt(), t0().addDays(1));

        // The server moves the entry to a task not here yet: it is no longer shown under the old
        // one and keeps the new id; the task linking it once it arrives.
        RemoteTimeEntryRow moved = withTask;
        const QUuid missingTaskId = QUuid::createUuid();
        moved.taskId = missingTaskId;
        moved.updatedAt = withTask.updatedAt.addSecs(60);
        RemoteEntryMerge(m_f->context()).upsertLocalEntry(moved);
        QCOMPARE(linked->task(), nullptr);
        QCOMPARE(linked->taskSupabaseId(), std::optional(missingTaskId));
        QVERIFY(!linked->needsSync());

        TaskItem *arrived = m_f->addTask(u"Arrived"_s);
        arrived->setSupabaseId(missingTaskId);
        moved.updatedAt = moved.updatedAt.addSecs(60);
        LogCapture log;
        RemoteEntryMerge(m_f->context()).upsertLocalEntry(moved);
        QCOMPARE(linked->task(), arrived);
        QVERIFY(log.contains(u"[upsertLocalEntry] ✅ LINKED task to existing entry: Arrived"_s));

        RemoteTimeEntryRow later = row(QUuid::createUuid());
        later.taskId = task->supabaseId();
        later.startedAt = t0().addDays(3);
        later.endedAt = t0().addDays(3).addSecs(60);
        RemoteEntryMerge(m_f->context()).upsertLocalEntry(later);
        QCOMPARE(task->lastUsedAt(), t0().addDays(3));
    }

    void aRowWithoutItsTasksProjectIsUploadedAgain_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<bool>("projectLeft");
        QTest::newRow("new row, project missing") << false << false << false;
        QTest::newRow("new row, project given") << false << true << false;
        QTest::newRow("agreed entry, project missing") << true << false << false;
        QTest::newRow("agreed entry, project given") << true << true << false;
        // The task moved to another project: the rows written before still name the old one.
        QTest::newRow("new row, project the task left") << false << true << true;
        QTest::newRow("agreed entry, project the task left") << true << true << true;
    }

    void aRowWithoutItsTasksProjectIsUploadedAgain()
    {
        // Written by a device that did not have the task yet: the task id, no project id.
        QFETCH(bool, known);
        QFETCH(bool, withProject);
        QFETCH(bool, projectLeft);
        Project::Values projectValues;
        projectValues.name = u"Site"_s;
        projectValues.supabaseId = QUuid::createUuid();
        projectValues.workspaceId = m_workspace;
        Project *project = m_f->context().insert(Project::make(projectValues));
        TaskItem *task = m_f->addTask(u"Build"_s, true, project);
        RemoteTimeEntryRow r = row(QUuid::createUuid());
        r.taskId = task->supabaseId();
        r.projectId = project->supabaseId();
        if (known)
            agreedEntry(r);
        if (!withProject)
            r.projectId.reset();
        if (projectLeft)
            r.projectId = QUuid::createUuid();
        r.updatedAt = r.updatedAt.addSecs(60);

        const RemoteEntryMerge::Result result = RemoteEntryMerge(m_f->context()).merge(r);

        QCOMPARE(result.entry->task(), task);
        QCOMPARE(result.pending, !withProject || projectLeft);
        QCOMPARE(result.entry->needsSync(), !withProject || projectLeft);
    }

    // The project a task was agreed in is read from its base in whatever form the base was written.
    void taskMovesAreReadFromTheBase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("nullAfter");
        QTest::addColumn<bool>("moved");
        QTest::newRow("compact") << u"Build"_s << u"compact"_s << false << true;
        // A name holding the key's text is no key: the real one is read.
        QTest::newRow("a name holding the key")
            << u"a\",\"project_id\":\"x"_s << u"compact"_s << false << true;
        QTest::newRow("indented") << u"Build"_s << u"indented"_s << false << true;
        QTest::newRow("no project agreed after") << u"Build"_s << u"compact"_s << true << false;
        // A pulled row's form, which the task's own values make: it holds only the date and the project.
        QTest::newRow("a row's") << u"Build"_s << u"row"_s << false << true;
        QTest::newRow("a row's, no project agreed after") << u"Build"_s << u"row"_s << true << false;
    }

    void taskMovesAreReadFromTheBase()
    {
        QFETCH(QString, name);
        QFETCH(QString, form);
        QFETCH(bool, nullAfter);
        QFETCH(bool, moved);
        TaskItem *task = m_f->addTask(u"Build"_s);
        TaskItem *still = m_f->addTask(u"Still"_s);
        const auto base = [&](const TaskItem &of, const QJsonValue &project) {
            if (form == u"row") {
                QString kept;
                JsonText::appendMember(kept, u"project_id"_s, project);
                return AgreedBaseText::joined(TaskItem::baseMembers(of), kept, agreedAt());
            }
            const QJsonObject values {{u"name"_s, name}, {u"project_id"_s, project},
                {u"updated_at"_s, Iso8601::withMilliseconds(agreedAt())}};
            return form == u"indented"
                ? QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Indented))
                : ServerBase(values).toText();
        };
        const QString first = QUuid::createUuid().toString(QUuid::WithoutBraces);
        task->setServerBase(base(*task, first));
        still->setServerBase(base(*still, first));
        QCOMPARE(task->holdsServerValues(), form != u"row");
        TaskMoveWatch watch;
        QVERIFY(watch.look(m_f->context()).isEmpty());

        task->setServerBase(base(
            *task, nullAfter ? QJsonValue(QJsonValue::Null) : QJsonValue(QUuid::createUuid().toString())));
        QCOMPARE(task->holdsServerValues(), form != u"row");
        QCOMPARE(watch.look(m_f->context()), moved ? QList<TaskItem *> {task} : QList<TaskItem *> {});
    }

    void aRowBehindItsTasksMoveGoesUpAtOnce_data()
    {
        QTest::addColumn<int>("rowAfterMove");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<bool>("atOnce");
        // Written before the move this device knows: surely behind, sent up at once.
        QTest::newRow("row older than the move") << -60 << true << true;
        // Written after it, perhaps by a device that knows a later move: left to the next upload.
        QTest::newRow("row newer than the move") << 60 << true << false;
        // No project at all: written by a device that did not have the task, whenever it was.
        QTest::newRow("row newer than the move, no project") << 60 << false << true;
    }

    void aRowBehindItsTasksMoveGoesUpAtOnce()
    {
        QFETCH(int, rowAfterMove);
        QFETCH(bool, withProject);
        QFETCH(bool, atOnce);
        const auto project = [this](const QString &name) {
            Project::Values values;
            values.name = name;
            values.supabaseId = QUuid::createUuid();
            values.workspaceId = m_workspace;
            return m_f->context().insert(Project::make(values));
        };
        Project *before = project(u"Before"_s);
        TaskItem *task = m_f->addTask(u"Build"_s, true, project(u"After"_s));
        const QDateTime movedAt = agreedAt().addSecs(600);
        task->setServerBase(
            ServerBase(QJsonObject {{u"updated_at"_s, Iso8601::withMilliseconds(movedAt)}}).toText());
        RemoteTimeEntryRow r = row(QUuid::createUuid());
        r.taskId = task->supabaseId();
        r.projectId = withProject ? before->supabaseId() : std::nullopt;
        r.updatedAt = movedAt.addSecs(rowAfterMove);

        RemoteEntryMerge merge(m_f->context());
        const RemoteEntryMerge::Result result = merge.merge(r);

        QVERIFY(result.pending);
        QCOMPARE(merge.foundProjectsBehindTasks(), atOnce);
    }

    void missingTasksAreLoggedOncePerPull()
    {
        LogCapture log;
        {
            RemoteEntryMerge pull(m_f->context());
            for (int i = 0; i < 30; ++i) {
                RemoteTimeEntryRow r = row(QUuid::createUuid());
                r.taskId = QUuid(u"00000000-0000-0000-0000-00000000000%1"_s.arg(i % 3 + 1));
                QVERIFY(pull.upsertLocalEntry(r));
            }
            QVERIFY(log.messages().filter(u"NO TASK FOUND"_s).isEmpty());
        }
        const QStringList lines = log.messages().filter(u"NO TASK FOUND"_s);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(
            lines.first().contains(u"NO TASK FOUND for 30 rows of 3 tasks"_s), qPrintable(lines.first()));

        // A single row keeps the one-row line.
        {
            RemoteEntryMerge(m_f->context()).upsertLocalEntry(row(QUuid::createUuid()));
        }
        RemoteTimeEntryRow one = row(QUuid::createUuid());
        one.taskId = QUuid(u"00000000-0000-0000-0000-000000000001"_s);
        {
            RemoteEntryMerge(m_f->context()).upsertLocalEntry(one);
        }
        QVERIFY(log.contains(
            u"[upsertLocalEntry] ⚠️ NO TASK FOUND for taskId=00000000 - entry will be unlinked (taskSupabaseId stored for later relink)"_s));
    }

    void pullIntoALargeStoreFindsRecordsThroughIndexes()
    {
        // 2 000 tasks and 20 000 entries; a pull of 5 000 rows, half of them held, each naming a task.
        // Through the indexes the pull walks the tasks once to index them and looks every row's entry
        // and task up by id; a scan per row would walk 2 000 tasks or 20 000 entries for each of the
        // 5 000 rows. Counted, not timed, so a busy machine cannot decide it.
        ModelContext &context = m_f->context();
        std::vector<TaskItem *> tasks;
        for (int i = 0; i < 2000; ++i) {
            TaskItem::Values values;
            values.name = u"Task %1"_s.arg(i);
            values.supabaseId = QUuid::createUuid();
            tasks.push_back(context.insert(TaskItem::make(values)));
        }
        std::vector<QUuid> ids;
        for (int i = 0; i < 20000; ++i) {
            TimeEntry::Values values;
            values.startedAt = t0().addSecs(-3600 * i);
            values.endedAt = values.startedAt.addSecs(1800);
            values.userId = m_user;
            values.task = tasks[size_t(i % 2000)];
            ids.push_back(context.insert(TimeEntry::make(values))->id());
        }
        QList<RemoteTimeEntryRow> rows;
        for (int i = 0; i < 5000; ++i) {
            RemoteTimeEntryRow r = row(i % 2 ? ids[size_t(i * 19) % ids.size()] : QUuid::createUuid());
            r.taskId = tasks[size_t(i % 2000)]->supabaseId();
            rows.append(r);
        }

        const qint64 walkedBefore = context.objectsWalked();
        RemoteEntryMerge pull(context, m_user);
        for (const RemoteTimeEntryRow &r : rows)
            QVERIFY(pull.upsertLocalEntry(r));
        const qint64 walked = context.objectsWalked() - walkedBefore;

        QCOMPARE(context.fetchCount<TimeEntry>(), qsizetype(20000 + 2500));
        QVERIFY2(walked <= 2 * 2000, qPrintable(u"the pull of 5 000 rows walked %1 objects"_s.arg(walked)));
        for (int i = 0; i < 5000; i += 997) {
            const TimeEntry *entry = context.find<TimeEntry>(rows[i].id);
            QVERIFY(entry);
            QCOMPARE(entry->task(), tasks[size_t(i % 2000)]);
        }
    }

    void findTaskBySupabaseId()
    {
        TaskItem *first = m_f->addTask(u"First"_s);
        TaskItem *second = m_f->addTask(u"Second"_s);
        second->setSupabaseId(first->supabaseId());
        RemoteEntryMerge merge(m_f->context());
        QCOMPARE(merge.findTaskBySupabaseId(std::nullopt), nullptr);
        QCOMPARE(merge.findTaskBySupabaseId(QUuid::createUuid()), nullptr);
        QCOMPARE(merge.findTaskBySupabaseId(first->supabaseId()), first);
    }
};

QTEST_GUILESS_MAIN(RemoteEntryMergeTest)
#include "tst_remoteentrymerge.moc"
