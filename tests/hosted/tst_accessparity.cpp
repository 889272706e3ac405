// One table of who may read and change what, checked against both the local backend and the hosted
// schema's row-level security on PostgreSQL, so the two cannot drift apart.
#include "AccessParityCases.h"
#include "HostedDatabase.h"
#include "LocalBackendFixture.h"

#include "platform/foundation/Iso8601.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// The ids both backends are seeded with, by the names the cases use.
struct Seed {
    QMap<QString, QString> ids;

    QString expand(QString text) const
    {
        for (auto it = ids.begin(); it != ids.end(); ++it)
            text.replace(u'{' + it.key() + u'}', it.value());
        return text;
    }
};

QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The seeded rows, parent first, each written by the user who may write it.
struct SeedRow {
    const char *table;
    const char *writer;
    const char *values;
};
const SeedRow founders[] = {
    {"workspaces", "owner", R"({"id":"{W}","name":"Studio","owner_id":"{owner}"})"},
    {"workspaces", "outsider", R"({"id":"{W2}","name":"Elsewhere","owner_id":"{outsider}"})"},
    {"workspaces", "admin", R"({"id":"{W3}","name":"Side","owner_id":"{admin}"})"},
    {"workspace_members", "owner",
        R"({"id":"{mO}","workspace_id":"{W}","user_id":"{owner}","role":"owner"})"},
    {"workspace_members", "outsider",
        R"({"id":"{mX}","workspace_id":"{W2}","user_id":"{outsider}","role":"owner"})"},
    {"workspace_members", "admin",
        R"({"id":"{mY}","workspace_id":"{W3}","user_id":"{admin}","role":"owner"})"},
};
/// Members join by invitation: the owner invites and they accept.
struct Joiner {
    const char *identity;
    const char *membership;
    const char *role;
};
const Joiner joiners[] = {{"admin", "mA", "admin"}, {"member", "mM", "member"}};
const SeedRow seedRows[] = {
    {"workspace_invites", "owner", R"({"id":"{iW}","workspace_id":"{W}","email":"new@example.com"})"},
    {"workspace_invites", "owner", R"({"id":"{iU}","workspace_id":"{W}","email":"unconfirmed@parity.test"})"},
    {"clients", "owner", R"({"id":"{cW}","workspace_id":"{W}","name":"Acme"})"},
    {"projects", "owner",
        R"({"id":"{pW}","workspace_id":"{W}","client_id":"{cW}","name":"Site","color_hex":"#336699"})"},
    {"tasks", "owner",
        R"({"id":"{tW}","workspace_id":"{W}","project_id":"{pW}","user_id":"{owner}","name":"Build"})"},
    {"time_entries", "member",
        R"({"id":"{eM}","user_id":"{member}","workspace_id":"{W}","started_at":"2026-12-01T09:00:00.000Z"})"},
    {"time_entries", "owner",
        R"({"id":"{eO}","user_id":"{owner}","workspace_id":"{W}","started_at":"2026-12-01T10:00:00.000Z"})"},
    {"time_entries", "outsider",
        R"({"id":"{eX}","user_id":"{outsider}","workspace_id":"{W2}","started_at":"2026-12-01T11:00:00.000Z"})"},
    {"ai_reports", "member",
        R"({"id":"{aM}","user_id":"{member}","workspace_id":"{W}","report_type":"user","title":"Mine",)"
        R"("content":"C","date_start":"2026-12-01","date_end":"2026-12-07","model_used":"default"})"},
    {"ai_reports", "owner",
        R"({"id":"{aO}","user_id":"{owner}","workspace_id":"{W}","report_type":"workspace","title":"Team",)"
        R"("content":"C","date_start":"2026-12-01","date_end":"2026-12-07","model_used":"default"})"},
    {"time_entries", "member",
        R"({"id":"{dM}","user_id":"{member}","workspace_id":"{W}","started_at":"2026-12-01T08:00:00.000Z"})"},
    {"activity_rules", "member",
        R"({"id":"{aR}","user_id":"{member}","workspace_id":"{W}","match_kind":"domain","pattern":"example.com"})"},
    {"activity_sessions", "member",
        R"({"id":"{sM}","user_id":"{member}","workspace_id":"{W}","started_at":"2026-12-01T09:00:00.000Z","app_name":"A","bundle_identifier":"a"})"},
    {"user_preferences", "member", R"({"id":"{uP}","user_id":"{member}","week_start_day":0})"},
    {"activity_category_summaries", "member",
        R"({"id":"{yM}","user_id":"{member}","workspace_id":"{W}","period_start":"2026-11-30T00:00:00.000Z","period_end":"2026-12-07T00:00:00.000Z","category_key":"design","category_name":"Design","color_hex":"#A855F7","duration_seconds":60,"source":"mac"})"},
    {"invoices", "owner",
        R"({"id":"{vW}","workspace_id":"{W}","client_id":"{cW}","total":90,"invoice_number":"7"})"},
    {"invoices", "owner", R"({"id":"{vD}","workspace_id":"{W}","client_id":"{cW}","total":5})"},
    {"invoice_line_items", "owner",
        R"({"id":"{lW}","invoice_id":"{vW}","description":"Work","quantity":1,"rate":90,"amount":90})"},
    {"invoice_line_items", "owner",
        R"({"id":"{lD}","invoice_id":"{vW}","description":"Gone","quantity":1,"rate":5,"amount":5})"},
    {"invoice_payments", "owner",
        R"({"id":"{yW}","invoice_id":"{vW}","amount":10,"paid_at":"2026-12-01T09:00:00.000Z"})"},
    {"workspace_invoice_settings", "owner", R"({"id":"{sW}","workspace_id":"{W}"})"},
    {"webhook_subscriptions", "admin",
        R"({"id":"{hW}","workspace_id":"{W}","url":"https://hooks.example.com/velto","events":["time_entry.stopped"]})"},
};
/// An attempt the delivery logged (no user writes the table).
const char *const deliveryRow
    = "INSERT INTO webhook_delivery_logs (id, webhook_subscription_id, workspace_id, event, status)"
      " VALUES (?, ?, ?, 'time_entry.stopped', 'sent')";
/// The reminder the sending function logged (no user writes the table).
const char *const reminderRow
    = "INSERT INTO invoice_reminders (id, invoice_id, workspace_id, recipient_email)"
      " VALUES (?, ?, ?, 'client@example.com')";
/// Seeded rows deleted again by their writer, leaving their record in deleted_time_entries,
/// deleted_invoices or deleted_invoice_line_items.
struct DeletedRow {
    const char *table;
    const char *writer;
    const char *id;
};
const DeletedRow deletedRows[]
    = {{"time_entries", "member", "dM"}, {"invoices", "owner", "vD"}, {"invoice_line_items", "owner", "lD"}};
/// A share link of the owner's report (only the procedure writes the table).
const char *const sharingTokenRow
    = "INSERT INTO ai_report_sharing_tokens (id, token_hash, report_id, workspace_id, created_by, expires_at)"
      " VALUES (?, 'seeded', ?, ?, ?, '2099-01-01T00:00:00.000+00:00')";
/// The seeded object of the avatars bucket, and who stored it.
const char *const logoPath = "workspaces/{W}/logo.png";
const char *const logoWriter = "admin";
const char *const dataTables[] = {"webhook_delivery_logs", "webhook_subscriptions", "user_preferences",
    "invoice_reminders", "invoice_payments", "invoice_line_items", "invoices", "deleted_invoices",
    "deleted_invoice_line_items", "workspace_invoice_settings", "activity_category_summaries",
    "activity_sessions", "activity_rules", "ai_report_sharing_tokens", "ai_reports", "time_entries",
    "deleted_time_entries", "tasks", "projects", "clients", "workspace_invites", "workspace_members",
    "release_flag_rules", "workspaces", "storage_objects"};

/// The updated_at a device sends with a change: a year long past, which no server stamp is.
const char *const deviceStamp = "2001-01-01T00:00:00.000Z";

bool keepsServerStamp(const QString &stored)
{
    const std::optional<QDateTime> at = Iso8601::parse(stored);
    return at && at->date().year() != 2001;
}

QString compact(const QJsonObject &values)
{
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

// Only the given columns, so the others take their defaults as a REST insert does.
std::pair<QString, QString> hostedInsert(const QString &table, const QJsonObject &values)
{
    QStringList selected;
    for (const QString &column : values.keys())
        selected << u"r."_s + column;
    return {u"INSERT INTO %1 (%2) SELECT %3 FROM json_populate_record(NULL::%1, ?::json) r"_s.arg(
                table, values.keys().join(u", "_s), selected.join(u", "_s)),
        compact(values)};
}

} // namespace

class AccessParityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void bothBackendsAllowTheSame_data();
    void bothBackendsAllowTheSame();

private:
    void seedLocal();
    bool tryLocal(const AccessCase &c, const QString &newId);
    bool tryHosted(const AccessCase &c, const QString &newId);
    QString tokenOf(const QString &identity) const;
    /// The case's row or changed fields, with "{new}" standing for `newId`.
    QJsonObject caseValues(const AccessCase &c, const QString &newId) const;

    std::unique_ptr<LocalBackendFixture> m_local;
    std::unique_ptr<HostedDatabase> m_hosted;
    QMap<QString, QString> m_tokens;
    Seed m_seed;
};

void AccessParityTest::initTestCase()
{
    m_hosted = std::make_unique<HostedDatabase>();
    QVERIFY2(m_hosted->error().isEmpty(), qPrintable(m_hosted->error()));
    m_local = std::make_unique<LocalBackendFixture>();

    for (const char *identity : {"owner", "admin", "member", "outsider"}) {
        const QString email = QString::fromLatin1(identity) + u"@parity.test"_s;
        const QJsonObject session = m_local->signUp(email);
        const QString id = LocalBackendFixture::userId(session);
        QVERIFY(!id.isEmpty());
        // Invitations go to proven addresses only.
        m_local->proveAddress(email);
        m_tokens.insert(QString::fromLatin1(identity), LocalBackendFixture::accessToken(session));
        m_seed.ids.insert(QString::fromLatin1(identity), id);
        m_hosted->addUser(QUuid::fromString(id), email);
    }
    // Someone signed in whose address is not confirmed (a session made past the sign-up's check).
    const QString unconfirmedId = m_local->backend()
                                      .auth()
                                      .store()
                                      .createUser(u"unconfirmed@parity.test"_s, {}, {}, u"email"_s, false)
                                      .id;
    m_tokens.insert(u"unconfirmed"_s,
        LocalBackendFixture::accessToken(m_local->backend().auth().startSession(unconfirmedId)));
    m_seed.ids.insert(u"unconfirmed"_s, unconfirmedId);
    m_hosted->addUser(QUuid::fromString(unconfirmedId), u"unconfirmed@parity.test"_s, false);
    for (const char *name : {"W", "W2", "W3", "mO", "mA", "mM", "mX", "mY", "iW", "iU", "cW", "pW", "tW",
             "eM", "eO", "eX", "dM", "rR", "aM", "aO", "kO", "aR", "sM", "yM", "vW", "lW", "yW", "sW", "nW",
             "uP", "hW", "gW", "vD", "lD"})
        m_seed.ids.insert(QString::fromLatin1(name), QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_seed.ids.insert(u"MEMBER"_s, m_seed.ids.value(u"member"_s).toUpper());
    m_seed.ids.insert(u"WUPPER"_s, m_seed.ids.value(u"W"_s).toUpper());

    // The hosted side keeps the seed for good and tries each case in a transaction it rolls back.
    const auto seedHosted = [&](const char *table, const QString &values) {
        const auto [sql, param]
            = hostedInsert(u"public."_s + QString::fromLatin1(table), json(m_seed.expand(values)));
        const SqlOutcome written = m_hosted->asSuperuser(sql, {param});
        QVERIFY2(written.ok, qPrintable(written.message));
    };
    for (const SeedRow &row : founders)
        seedHosted(row.table, QString::fromUtf8(row.values));
    for (const Joiner &joiner : joiners) {
        seedHosted("workspace_members",
            u"{\"id\":\"{%1}\",\"workspace_id\":\"{W}\",\"user_id\":\"{%2}\",\"role\":\"%3\"}"_s.arg(
                QString::fromLatin1(joiner.membership), QString::fromLatin1(joiner.identity),
                QString::fromLatin1(joiner.role)));
    }
    for (const SeedRow &row : seedRows)
        seedHosted(row.table, QString::fromUtf8(row.values));
    for (const DeletedRow &row : deletedRows) {
        const SqlOutcome deleted = m_hosted->asSuperuser(
            u"DELETE FROM public.%1 WHERE id = ?"_s.arg(QString::fromLatin1(row.table)),
            {m_seed.ids.value(QString::fromLatin1(row.id))});
        QVERIFY2(deleted.ok, qPrintable(deleted.message));
    }
    const SqlOutcome stored = m_hosted->asSuperuser(
        u"INSERT INTO storage.objects (bucket_id, name, owner) VALUES ('avatars', ?, ?)"_s,
        {m_seed.expand(QString::fromLatin1(logoPath)), m_seed.ids.value(QString::fromLatin1(logoWriter))});
    QVERIFY2(stored.ok, qPrintable(stored.message));
    m_hosted->asSuperuser(
        u"INSERT INTO public.release_flag_rules (id, feature_key, enabled) VALUES (?, 'ai_chat', true)"_s,
        {m_seed.ids.value(u"rR"_s)});
    const SqlOutcome reminded
        = m_hosted->asSuperuser(QString::fromLatin1(reminderRow)
                                    .replace(u"INTO invoice_reminders"_s, u"INTO public.invoice_reminders"_s),
            {m_seed.ids.value(u"nW"_s), m_seed.ids.value(u"vW"_s), m_seed.ids.value(u"W"_s)});
    QVERIFY2(reminded.ok, qPrintable(reminded.message));
    const SqlOutcome delivered = m_hosted->asSuperuser(
        QString::fromLatin1(deliveryRow)
            .replace(u"INTO webhook_delivery_logs"_s, u"INTO public.webhook_delivery_logs"_s),
        {m_seed.ids.value(u"gW"_s), m_seed.ids.value(u"hW"_s), m_seed.ids.value(u"W"_s)});
    QVERIFY2(delivered.ok, qPrintable(delivered.message));
    const SqlOutcome shared = m_hosted->asSuperuser(
        QString::fromLatin1(sharingTokenRow)
            .replace(u"INTO ai_report_sharing_tokens"_s, u"INTO public.ai_report_sharing_tokens"_s),
        {m_seed.ids.value(u"kO"_s), m_seed.ids.value(u"aO"_s), m_seed.ids.value(u"W"_s),
            m_seed.ids.value(u"owner"_s)});
    QVERIFY2(shared.ok, qPrintable(shared.message));
}

void AccessParityTest::seedLocal()
{
    // The local backend cannot roll a request back: every case starts from a fresh seed.
    for (const char *table : dataTables) {
        try {
            m_local->backend().database().query(u"DELETE FROM "_s + QString::fromLatin1(table));
        } catch (const localbackend::SqlException &error) {
            QFAIL(qPrintable(QString::fromLatin1(table) + u": "_s + error.message));
        }
    }
    const auto write = [&](const SeedRow &row) {
        const Reply written = m_local->post(u"/rest/v1/"_s + QString::fromLatin1(row.table),
            json(m_seed.expand(QString::fromUtf8(row.values))), tokenOf(QString::fromLatin1(row.writer)));
        QVERIFY2(written.status == 201,
            qPrintable(QString::fromLatin1(row.table) + u": "_s + QString::fromUtf8(written.body)));
    };
    for (const SeedRow &row : founders)
        write(row);
    for (const Joiner &joiner : joiners) {
        const QString identity = QString::fromLatin1(joiner.identity);
        const Reply invited = m_local->post(u"/rest/v1/workspace_invites"_s,
            QJsonObject {{u"workspace_id"_s, m_seed.ids.value(u"W"_s)},
                {u"email"_s, identity + u"@parity.test"_s}, {u"role"_s, QString::fromLatin1(joiner.role)}},
            tokenOf(u"owner"_s));
        QCOMPARE(invited.status, 201);
        const Reply accepted = m_local->post(u"/rest/v1/rpc/team_accept_pending_invites_for_current_user"_s,
            QJsonObject {}, tokenOf(identity));
        QCOMPARE(accepted.array().size(), 1);
        // The cases name each membership by a fixed id.
        m_local->backend().database().query(
            u"UPDATE workspace_members SET id = ? WHERE user_id = ? AND workspace_id = ?"_s,
            {m_seed.ids.value(QString::fromLatin1(joiner.membership)), m_seed.ids.value(identity),
                m_seed.ids.value(u"W"_s)});
    }
    for (const SeedRow &row : seedRows)
        write(row);
    for (const DeletedRow &row : deletedRows) {
        const Reply deleted = m_local->send("DELETE",
            u"/rest/v1/%1?id=eq."_s.arg(QString::fromLatin1(row.table))
                + m_seed.ids.value(QString::fromLatin1(row.id)),
            {}, {}, tokenOf(QString::fromLatin1(row.writer)));
        QCOMPARE(deleted.status, 204);
    }
    const Reply stored = m_local->send("POST",
        u"/storage/v1/object/avatars/"_s + m_seed.expand(QString::fromLatin1(logoPath)), "logo",
        {{"Content-Type", "image/png"}}, tokenOf(QString::fromLatin1(logoWriter)));
    QCOMPARE(stored.status, 200);
    m_local->backend().database().query(
        u"INSERT INTO release_flag_rules (id, feature_key, enabled, created_at) VALUES (?, 'ai_chat', 1, ?)"_s,
        {m_seed.ids.value(u"rR"_s), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)});
    m_local->backend().database().query(QString::fromLatin1(reminderRow),
        {m_seed.ids.value(u"nW"_s), m_seed.ids.value(u"vW"_s), m_seed.ids.value(u"W"_s)});
    m_local->backend().database().query(QString::fromLatin1(deliveryRow),
        {m_seed.ids.value(u"gW"_s), m_seed.ids.value(u"hW"_s), m_seed.ids.value(u"W"_s)});
    m_local->backend().database().query(QString::fromLatin1(sharingTokenRow),
        {m_seed.ids.value(u"kO"_s), m_seed.ids.value(u"aO"_s), m_seed.ids.value(u"W"_s),
            m_seed.ids.value(u"owner"_s)});
}

QJsonObject AccessParityTest::caseValues(const AccessCase &c, const QString &newId) const
{
    Seed seed = m_seed;
    seed.ids.insert(u"new"_s, newId);
    return json(seed.expand(QString::fromUtf8(c.values)));
}

QString AccessParityTest::tokenOf(const QString &identity) const
{
    return m_tokens.value(identity);
}

bool AccessParityTest::tryLocal(const AccessCase &c, const QString &newId)
{
    const QString table = QString::fromLatin1(c.table);
    const QString target = u"?id=eq."_s + m_seed.ids.value(QString::fromLatin1(c.target));
    const QString token = tokenOf(QString::fromLatin1(c.identity));
    const QList<QPair<QByteArray, QByteArray>> representation {{"Prefer", "return=representation"}};
    const QByteArray values = compact(caseValues(c, newId)).toUtf8();
    switch (c.verb) {
    case Verb::Read: {
        const Reply reply = m_local->get(u"/rest/v1/"_s + table + target + u"&select=id"_s, token);
        return reply.status == 200 && reply.array().size() == 1;
    }
    case Verb::Insert:
        return m_local->send("POST", u"/rest/v1/"_s + table, values, {}, token).status == 201;
    case Verb::Update: {
        const Reply reply
            = m_local->send("PATCH", u"/rest/v1/"_s + table + target, values, representation, token);
        return reply.status == 200 && reply.array().size() == 1;
    }
    case Verb::Delete: {
        const Reply reply
            = m_local->send("DELETE", u"/rest/v1/"_s + table + target, {}, representation, token);
        return reply.status == 200 && reply.array().size() == 1;
    }
    case Verb::Call: {
        const Reply reply = m_local->send("POST", u"/rest/v1/rpc/"_s + table, values, {}, token);
        const QJsonDocument answer = QJsonDocument::fromJson(reply.body);
        return reply.status == 204
            || (reply.status == 200 && (!answer.isArray() || !answer.array().isEmpty()));
    }
    case Verb::InsertIfAbsent: {
        const Reply reply = m_local->send("POST", u"/rest/v1/"_s + table + u"?on_conflict=id"_s, values,
            {{"Prefer", "resolution=ignore-duplicates,return=representation"}}, token);
        return reply.status == 201 && reply.array().size() == 1;
    }
    case Verb::UpdateOver:
    case Verb::UpdateOverMoved: {
        const QJsonArray read
            = m_local->get(u"/rest/v1/"_s + table + target + u"&select=updated_at"_s, token).array();
        if (read.size() != 1)
            return false;
        QDateTime from = *Iso8601::parse(read.first().toObject().value(u"updated_at"_s).toString());
        if (c.verb == Verb::UpdateOverMoved)
            from = from.addMSecs(-1);
        const Reply reply = m_local->send("PATCH",
            u"/rest/v1/"_s + table + target + u"&updated_at=gte."_s + Iso8601::withMilliseconds(from)
                + u"&updated_at=lt."_s + Iso8601::withMilliseconds(from.addMSecs(1)),
            values, representation, token);
        return reply.status == 200 && reply.array().size() == 1;
    }
    case Verb::Stamp: {
        QJsonObject dated = caseValues(c, newId);
        dated.insert(u"updated_at"_s, QString::fromLatin1(deviceStamp));
        const Reply reply = m_local->send(
            "PATCH", u"/rest/v1/"_s + table + target, compact(dated).toUtf8(), representation, token);
        return reply.status == 200 && reply.array().size() == 1
            && keepsServerStamp(reply.array().first().toObject().value(u"updated_at"_s).toString());
    }
    case Verb::Upload:
    case Verb::Overwrite: {
        QList<QPair<QByteArray, QByteArray>> headers {{"Content-Type", "image/png"}};
        if (c.verb == Verb::Overwrite)
            headers.append(qMakePair(QByteArray("x-upsert"), QByteArray("true")));
        return m_local
                   ->send("POST",
                       u"/storage/v1/object/avatars/"_s + m_seed.expand(QString::fromLatin1(c.target)),
                       "image", headers, token)
                   .status
            == 200;
    }
    }
    return false;
}

bool AccessParityTest::tryHosted(const AccessCase &c, const QString &newId)
{
    const QString table = u"public."_s + QString::fromLatin1(c.table);
    const QString target = m_seed.ids.value(QString::fromLatin1(c.target));
    const QString identity = QString::fromLatin1(c.identity);
    const std::optional<QUuid> who
        = identity == u"anon"_s ? std::nullopt : std::optional(QUuid::fromString(m_seed.ids.value(identity)));
    const QJsonObject values = caseValues(c, newId);
    switch (c.verb) {
    case Verb::Read: {
        const SqlOutcome read
            = m_hosted->as(who, u"SELECT count(*) FROM %1 WHERE id = ?"_s.arg(table), {target});
        return read.ok && read.rows.first().first().toInt() == 1;
    }
    case Verb::Insert: {
        const auto [sql, param] = hostedInsert(table, values);
        return m_hosted->as(who, sql, {param}).ok;
    }
    case Verb::Update: {
        QStringList assignments;
        for (const QString &column : values.keys())
            assignments << u"%1 = r.%1"_s.arg(column);
        const SqlOutcome updated = m_hosted->as(who,
            u"UPDATE %1 t SET %2 FROM json_populate_record(NULL::%1, ?::json) r WHERE t.id = ?"_s.arg(
                table, assignments.join(u", "_s)),
            {compact(values), target});
        return updated.ok && updated.rowsAffected == 1;
    }
    case Verb::Delete: {
        const SqlOutcome deleted = m_hosted->as(who, u"DELETE FROM %1 WHERE id = ?"_s.arg(table), {target});
        return deleted.ok && deleted.rowsAffected == 1;
    }
    case Verb::Call: {
        QStringList arguments;
        QVariantList params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            arguments << it.key() + u" => ?"_s;
            // A list or an object goes as its JSON text, which the procedure reads as jsonb.
            params << (it.value().isArray()
                    ? QString::fromUtf8(QJsonDocument(it.value().toArray()).toJson(QJsonDocument::Compact))
                    : it.value().toVariant().toString());
        }
        const SqlOutcome called
            = m_hosted->as(who, u"SELECT %1(%2)"_s.arg(table, arguments.join(u", "_s)), params);
        return called.ok && !called.rows.isEmpty();
    }
    case Verb::InsertIfAbsent: {
        const auto [sql, param] = hostedInsert(table, values);
        const SqlOutcome inserted = m_hosted->as(who, sql + u" ON CONFLICT (id) DO NOTHING"_s, {param});
        return inserted.ok && inserted.rowsAffected == 1;
    }
    case Verb::UpdateOver:
    case Verb::UpdateOverMoved: {
        const SqlOutcome read = m_hosted->as(who,
            u"SELECT to_char(updated_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') FROM %1 "
            u"WHERE id = ?"_s.arg(table),
            {target});
        if (!read.ok || read.rows.size() != 1)
            return false;
        QDateTime from = *Iso8601::parse(read.rows.first().first().toString());
        if (c.verb == Verb::UpdateOverMoved)
            from = from.addMSecs(-1);
        QStringList assignments;
        for (const QString &column : values.keys())
            assignments << u"%1 = r.%1"_s.arg(column);
        const SqlOutcome updated = m_hosted->as(who,
            u"UPDATE %1 t SET %2 FROM json_populate_record(NULL::%1, ?::json) r WHERE t.id = ? "
            u"AND t.updated_at >= ?::timestamptz AND t.updated_at < ?::timestamptz"_s.arg(
                table, assignments.join(u", "_s)),
            {compact(values), target, Iso8601::withMilliseconds(from),
                Iso8601::withMilliseconds(from.addMSecs(1))});
        return updated.ok && updated.rowsAffected == 1;
    }
    case Verb::Stamp: {
        QJsonObject dated = values;
        dated.insert(u"updated_at"_s, QString::fromLatin1(deviceStamp));
        QStringList assignments;
        for (const QString &column : dated.keys())
            assignments << u"%1 = r.%1"_s.arg(column);
        const SqlOutcome updated = m_hosted->as(who,
            u"UPDATE %1 t SET %2 FROM json_populate_record(NULL::%1, ?::json) r WHERE t.id = ? "
            u"RETURNING to_char(t.updated_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')"_s.arg(
                table, assignments.join(u", "_s)),
            {compact(dated), target});
        return updated.ok && updated.rows.size() == 1
            && keepsServerStamp(updated.rows.first().first().toString());
    }
    case Verb::Upload:
        return m_hosted
            ->as(who, u"INSERT INTO storage.objects (bucket_id, name) VALUES ('avatars', ?)"_s,
                {m_seed.expand(QString::fromLatin1(c.target))})
            .ok;
    case Verb::Overwrite: {
        const SqlOutcome updated = m_hosted->as(who,
            u"UPDATE storage.objects SET created_at = now() WHERE bucket_id = 'avatars' AND name = ?"_s,
            {m_seed.expand(QString::fromLatin1(c.target))});
        return updated.ok && updated.rowsAffected == 1;
    }
    }
    return false;
}

void AccessParityTest::bothBackendsAllowTheSame_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < std::size(cases); ++i)
        QTest::addRow("%s", cases[i].name) << int(i);
}

void AccessParityTest::bothBackendsAllowTheSame()
{
    QFETCH(int, index);
    const AccessCase &c = cases[index];
    const QString newId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    seedLocal();
    QCOMPARE(tryHosted(c, newId), c.allowed);
    QCOMPARE(tryLocal(c, newId), c.allowed);
}

QTEST_GUILESS_MAIN(AccessParityTest)
#include "tst_accessparity.moc"
