// The hosted schema's remote procedures and storage rules on a real PostgreSQL server.
#include "HostedDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString upsertCall = u"SELECT public.upsert_time_entry(p_id => ?, p_user_id => ?, p_started_at => ?,"
                           u" p_ended_at => ?, p_workspace_id => ?, p_note => ?, p_hourly_rate => ?)"_s;
/// An upload over the row read, given its updated_at.
const QString conditional = u"SELECT public.upsert_time_entry(p_id => ?, p_user_id => ?, p_started_at => ?,"
                            u" p_note => ?, p_expected_updated_at => ?)"_s;

} // namespace

class HostedProceduresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void upsertTimeEntryWritesOnlyTheCallersEntries();
    void upsertOverAReadRowWritesOnlyWhileItIsUnchanged();
    void anEntryNamingATaskKeepsTheTasksProject();
    void aDeletedEntryComesBackOnlyOverItsLastValues();
    void theServerStampsWritesAndAFirstUploadInsertsOnlyIfAbsent();
    void aGuessedEndIsMarkedAndKeptWithTheLastValues();
    void anEntryChangeIsDatedWithinWhatTheServerKnows();
    void eachFieldKeepsTheDateOfItsOwnChange();
    void invoiceAndActivityRowsDateEachField();
    void totalsCountTheCallersEntriesInTheRange();
    void activityRulesAreWrittenOnlyForTheCaller();
    void weeklySharesOfTwoComputersAddUp();
    void createWorkspaceMakesTheCallerItsOwner();
    void invitationsAreAcceptedOnlyByTheConfirmedInvitee();
    void releaseFlagsTakeTheMostSpecificRule();
    void timeEntriesArePublishedWithTheirOldValues();
    void shareTokensGoToTheAuthorAndOpenOnlyTheirReport();
    void avatarsAreWrittenOnlyUnderTheWritersFolder_data();
    void avatarsAreWrittenOnlyUnderTheWritersFolder();

private:
    QUuid newUser(const QString &email, bool confirmed = true);
    QUuid workspaceOf(const QUuid &owner);

    std::unique_ptr<HostedDatabase> m_db;
};

void HostedProceduresTest::initTestCase()
{
    m_db = std::make_unique<HostedDatabase>();
    QVERIFY2(m_db->error().isEmpty(), qPrintable(m_db->error()));
}

QUuid HostedProceduresTest::newUser(const QString &email, bool confirmed)
{
    const QUuid id = QUuid::createUuid();
    m_db->addUser(id, email, confirmed);
    return id;
}

QUuid HostedProceduresTest::workspaceOf(const QUuid &owner)
{
    const SqlOutcome created = m_db->as(owner, u"SELECT public.create_workspace(?)"_s, {u"Studio"_s}, true);
    if (!created.ok || created.rows.isEmpty())
        qFatal("create_workspace failed: %s", qPrintable(created.message));
    return QUuid::fromString(created.rows.first().first().toString());
}

void HostedProceduresTest::upsertTimeEntryWritesOnlyTheCallersEntries()
{
    const QUuid ana = newUser(u"ana@upsert.test"_s);
    const QUuid ben = newUser(u"ben@upsert.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const QString entry = uuidText(QUuid::createUuid());
    const QVariantList start {entry, uuidText(ana), u"2026-12-01T09:00:00.000Z"_s,
        QVariant(QMetaType(QMetaType::QString)), uuidText(workspace), u"draft"_s, u"85.50"_s};

    QVERIFY(m_db->as(ana, upsertCall, start, true).ok);
    QVariantList stop = start;
    stop[3] = u"2026-12-01T10:30:00.000Z"_s;
    stop[5] = u"final"_s;
    QVERIFY(m_db->as(ana, upsertCall, stop, true).ok);
    const SqlOutcome row = m_db->asSuperuser(
        u"SELECT note, ended_at IS NOT NULL, hourly_rate::text, user_id::text FROM public.time_entries WHERE id = ?"_s,
        {entry});
    QCOMPARE(row.rows.size(), 1);
    QCOMPARE(row.rows.first(), (QVariantList {u"final"_s, true, u"85.50"_s, uuidText(ana)}));

    // Another user can neither take the entry over nor write one in someone else's name.
    QVariantList takeover = stop;
    takeover[1] = uuidText(ben);
    QCOMPARE(m_db->as(ben, upsertCall, takeover).sqlState, u"42501"_s);
    QCOMPARE(m_db->as(ben, upsertCall, stop).sqlState, u"42501"_s);
    QCOMPARE(m_db->as(std::nullopt, upsertCall, stop).sqlState, u"42501"_s);
}

void HostedProceduresTest::upsertOverAReadRowWritesOnlyWhileItIsUnchanged()
{
    const QUuid ana = newUser(u"ana@condition.test"_s);
    const QString entry = uuidText(QUuid::createUuid());
    const QString start = u"2026-12-01T09:00:00.000Z"_s;
    QVERIFY(m_db->as(ana, conditional,
                    {entry, uuidText(ana), start, u"draft"_s, QVariant(QMetaType(QMetaType::QString))}, true)
                .ok);
    // As the program reads it: to the millisecond.
    const SqlOutcome read = m_db->asSuperuser(
        u"SELECT to_char(updated_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')"
        u" FROM public.time_entries WHERE id = ?"_s,
        {entry});
    QCOMPARE(read.rows.size(), 1);
    const QString readAt = read.rows.first().first().toString();

    QCOMPARE(
        m_db->as(ana, conditional, {entry, uuidText(ana), start, u"older"_s, u"2026-12-01T08:00:00.000Z"_s})
            .sqlState,
        u"PT409"_s);
    QCOMPARE(
        m_db->as(ana, conditional, {uuidText(QUuid::createUuid()), uuidText(ana), start, u"gone"_s, readAt})
            .sqlState,
        u"PT409"_s);
    QVERIFY(m_db->as(ana, conditional, {entry, uuidText(ana), start, u"final"_s, readAt}, true).ok);
    const SqlOutcome row = m_db->asSuperuser(u"SELECT note FROM public.time_entries WHERE id = ?"_s, {entry});
    QCOMPARE(row.rows.first().first().toString(), u"final"_s);
}

void HostedProceduresTest::anEntryNamingATaskKeepsTheTasksProject()
{
    const QUuid ana = newUser(u"ana@project.test"_s);
    const QUuid ben = newUser(u"ben@project.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const QString client = uuidText(QUuid::createUuid());
    const QString project = uuidText(QUuid::createUuid());
    const QString task = uuidText(QUuid::createUuid());
    QVERIFY(m_db->asSuperuser(u"INSERT INTO public.clients (id, workspace_id, name) VALUES (?, ?, 'Acme')"_s,
                    {client, uuidText(workspace)})
                .ok);
    QVERIFY(m_db->asSuperuser(u"INSERT INTO public.projects (id, workspace_id, client_id, name, color_hex)"
                              u" VALUES (?, ?, ?, 'Site', '#336699')"_s,
                    {project, uuidText(workspace), client})
                .ok);
    QVERIFY(
        m_db->asSuperuser(
                u"INSERT INTO public.tasks (id, workspace_id, project_id, name) VALUES (?, ?, ?, 'Build')"_s,
                {task, uuidText(workspace), project})
            .ok);
    const QString write = u"SELECT public.upsert_time_entry(p_id => ?, p_user_id => ?, p_started_at => ?,"
                          u" p_workspace_id => ?, p_task_id => ?, p_project_id => ?)"_s;
    const QVariant none(QMetaType(QMetaType::QString));
    const auto projectOf = [this](const QString &entry) {
        return m_db->asSuperuser(u"SELECT project_id::text FROM public.time_entries WHERE id = ?"_s, {entry})
            .rows.value(0)
            .value(0);
    };

    // Written with its project, then by a device that has the task's id but not the task.
    const QString entry = uuidText(QUuid::createUuid());
    const QString start = u"2026-12-01T09:00:00.000Z"_s;
    QVERIFY(m_db->as(ana, write, {entry, uuidText(ana), start, uuidText(workspace), task, project}, true).ok);
    QVERIFY(m_db->as(ana, write, {entry, uuidText(ana), start, uuidText(workspace), task, none}, true).ok);
    QCOMPARE(projectOf(entry).toString(), project);
    const QString first = uuidText(QUuid::createUuid());
    QVERIFY(m_db->as(ana, write, {first, uuidText(ana), start, uuidText(workspace), task, none}, true).ok);
    QCOMPARE(projectOf(first).toString(), project);

    // A task of another workspace lends the row no project.
    const QUuid own = workspaceOf(ben);
    const QString other = uuidText(QUuid::createUuid());
    QVERIFY(m_db->as(ben, write, {other, uuidText(ben), start, uuidText(own), task, none}, true).ok);
    QVERIFY(projectOf(other).isNull());
}

void HostedProceduresTest::aDeletedEntryComesBackOnlyOverItsLastValues()
{
    const QUuid ana = newUser(u"ana@deleted.test"_s);
    const QUuid ben = newUser(u"ben@deleted.test"_s);
    const QString entry = uuidText(QUuid::createUuid());
    const QString start = u"2026-12-01T09:00:00.000Z"_s;
    const QVariant none(QMetaType(QMetaType::QString));
    QVERIFY(m_db->as(ana, conditional, {entry, uuidText(ana), start, u"last"_s, none}, true).ok);
    // The delete's moment differs from the last change's, to the millisecond the program reads.
    QTRY_VERIFY(m_db->asSuperuser(
                        u"SELECT date_trunc('milliseconds', clock_timestamp())"
                        u" > date_trunc('milliseconds', updated_at) FROM public.time_entries WHERE id = ?"_s,
                        {entry})
                    .rows.value(0)
                    .value(0)
                    .toBool());
    QVERIFY(m_db->as(ana, u"DELETE FROM public.time_entries WHERE id = ?"_s, {entry}, true).ok);

    // Its last values are the owner's to read, and nobody writes them.
    const QString lastValues
        = u"SELECT note, to_char(updated_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'),"
          u" to_char(deleted_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')"
          u" FROM public.deleted_time_entries WHERE id = ?"_s;
    const SqlOutcome read = m_db->as(ana, lastValues, {entry});
    QCOMPARE(read.rows.size(), 1);
    QCOMPARE(read.rows.first().first().toString(), u"last"_s);
    QVERIFY(m_db->as(ben, lastValues, {entry}).rows.isEmpty());
    QVERIFY(m_db->as(std::nullopt, lastValues, {entry}).rows.isEmpty());
    QCOMPARE(m_db->as(ana, u"UPDATE public.deleted_time_entries SET note = 'forged'"_s).sqlState, u"42501"_s);
    QCOMPARE(m_db->as(ana, u"DELETE FROM public.deleted_time_entries"_s).sqlState, u"42501"_s);

    // Brought back only by a writer who merged those values, not by one that read the row before.
    const QString readBefore = read.rows.first().at(1).toString();
    const QString deletedAt = read.rows.first().at(2).toString();
    QCOMPARE(m_db->as(ana, conditional, {entry, uuidText(ana), start, u"stale"_s, readBefore}).sqlState,
        u"PT409"_s);
    QCOMPARE(m_db->as(ben, conditional, {entry, uuidText(ben), start, u"taken"_s, deletedAt}).sqlState,
        u"PT409"_s);
    QVERIFY(m_db->as(ana, conditional, {entry, uuidText(ana), start, u"merged"_s, deletedAt}, true).ok);
    const SqlOutcome back
        = m_db->asSuperuser(u"SELECT note FROM public.time_entries WHERE id = ?"_s, {entry});
    QCOMPARE(back.rows.first().first().toString(), u"merged"_s);

    // Deleting the account keeps nothing of it.
    QVERIFY(m_db->asSuperuser(u"DELETE FROM auth.users WHERE id = ?"_s, {uuidText(ana)}).ok);
    QCOMPARE(m_db->asSuperuser(
                     u"SELECT count(*) FROM public.deleted_time_entries WHERE user_id = ?"_s, {uuidText(ana)})
                 .rows.first()
                 .first()
                 .toInt(),
        0);
}

// Devices' clocks differ: the server dates every write itself and answers the stamp of an upload.
// An entry not known to be on the server is written only if neither it nor its delete is there.
void HostedProceduresTest::theServerStampsWritesAndAFirstUploadInsertsOnlyIfAbsent()
{
    const QUuid ana = newUser(u"ana@stamps.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const QString firstUpload = u"SELECT to_char(public.upsert_time_entry(p_id => ?, p_user_id => ?,"
                                u" p_started_at => ?, p_note => ?, p_if_absent => true) AT TIME ZONE 'UTC',"
                                u" 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')"_s;
    const QString entry = uuidText(QUuid::createUuid());
    const QString start = u"2026-12-01T09:00:00.000Z"_s;
    const SqlOutcome written = m_db->as(ana, firstUpload, {entry, uuidText(ana), start, u"first"_s}, true);
    QVERIFY2(written.ok, qPrintable(written.message));
    const SqlOutcome stored = m_db->asSuperuser(
        u"SELECT to_char(updated_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')"
        u" FROM public.time_entries WHERE id = ?"_s,
        {entry});
    QCOMPARE(written.rows.first().first(), stored.rows.first().first());

    // A retry of the first upload whose answer was lost is refused: the caller merges first.
    QCOMPARE(m_db->as(ana, firstUpload, {entry, uuidText(ana), start, u"retry"_s}).sqlState, u"PT409"_s);
    QVERIFY(m_db->as(ana, u"DELETE FROM public.time_entries WHERE id = ?"_s, {entry}, true).ok);
    QCOMPARE(m_db->as(ana, firstUpload, {entry, uuidText(ana), start, u"revived"_s}).sqlState, u"PT409"_s);
    QVERIFY(m_db->asSuperuser(u"SELECT 1 FROM public.time_entries WHERE id = ?"_s, {entry}).rows.isEmpty());

    // A client renamed with a device's clock an hour behind carries the server's time.
    const QString client = uuidText(QUuid::createUuid());
    QVERIFY(
        m_db->as(ana,
                u"INSERT INTO public.clients (id, workspace_id, name, updated_at) VALUES (?, ?, 'Acme', ?)"_s,
                {client, uuidText(workspace), u"2020-01-01T00:00:00Z"_s}, true)
            .ok);
    QVERIFY(m_db->as(ana, u"UPDATE public.clients SET name = 'Acme Ltd', updated_at = ? WHERE id = ?"_s,
                    {u"2020-01-01T00:00:00Z"_s, client}, true)
                .ok);
    const SqlOutcome stamped = m_db->asSuperuser(
        u"SELECT updated_at > now() - interval '1 minute' FROM public.clients WHERE id = ?"_s, {client});
    QCOMPARE(stamped.rows.first().first().toBool(), true);
}

// An end a device guessed is marked so a stop the person made wins over it; only an end is ever a
// guess, a later write without the mark clears it, and the last values of a deleted entry keep it.
void HostedProceduresTest::aGuessedEndIsMarkedAndKeptWithTheLastValues()
{
    const QUuid ana = newUser(u"ana@guessed.test"_s);
    const QString write = u"SELECT public.upsert_time_entry(p_id => ?, p_user_id => ?, p_started_at => ?,"
                          u" p_ended_at => ?, p_end_guessed => ?)"_s;
    const QString start = u"2026-12-01T09:00:00.000Z"_s, end = u"2026-12-01T17:00:00.000Z"_s;
    const QVariant none(QMetaType(QMetaType::QString));
    const QString entry = uuidText(QUuid::createUuid());
    const auto guessed = [&](const QString &table) {
        const SqlOutcome read
            = m_db->asSuperuser(u"SELECT end_guessed FROM public.%1 WHERE id = ?"_s.arg(table), {entry});
        return read.rows.isEmpty() ? QVariant() : read.rows.first().first();
    };
    QVERIFY(m_db->as(ana, write, {entry, uuidText(ana), start, none, true}, true).ok);
    QCOMPARE(guessed(u"time_entries"_s).toBool(), false);
    QVERIFY(m_db->as(ana, write, {entry, uuidText(ana), start, end, true}, true).ok);
    QCOMPARE(guessed(u"time_entries"_s).toBool(), true);
    QVERIFY(m_db->as(ana, write, {entry, uuidText(ana), start, end, false}, true).ok);
    QCOMPARE(guessed(u"time_entries"_s).toBool(), false);
    QVERIFY(m_db->as(ana, write, {entry, uuidText(ana), start, end, true}, true).ok);
    QVERIFY(m_db->as(ana, u"DELETE FROM public.time_entries WHERE id = ?"_s, {entry}, true).ok);
    QCOMPARE(guessed(u"deleted_time_entries"_s).toBool(), true);
    const SqlOutcome last = m_db->asSuperuser(
        u"SELECT to_char(ended_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), user_id::text"
        u" FROM public.deleted_time_entries WHERE id = ?"_s,
        {entry});
    QCOMPARE(last.rows.first(), (QVariantList {end, uuidText(ana)}));
}

// An upload carries when its change was made (the device's clock through the measured offset); the
// server keeps that date no later than now and no earlier than the change the row held, dates an
// upload without one now, and the last values of a deleted entry keep the row's.
void HostedProceduresTest::anEntryChangeIsDatedWithinWhatTheServerKnows()
{
    const QUuid ana = newUser(u"ana@entrydates.test"_s);
    const QString write = u"SELECT public.upsert_time_entry(p_id => ?, p_user_id => ?, p_started_at => ?,"
                          u" p_note => ?, p_changed_at => ?::timestamptz)"_s;
    const QString entry = uuidText(QUuid::createUuid());
    const QString start = u"2026-12-01T09:00:00.000Z"_s;
    const QDateTime today = QDateTime::currentDateTimeUtc();
    const auto day = [&](int daysAgo) { return today.addDays(-daysAgo).toString(Qt::ISODate); };
    const QVariant undated(QMetaType(QMetaType::QString));
    const auto changedAt = [&](const QString &table) {
        return m_db
            ->asSuperuser(
                u"SELECT CASE WHEN changed_at > now() - interval '1 minute' AND changed_at <= now()"
                u" THEN 'now' ELSE to_char(changed_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')"
                u" END FROM public.%1 WHERE id = ?"_s.arg(table),
                {entry})
            .rows.first()
            .first()
            .toString();
    };
    const struct {
        const char *what;
        QVariant sent;
        QString kept;
    } writes[] {
        {"made offline ten days ago", day(10), day(10)},
        {"a later change", day(5), day(5)},
        {"an older change arriving late", day(8), day(5)},
        {"no date", undated, u"now"_s},
        {"a date to come", today.addYears(1).toString(Qt::ISODate), u"now"_s},
    };
    for (const auto &w : writes) {
        const SqlOutcome written
            = m_db->as(ana, write, {entry, uuidText(ana), start, QString::fromLatin1(w.what), w.sent}, true);
        QVERIFY2(written.ok, qPrintable(written.message));
        QCOMPARE(changedAt(u"time_entries"_s), w.kept);
    }
    QVERIFY(m_db->as(ana, u"DELETE FROM public.time_entries WHERE id = ?"_s, {entry}, true).ok);
    QCOMPARE(changedAt(u"deleted_time_entries"_s), u"now"_s);
}

// A writer dates each field it changed (field_changed_at): the server keeps per field the later of
// that and the date held, never later than now; a field written without a date of its own (an older
// writer) dates from changed_at again; a date sent for a value the row holds already is a change too.
void HostedProceduresTest::eachFieldKeepsTheDateOfItsOwnChange()
{
    const QUuid ana = newUser(u"ana@fielddates.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const QString client = uuidText(QUuid::createUuid());
    QVERIFY(m_db->as(ana, u"INSERT INTO public.clients (id, workspace_id, name) VALUES (?, ?, 'Acme')"_s,
                    {client, uuidText(workspace)}, true)
                .ok);
    const QDateTime today = QDateTime::currentDateTimeUtc();
    const auto day = [&](int daysAgo) { return today.addDays(-daysAgo).toString(Qt::ISODate); };
    const auto dates = [&] {
        return m_db
            ->asSuperuser(
                u"SELECT coalesce(string_agg(key || '=' || CASE WHEN value::timestamptz > now()"
                u" - interval '1 minute' AND value::timestamptz <= now() THEN 'now' ELSE"
                u" to_char(value::timestamptz AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') END,"
                u" ' ' ORDER BY key), '') FROM public.clients, jsonb_each_text(field_changed_at)"
                u" WHERE id = ?"_s,
                {client})
            .rows.first()
            .first()
            .toString();
    };
    const struct {
        const char *what;
        QString set;
        QString kept;
    } writes[] {
        {"a rate changed ten days ago",
            u"default_rate = 80, field_changed_at = '{\"default_rate\": \"%1\"}'"_s.arg(day(10)),
            u"default_rate="_s + day(10)},
        {"a later change",
            u"default_rate = 90, field_changed_at = '{\"default_rate\": \"%1\"}'"_s.arg(day(5)),
            u"default_rate="_s + day(5)},
        {"an older change arriving late",
            u"default_rate = 85, field_changed_at = '{\"default_rate\": \"%1\"}'"_s.arg(day(8)),
            u"default_rate="_s + day(5)},
        {"another field, dated to come",
            u"name = 'Acme Ltd', field_changed_at = '{\"name\": \"2999-01-01T00:00:00Z\"}'"_s,
            u"default_rate="_s + day(5) + u" name=now"_s},
        {"the rate by an older writer", u"default_rate = 70"_s, u"name=now"_s},
        {"the rate the row holds, dated", u"field_changed_at = '{\"default_rate\": \"%1\"}'"_s.arg(day(3)),
            u"default_rate="_s + day(3) + u" name=now"_s},
    };
    for (const auto &w : writes) {
        const SqlOutcome written
            = m_db->as(ana, u"UPDATE public.clients SET "_s + w.set + u" WHERE id = ?"_s, {client}, true);
        QVERIFY2(written.ok, qPrintable(QString::fromLatin1(w.what) + u": "_s + written.message));
        QVERIFY2(dates() == w.kept, qPrintable(QString::fromLatin1(w.what) + u": "_s + dates()));
    }
    QCOMPARE(
        m_db->as(ana, u"UPDATE public.clients SET field_changed_at = '[]' WHERE id = ?"_s, {client}).sqlState,
        u"22023"_s);
}

// Invoices, their lines, the invoice settings, activity sessions, AI reports and (through their
// procedure) activity rules keep per field the later date of its change, and a field written without
// a date of its own dates from changed_at again.
void HostedProceduresTest::invoiceAndActivityRowsDateEachField()
{
    const QUuid ana = newUser(u"ana@rowdates.test"_s);
    const QString user = uuidText(ana);
    const QString workspace = uuidText(workspaceOf(ana));
    const QString invoice = uuidText(QUuid::createUuid());
    const auto made = [&](const QString &sql, const QVariantList &params) {
        const SqlOutcome done = m_db->asSuperuser(sql, params);
        if (!done.ok)
            qFatal("insert failed: %s", qPrintable(done.message));
    };
    made(u"INSERT INTO public.invoices (id, workspace_id, client_id) VALUES (?, ?, ?)"_s,
        {invoice, workspace, uuidText(QUuid::createUuid())});
    const QString line = uuidText(QUuid::createUuid());
    made(u"INSERT INTO public.invoice_line_items (id, invoice_id, description, quantity, rate, amount)"
         u" VALUES (?, ?, 'Work', 1, 100, 100)"_s,
        {line, invoice});
    made(u"INSERT INTO public.workspace_invoice_settings (workspace_id) VALUES (?) ON CONFLICT DO NOTHING"_s,
        {workspace});
    const QString session = uuidText(QUuid::createUuid());
    made(u"INSERT INTO public.activity_sessions (id, user_id, workspace_id, started_at, app_name,"
         u" bundle_identifier) VALUES (?, ?, ?, now(), 'Editor', 'org.example.editor')"_s,
        {session, user, workspace});
    const QString report = uuidText(QUuid::createUuid());
    made(u"INSERT INTO public.ai_reports (id, workspace_id, user_id, report_type, title, content, date_start,"
         u" date_end, model_used) VALUES (?, ?, ?, 'user', 'March', 'Text', '2026-03-02', '2026-03-08',"
         u" 'default')"_s,
        {report, workspace, user});

    const QDateTime today = QDateTime::currentDateTimeUtc();
    const auto day = [&](int daysAgo) { return today.addDays(-daysAgo).toString(Qt::ISODate); };
    const struct {
        const char *table;
        QString key;
        QString id;
        QString column;
    } rows[] {
        {"invoices", u"id"_s, invoice, u"notes"_s},
        {"invoice_line_items", u"id"_s, line, u"description"_s},
        {"workspace_invoice_settings", u"workspace_id"_s, workspace, u"company_name"_s},
        {"activity_sessions", u"id"_s, session, u"window_title"_s},
        {"ai_reports", u"id"_s, report, u"client_name"_s},
    };
    for (const auto &row : rows) {
        const QString table = u"public."_s + QString::fromLatin1(row.table);
        const auto dated = [&] {
            return m_db
                ->asSuperuser(
                    u"SELECT coalesce(to_char((field_changed_at ->> '%1')::timestamptz AT TIME ZONE"
                    u" 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), 'none') FROM %2 WHERE %3 = ?"_s.arg(
                        row.column, table, row.key),
                    {row.id})
                .rows.value(0)
                .value(0)
                .toString();
        };
        const auto write = [&](const QString &value, const QString &at) {
            const QString times = at.isEmpty()
                ? QString()
                : u", field_changed_at = jsonb_build_object('%1', ?::text)"_s.arg(row.column);
            QVariantList params {value};
            if (!at.isEmpty())
                params.append(at);
            params.append(row.id);
            const SqlOutcome done = m_db->as(ana,
                u"UPDATE %1 SET %2 = ?%3 WHERE %4 = ?"_s.arg(table, row.column, times, row.key), params,
                true);
            QVERIFY2(done.ok, qPrintable(QString::fromLatin1(row.table) + u": "_s + done.message));
        };
        write(u"first"_s, day(5));
        QCOMPARE(dated(), day(5));
        write(u"older, arriving late"_s, day(8));
        QCOMPARE(dated(), day(5));
        write(u"by an older writer"_s, {});
        QCOMPARE(dated(), u"none"_s);
    }

    // Rules go through their procedure, which takes the times with the rule.
    const QString rule = uuidText(QUuid::createUuid());
    const auto upsert = [&](const QString &note, const QString &at, const QString &base) {
        const QString body = u"[{\"id\":\"%1\",\"user_id\":\"%2\",\"workspace_id\":\"%3\","
                             u"\"match_kind\":\"domain\",\"pattern\":\"example.com\",\"note\":\"%4\","
                             u"\"field_changed_at\":{\"note\":\"%5\"}%6}]"_s.arg(rule, user, workspace, note,
                                 at, base.isEmpty() ? QString() : u",\"base_updated_at\":\"%1\""_s.arg(base));
        const SqlOutcome done = m_db->as(ana,
            u"SELECT to_char(updated_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'),"
            u" to_char((field_changed_at ->> 'note')::timestamptz AT TIME ZONE 'UTC',"
            u" 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM public.upsert_activity_rules(?::jsonb)"_s,
            {body}, true);
        if (!done.ok || done.rows.isEmpty())
            qFatal("upsert_activity_rules failed: %s", qPrintable(done.message));
        return std::pair(done.rows.first().at(0).toString(), done.rows.first().at(1).toString());
    };
    const auto [stamp, first] = upsert(u"first"_s, day(5), {});
    QCOMPARE(first, day(5));
    QCOMPARE(upsert(u"older, arriving late"_s, day(8), stamp).second, day(5));
}

void HostedProceduresTest::totalsCountTheCallersEntriesInTheRange()
{
    const QUuid ana = newUser(u"ana@totals.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const auto add = [&](const QString &start, const QVariant &end, const QVariant &rate) {
        QVERIFY(m_db->as(ana, upsertCall,
                        {uuidText(QUuid::createUuid()), uuidText(ana), start, end, uuidText(workspace), u""_s,
                            rate},
                        true)
                    .ok);
    };
    add(u"2026-12-01T09:00:00Z"_s, u"2026-12-01T10:00:00Z"_s, u"100"_s); // 1 h at 100
    add(u"2026-12-02T09:00:00Z"_s, u"2026-12-02T09:30:00Z"_s,
        QVariant(QMetaType(QMetaType::QString))); // no rate
    add(u"2026-11-30T09:00:00Z"_s, u"2026-11-30T12:00:00Z"_s, u"100"_s); // before the range
    add(u"2026-12-20T09:00:00Z"_s, u"2026-12-20T10:00:00Z"_s, u"100"_s); // after the end

    const QString call
        = u"SELECT total_seconds, billable_seconds, revenue::text, entry_count, unique_day_count,"
          u" has_running FROM public.get_time_totals(?, ?, ?, ?)"_s;
    const SqlOutcome totals = m_db->as(ana, call,
        {uuidText(ana), uuidText(workspace), u"2026-12-01T00:00:00Z"_s, u"2026-12-10T00:00:00Z"_s});
    QVERIFY2(totals.ok, qPrintable(totals.message));
    QCOMPARE(totals.rows.first(), (QVariantList {5400, 5400, u"100.00"_s, 2, 2, false}));

    const QUuid ben = newUser(u"ben@totals.test"_s);
    QCOMPARE(
        m_db->as(ben, call,
                {uuidText(ana), uuidText(workspace), u"2026-12-01T00:00:00Z"_s, u"2026-12-10T00:00:00Z"_s})
            .sqlState,
        u"42501"_s);
}

void HostedProceduresTest::weeklySharesOfTwoComputersAddUp()
{
    const QUuid ana = newUser(u"ana@weeks.test"_s);
    const QUuid ben = newUser(u"ben@weeks.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const QString start = u"2026-11-30T00:00:00.000Z"_s;
    const QString end = u"2026-12-07T00:00:00.000Z"_s;
    const QString call
        = u"SELECT category_key, duration_seconds FROM public.merge_activity_category_summaries("
          u"?::uuid, ?::uuid, ?::timestamptz, ?::timestamptz, ?::jsonb) ORDER BY category_key"_s;
    const auto share = [&](const QUuid &owner, const QString &key, double seconds) {
        return u"{\"id\":\"%1\",\"user_id\":\"%2\",\"workspace_id\":\"%3\",\"period_start\":\"%4\","
               u"\"period_end\":\"%5\",\"category_key\":\"%6\",\"category_name\":\"%6\","
               u"\"color_hex\":\"#A855F7\",\"duration_seconds\":%7,\"source\":\"mac\"}"_s
                   .arg(uuidText(QUuid::createUuid()), uuidText(owner), uuidText(workspace), start, end, key)
                   .arg(seconds);
    };
    const QString laptop = uuidText(QUuid::createUuid());
    const QString desk = uuidText(QUuid::createUuid());
    const auto merge = [&](const QString &device, const QString &rows) {
        const SqlOutcome merged
            = m_db->as(ana, call, {device, uuidText(workspace), start, end, u"["_s + rows + u"]"_s}, true);
        if (!merged.ok)
            qWarning() << merged.message;
        QMap<QString, double> week;
        for (const QVariantList &row : merged.rows)
            week.insert(row.at(0).toString(), row.at(1).toDouble());
        return week;
    };
    QCOMPARE(merge(laptop, share(ana, u"design"_s, 600)), (QMap<QString, double> {{u"design"_s, 600}}));
    QCOMPARE(merge(desk, share(ana, u"design"_s, 300)), (QMap<QString, double> {{u"design"_s, 900}}));
    // The laptop's week again, its time now in review: its share of design goes.
    QCOMPARE(merge(laptop, share(ana, u"review"_s, 600)),
        (QMap<QString, double> {{u"design"_s, 300}, {u"review"_s, 600}}));

    // Only one's own totals, in a workspace one belongs to.
    QCOMPARE(m_db->as(ana, call,
                     {laptop, uuidText(workspace), start, end, u"["_s + share(ben, u"x"_s, 1) + u"]"_s})
                 .sqlState,
        u"42501"_s);
    QVERIFY(!m_db->as(ben, call,
                     {laptop, uuidText(workspace), start, end, u"["_s + share(ben, u"x"_s, 1) + u"]"_s})
                 .ok);
    QCOMPARE(m_db->as(ana, call,
                     {laptop, uuidText(workspace), start, u"2026-12-08T00:00:00.000Z"_s,
                         u"["_s + share(ana, u"x"_s, 1) + u"]"_s})
                 .sqlState,
        u"22023"_s);
}

void HostedProceduresTest::createWorkspaceMakesTheCallerItsOwner()
{
    const QUuid ana = newUser(u"ana@create.test"_s);
    const QUuid ben = newUser(u"ben@create.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const SqlOutcome owner = m_db->asSuperuser(
        u"SELECT w.owner_id::text, m.role FROM public.workspaces w JOIN public.workspace_members m"
        u" ON m.workspace_id = w.id AND m.user_id = w.owner_id WHERE w.id = ?"_s,
        {uuidText(workspace)});
    QCOMPARE(owner.rows, (QList<QVariantList> {{uuidText(ana), u"owner"_s}}));

    // Naming someone else as owner is refused; so is an anonymous call.
    QCOMPARE(m_db->as(ana, u"SELECT public.create_workspace(?, ?)"_s, {u"Theirs"_s, uuidText(ben)}).sqlState,
        u"42501"_s);
    QCOMPARE(
        m_db->as(std::nullopt, u"SELECT public.create_workspace(?)"_s, {u"Nobody's"_s}).sqlState, u"42501"_s);
}

void HostedProceduresTest::invitationsAreAcceptedOnlyByTheConfirmedInvitee()
{
    const QUuid owner = newUser(u"owner@invite.test"_s);
    const QUuid workspace = workspaceOf(owner);
    QVERIFY(
        m_db->as(owner,
                u"INSERT INTO public.workspace_invites (workspace_id, email, role) VALUES (?, ?, 'admin')"_s,
                {uuidText(workspace), u"Guest@Invite.test"_s}, true)
            .ok);
    const QString accept
        = u"SELECT workspace_id::text, role FROM public.team_accept_pending_invites_for_current_user()"_s;
    const QString membership
        = u"SELECT role FROM public.workspace_members WHERE workspace_id = ? AND user_id = ?"_s;

    const QUuid stranger = newUser(u"stranger@invite.test"_s);
    QCOMPARE(m_db->as(stranger, accept, {}, true).rows.size(), 0);
    const QUuid unconfirmed = newUser(u"guest@invite.test"_s, false);
    QCOMPARE(m_db->as(unconfirmed, accept, {}, true).rows.size(), 0);
    QCOMPARE(m_db->asSuperuser(membership, {uuidText(workspace), uuidText(unconfirmed)}).rows.size(), 0);

    m_db->asSuperuser(
        u"UPDATE auth.users SET email_confirmed_at = now() WHERE id = ?"_s, {uuidText(unconfirmed)});
    const SqlOutcome accepted = m_db->as(unconfirmed, accept, {}, true);
    QCOMPARE(accepted.rows, (QList<QVariantList> {{uuidText(workspace), u"admin"_s}}));
    QCOMPARE(m_db->asSuperuser(membership, {uuidText(workspace), uuidText(unconfirmed)}).rows.first().first(),
        QVariant(u"admin"_s));
    QCOMPARE(m_db->as(unconfirmed, accept, {}, true).rows.size(), 0); // accepted once
}

void HostedProceduresTest::releaseFlagsTakeTheMostSpecificRule()
{
    const QUuid ana = newUser(u"ana@flags.test"_s);
    const QUuid outsider = newUser(u"out@flags.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const QString rule
        = u"INSERT INTO public.release_flag_rules (feature_key, workspace_id, user_id, enabled, reason)"
          u" VALUES (?, ?, ?, ?, ?)"_s;
    const QVariant none(QMetaType(QMetaType::QString));
    m_db->asSuperuser(rule, {u"ai_chat"_s, none, none, false, none});
    m_db->asSuperuser(rule, {u"ai_chat"_s, uuidText(workspace), none, true, u"pilot"_s});
    m_db->asSuperuser(rule, {u"bulk_day_editor"_s, none, none, true, none});
    m_db->asSuperuser(
        rule, {u"bulk_day_editor"_s, uuidText(workspace), uuidText(ana), false, u"opted out"_s});

    const QString call = u"SELECT feature_key, enabled, source, reason, default_state"
                         u" FROM public.get_enabled_features_for_context(?, ?)"_s;
    const SqlOutcome flags = m_db->as(ana, call, {uuidText(workspace), uuidText(ana)});
    QVERIFY2(flags.ok, qPrintable(flags.message));
    QCOMPARE(flags.rows,
        (QList<QVariantList> {{u"ai_chat"_s, true, u"workspace"_s, u"pilot"_s, u"off"_s},
            {u"bulk_day_editor"_s, false, u"workspace_user"_s, u"opted out"_s, u"on"_s}}));

    QCOMPARE(m_db->as(outsider, call, {uuidText(workspace), uuidText(outsider)}).sqlState, u"42501"_s);
    QCOMPARE(m_db->as(outsider, call, {uuidText(workspace), uuidText(ana)}).sqlState, u"42501"_s);
    QCOMPARE(
        m_db->as(ana, u"SELECT count(*) FROM public.release_flag_rules"_s).rows.first().first().toInt(), 0);
}

void HostedProceduresTest::timeEntriesArePublishedWithTheirOldValues()
{
    // Realtime reads old_record on updates and deletes: the whole old row must be logged.
    const SqlOutcome published = m_db->asSuperuser(
        u"SELECT c.relreplident::text FROM pg_publication_tables p JOIN pg_class c ON c.relname = p.tablename"
        u" WHERE p.pubname = 'supabase_realtime' AND p.schemaname = 'public' AND p.tablename = 'time_entries'"_s);
    QCOMPARE(published.rows, (QList<QVariantList> {{u"f"_s}}));
}

void HostedProceduresTest::shareTokensGoToTheAuthorAndOpenOnlyTheirReport()
{
    const QUuid ana = newUser(u"ana@share.test"_s);
    const QUuid ben = newUser(u"ben@share.test"_s);
    const QUuid cal = newUser(u"cal@share.test"_s);
    const QUuid workspace = workspaceOf(ana);
    workspaceOf(cal);
    QVERIFY(
        m_db->asSuperuser(
                u"INSERT INTO public.workspace_members (workspace_id, user_id, role) VALUES (?, ?, 'member')"_s,
                {uuidText(workspace), uuidText(ben)})
            .ok);
    const auto addReport = [&](const QUuid &author, const QString &title) {
        const QString id = uuidText(QUuid::createUuid());
        const SqlOutcome added = m_db->asSuperuser(
            u"INSERT INTO public.ai_reports (id, workspace_id, user_id, report_type, title, content, "
            u"date_start,"
            u" date_end, model_used) VALUES (?, ?, ?, 'user', ?, 'Text of ' || ?, '2026-03-02', '2026-03-08', 'default')"_s,
            {id, uuidText(workspace), uuidText(author), title, title});
        if (!added.ok)
            qFatal("report insert failed: %s", qPrintable(added.message));
        return id;
    };
    const QString mine = addReport(ana, u"Ana's March"_s);
    const QString other = addReport(ana, u"Ana's other"_s);
    const QString bens = addReport(ben, u"Ben's March"_s);
    const QString create = u"SELECT token, expires_at > now() + interval '167 hours', report_id::text"
                           u" FROM public.ai_report_create_sharing_token(?, ?, ?)"_s;
    const auto call = [&](const std::optional<QUuid> &who, const QString &report, const QString &hours,
                          bool commit = false) {
        return m_db->as(who, create, {report.toUpper(), hours, uuidText(workspace).toUpper()}, commit);
    };

    const SqlOutcome made = call(ana, mine, u"168"_s, true);
    QVERIFY2(made.ok, qPrintable(made.message));
    QCOMPARE(made.rows.size(), 1);
    const QString token = made.rows.first().at(0).toString();
    QCOMPARE(QByteArray::fromBase64(token.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
    QVERIFY(!token.contains(u'=') && !token.contains(u'+') && !token.contains(u'/'));
    QCOMPARE(made.rows.first().at(1).toBool(), true);
    QCOMPARE(made.rows.first().at(2).toString(), mine);
    const SqlOutcome stored = m_db->asSuperuser(
        u"SELECT token_hash = encode(sha256(convert_to(?, 'UTF8')), 'hex'), created_by::text"
        u" FROM public.ai_report_sharing_tokens WHERE report_id = ?"_s,
        {token, mine});
    QCOMPARE(stored.rows, (QList<QVariantList> {{true, uuidText(ana)}}));

    // The page's read, anonymously: that report alone, while the link lives.
    const QString read = u"SELECT title, content FROM public.ai_report_read_shared(?)"_s;
    const SqlOutcome page = m_db->as(std::nullopt, read, {token});
    QVERIFY2(page.ok, qPrintable(page.message));
    QCOMPARE(page.rows, (QList<QVariantList> {{u"Ana's March"_s, u"Text of Ana's March"_s}}));
    QCOMPARE(m_db->as(std::nullopt, read, {token.left(42) + u'x'}).rows.size(), 0);
    QVERIFY(!m_db->as(std::nullopt, u"SELECT count(*) FROM public.ai_report_sharing_tokens"_s).ok);
    QVERIFY(!m_db->as(ana, u"SELECT count(*) FROM public.ai_report_sharing_tokens"_s).ok);

    struct Refusal {
        const char *name;
        std::optional<QUuid> who;
        QString report;
        QString hours;
        QString state;
        QString message;
    };
    const Refusal refusals[] = {
        {"anonymous", std::nullopt, mine, u"1"_s, u"42501"_s, u"not authenticated"_s},
        {"malformed id", ana, u"not-an-id"_s, u"1"_s, u"22023"_s, {}},
        {"no hours", ana, mine, u"0"_s, u"22023"_s, {}},
        {"past 100 years", ana, mine, u"876001"_s, u"22023"_s, {}},
        {"outsider", cal, mine, u"1"_s, u"42501"_s, u"not a member of this workspace"_s},
        {"teammate", ben, mine, u"1"_s, u"42501"_s, u"not authorized to share this report"_s},
        {"someone else's report", ana, bens, u"1"_s, u"42501"_s, u"not authorized to share this report"_s},
        {"unknown report", ana, uuidText(QUuid::createUuid()), u"1"_s, u"P0002"_s, u"report not found"_s},
    };
    for (const Refusal &refusal : refusals) {
        const SqlOutcome refused = call(refusal.who, refusal.report, refusal.hours);
        QVERIFY2(!refused.ok, refusal.name);
        QVERIFY2(refused.sqlState == refusal.state,
            qPrintable(QString::fromLatin1(refusal.name) + u": "_s + refused.sqlState));
        QVERIFY2(refusal.message.isEmpty() || refused.message.contains(refusal.message),
            qPrintable(QString::fromLatin1(refusal.name) + u": "_s + refused.message));
    }
    QVERIFY(call(ana, other, u"876000"_s).ok);

    // Expired, or the report archived: nothing, as for an unknown token.
    QVERIFY(m_db->asSuperuser(
                    u"UPDATE public.ai_report_sharing_tokens SET expires_at = now() - interval '1 minute'"
                    u" WHERE report_id = ?"_s,
                    {mine})
                .ok);
    QCOMPARE(m_db->as(std::nullopt, read, {token}).rows.size(), 0);
    const SqlOutcome again = call(ana, mine, u"1"_s, true);
    QVERIFY(again.ok);
    const QString fresh = again.rows.first().at(0).toString();
    QCOMPARE(m_db->as(std::nullopt, read, {fresh}).rows.size(), 1);
    QVERIFY(
        m_db->as(ana, u"UPDATE public.ai_reports SET is_archived = true WHERE id = ?"_s, {mine}, true).ok);
    QCOMPARE(m_db->as(std::nullopt, read, {fresh}).rows.size(), 0);
    QCOMPARE(call(ana, mine, u"1"_s).sqlState, u"P0002"_s);
}

void HostedProceduresTest::avatarsAreWrittenOnlyUnderTheWritersFolder_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("allowed");
    QTest::addRow("own user folder") << u"member"_s << u"users/{member}"_s << true;
    QTest::addRow("another user's folder") << u"member"_s << u"users/{owner}"_s << false;
    QTest::addRow("own id folder") << u"member"_s << u"{member}"_s << true;
    QTest::addRow("another's id folder") << u"member"_s << u"{owner}"_s << false;
    QTest::addRow("workspace folder, owner") << u"owner"_s << u"workspaces/{workspace}"_s << true;
    QTest::addRow("workspace folder, member") << u"member"_s << u"workspaces/{workspace}"_s << false;
    QTest::addRow("workspace folder, not an id")
        << u"owner"_s << u"workspaces/x'); drop table x; --"_s << false;
    QTest::addRow("anonymous") << u"anon"_s << u"users/{member}"_s << false;
}

void HostedProceduresTest::avatarsAreWrittenOnlyUnderTheWritersFolder()
{
    QFETCH(QString, writer);
    QFETCH(QString, folder);
    QFETCH(bool, allowed);
    const QUuid owner = newUser(u"owner-%1@storage.test"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
    const QUuid member = newUser(u"member-%1@storage.test"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
    const QUuid workspace = workspaceOf(owner);
    QVERIFY(m_db->asSuperuser(u"INSERT INTO public.workspace_members (workspace_id, user_id) VALUES (?, ?)"_s,
                    {uuidText(workspace), uuidText(member)})
                .ok);
    folder.replace(u"{member}"_s, uuidText(member))
        .replace(u"{owner}"_s, uuidText(owner))
        .replace(u"{workspace}"_s, uuidText(workspace));
    const std::optional<QUuid> who
        = writer == u"anon"_s ? std::nullopt : std::optional(writer == u"owner"_s ? owner : member);

    const SqlOutcome upload
        = m_db->as(who, u"INSERT INTO storage.objects (bucket_id, name) VALUES ('avatars', ?)"_s,
            {folder + u"/avatar-1.png"_s});
    QCOMPARE(upload.ok, allowed);
    if (!allowed)
        QCOMPARE(upload.sqlState, u"42501"_s);
    // Everyone reads the bucket.
    QVERIFY(m_db->as(std::nullopt, u"SELECT count(*) FROM storage.objects WHERE bucket_id = 'avatars'"_s).ok);
}

QTEST_GUILESS_MAIN(HostedProceduresTest)
#include "tst_hostedprocedures.moc"

void HostedProceduresTest::activityRulesAreWrittenOnlyForTheCaller()
{
    const QUuid ana = newUser(u"ana@rules.test"_s);
    const QUuid ben = newUser(u"ben@rules.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const QString call
        = u"SELECT id::text, pattern, note, to_char(updated_at AT TIME ZONE 'UTC',"
          u" 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') FROM public.upsert_activity_rules(?::jsonb)"_s;
    const QString rule = uuidText(QUuid::createUuid());
    const auto rules = [&](const QUuid &owner, const QString &id, const QString &extra) {
        return u"[{\"id\":\"%1\",\"user_id\":\"%2\",\"workspace_id\":\"%3\",\"match_kind\":\"domain\","
               u"\"pattern\":\"example.com\"%4}]"_s.arg(id, uuidText(owner), uuidText(workspace), extra);
    };
    // The caller's own stamps are not taken: the server dates the rule, its change no later than now.
    const SqlOutcome first = m_db->as(ana, call,
        {rules(ana, rule,
            u",\"note\":\"kept\",\"created_at\":\"2020-01-01T00:00:00.000Z\","
            u"\"changed_at\":\"2999-01-01T00:00:00.000Z\""_s)},
        true);
    QVERIFY2(first.ok, qPrintable(first.message));
    QCOMPARE(first.rows.size(), 1);
    QCOMPARE(first.rows.first().at(2).toString(), u"kept"_s);
    const QString stamp = first.rows.first().at(3).toString();
    const SqlOutcome dated = m_db->as(ana,
        u"SELECT (created_at > now() - interval '1 minute')::int, (changed_at <= now())::int"
        u" FROM public.activity_rules WHERE id = ?::uuid"_s,
        {rule});
    QVERIFY2(dated.ok, qPrintable(dated.message));
    QCOMPARE(dated.rows.first().at(0).toInt(), 1);
    QCOMPARE(dated.rows.first().at(1).toInt(), 1);

    // A left-out key stores null, over the row read; a stale base is answered, not written.
    const SqlOutcome cleared
        = m_db->as(ana, call, {rules(ana, rule, u",\"base_updated_at\":\"%1\""_s.arg(stamp))}, true);
    QVERIFY2(cleared.ok, qPrintable(cleared.message));
    QVERIFY(cleared.rows.first().at(2).isNull());
    const SqlOutcome stale = m_db->as(ana, call,
        {rules(ana, rule, u",\"base_updated_at\":\"2026-01-01T00:00:00.000Z\",\"note\":\"x\""_s)}, true);
    QVERIFY(stale.rows.first().at(2).isNull());

    // Another user's rule or id refuses the call; so does Ben naming a workspace he is not in.
    QCOMPARE(m_db->as(ben, call, {rules(ana, uuidText(QUuid::createUuid()), {})}).sqlState, u"42501"_s);
    QCOMPARE(m_db->as(ben, call, {rules(ben, rule, {})}).sqlState, u"42501"_s);
    QVERIFY(!m_db->as(ben, call, {rules(ben, uuidText(QUuid::createUuid()), {})}).ok);
    QString many = u"["_s;
    for (int i = 0; i < 1001; ++i) {
        const QString one = rules(ana, uuidText(QUuid::createUuid()), {});
        many += (i ? u","_s : QString()) + one.mid(1, one.size() - 2);
    }
    QCOMPARE(m_db->as(ana, call, {many + u"]"_s}).sqlState, u"22023"_s);
}
