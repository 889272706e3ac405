// One table of who may read and change what, checked against both the local backend and the hosted
// schema's row-level security on PostgreSQL, so the two cannot drift apart.
#include "HostedDatabase.h"
#include "LocalBackendFixture.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Call runs a remote procedure (the table names it; values are its parameters) and is allowed when
// it succeeds with at least one row. Upload and Overwrite write an object of the "avatars" bucket
// (the target is its path).
enum class Verb { Read, Insert, Update, Delete, Call, Upload, Overwrite };

struct AccessCase {
    const char *name;
    const char *identity; ///< owner, admin, member, outsider, unconfirmed or anon
    Verb verb;
    const char *table;
    const char *target; ///< the seeded row read, changed or deleted; empty for an insert
    const char *values; ///< JSON: the row inserted or the fields changed; {name} stands for a seeded id
    bool allowed;
};

// A report row of `user` in `workspace`, as the cases write it.
#define AI_REPORT_ROW(user, workspace)                                                                       \
    R"({"id":"{new}","user_id":")" user R"(","workspace_id":")" workspace                                    \
    R"(","report_type":"user","title":"T","content":"C","date_start":"2026-12-01","date_end":"2026-12-07",)" \
    R"("model_used":"default"})"

// The workspace W belongs to owner, with admin and member in it; outsider owns W2, admin owns W3.
// Each table has one seeded row in W (and time entries of member, owner and outsider); member's
// entry dM is deleted; admin stored W's logo; unconfirmed has not confirmed an invited address.
const AccessCase cases[] = {
    {"workspace read by member", "member", Verb::Read, "workspaces", "W", "", true},
    {"workspace read by outsider", "outsider", Verb::Read, "workspaces", "W", "", false},
    {"workspace read anonymously", "anon", Verb::Read, "workspaces", "W", "", false},
    {"workspace renamed by admin", "admin", Verb::Update, "workspaces", "W", R"({"name":"Renamed"})", true},
    {"workspace renamed by member", "member", Verb::Update, "workspaces", "W", R"({"name":"Renamed"})",
        false},
    {"workspace renamed by outsider", "outsider", Verb::Update, "workspaces", "W", R"({"name":"Renamed"})",
        false},
    {"workspace handed to an outsider", "owner", Verb::Update, "workspaces", "W",
        R"({"owner_id":"{outsider}"})", false},
    {"workspace deleted by outsider", "outsider", Verb::Delete, "workspaces", "W", "", false},
    {"workspace created for oneself", "outsider", Verb::Insert, "workspaces", "",
        R"({"id":"{new}","name":"Mine","owner_id":"{outsider}"})", true},
    {"workspace created for someone else", "outsider", Verb::Insert, "workspaces", "",
        R"({"id":"{new}","name":"Theirs","owner_id":"{owner}"})", false},

    {"own membership read", "member", Verb::Read, "workspace_members", "mM", "", true},
    {"roster read by member", "member", Verb::Read, "workspace_members", "mA", "", true},
    {"roster read by outsider", "outsider", Verb::Read, "workspace_members", "mM", "", false},
    {"outsider makes themselves owner", "outsider", Verb::Insert, "workspace_members", "",
        R"({"id":"{new}","workspace_id":"{W}","user_id":"{outsider}","role":"owner"})", false},
    {"member adds someone", "member", Verb::Insert, "workspace_members", "",
        R"({"id":"{new}","workspace_id":"{W}","user_id":"{outsider}","role":"member"})", false},
    {"admin adds someone", "admin", Verb::Insert, "workspace_members", "",
        R"({"id":"{new}","workspace_id":"{W}","user_id":"{outsider}","role":"member"})", false},
    {"member promotes themselves", "member", Verb::Update, "workspace_members", "mM", R"({"role":"admin"})",
        false},
    {"owner promotes a member", "owner", Verb::Update, "workspace_members", "mM", R"({"role":"admin"})",
        true},
    {"outsider removes a member", "outsider", Verb::Delete, "workspace_members", "mM", "", false},
    {"admin removes a member", "admin", Verb::Delete, "workspace_members", "mM", "", true},

    {"invitation read by member", "member", Verb::Read, "workspace_invites", "iW", "", true},
    {"invitation read by outsider", "outsider", Verb::Read, "workspace_invites", "iW", "", false},
    {"member invites", "member", Verb::Insert, "workspace_invites", "",
        R"({"id":"{new}","workspace_id":"{W}","email":"friend@example.com"})", false},
    {"admin invites", "admin", Verb::Insert, "workspace_invites", "",
        R"({"id":"{new}","workspace_id":"{W}","email":"friend@example.com"})", true},

    {"client read by member", "member", Verb::Read, "clients", "cW", "", true},
    {"client read by outsider", "outsider", Verb::Read, "clients", "cW", "", false},
    {"client added by member", "member", Verb::Insert, "clients", "",
        R"({"id":"{new}","workspace_id":"{W}","name":"Another"})", true},
    {"client added by outsider", "outsider", Verb::Insert, "clients", "",
        R"({"id":"{new}","workspace_id":"{W}","name":"Planted"})", false},
    {"client renamed by member", "member", Verb::Update, "clients", "cW", R"({"name":"Renamed"})", true},
    {"client renamed by outsider", "outsider", Verb::Update, "clients", "cW", R"({"name":"Renamed"})", false},
    {"client deleted by outsider", "outsider", Verb::Delete, "clients", "cW", "", false},
    {"project read by outsider", "outsider", Verb::Read, "projects", "pW", "", false},
    {"project added by outsider", "outsider", Verb::Insert, "projects", "",
        R"({"id":"{new}","workspace_id":"{W}","client_id":"{cW}","name":"P","color_hex":"#112233"})", false},
    {"task read by member", "member", Verb::Read, "tasks", "tW", "", true},
    {"task read by outsider", "outsider", Verb::Read, "tasks", "tW", "", false},
    {"task edited by member", "member", Verb::Update, "tasks", "tW", R"({"note":"edited"})", true},
    {"task planted on an outsider", "member", Verb::Update, "tasks", "tW", R"({"user_id":"{outsider}"})",
        false},
    {"task edited by outsider", "outsider", Verb::Update, "tasks", "tW", R"({"note":"edited"})", false},

    {"own entry read", "member", Verb::Read, "time_entries", "eM", "", true},
    {"member's entry read by owner", "owner", Verb::Read, "time_entries", "eM", "", true},
    {"entry read by outsider", "outsider", Verb::Read, "time_entries", "eM", "", false},
    {"entry read anonymously", "anon", Verb::Read, "time_entries", "eM", "", false},
    {"own entry edited", "member", Verb::Update, "time_entries", "eM", R"({"note":"mine"})", true},
    {"member's entry edited by admin", "admin", Verb::Update, "time_entries", "eM", R"({"note":"checked"})",
        true},
    {"owner's entry edited by member", "member", Verb::Update, "time_entries", "eO", R"({"note":"mine now"})",
        false},
    {"entry edited by outsider", "outsider", Verb::Update, "time_entries", "eM", R"({"note":"x"})", false},
    {"entry moved to a foreign workspace", "member", Verb::Update, "time_entries", "eM",
        R"({"workspace_id":"{W2}"})", false},
    {"outsider's entry edited by owner", "owner", Verb::Update, "time_entries", "eX", R"({"note":"x"})",
        false},
    {"entry deleted by outsider", "outsider", Verb::Delete, "time_entries", "eM", "", false},
    {"own entry deleted", "member", Verb::Delete, "time_entries", "eM", "", true},
    {"own entry added", "member", Verb::Insert, "time_entries", "",
        R"({"id":"{new}","user_id":"{member}","workspace_id":"{W}","started_at":"2026-12-01T09:00:00.000Z"})",
        true},
    {"own entry in a foreign workspace", "member", Verb::Insert, "time_entries", "",
        R"({"id":"{new}","user_id":"{member}","workspace_id":"{W2}","started_at":"2026-12-01T09:00:00.000Z"})",
        false},
    {"entry planted for a member", "member", Verb::Insert, "time_entries", "",
        R"({"id":"{new}","user_id":"{owner}","workspace_id":"{W}","started_at":"2026-12-01T09:00:00.000Z"})",
        false},
    {"owner writes for a member", "owner", Verb::Insert, "time_entries", "",
        R"({"id":"{new}","user_id":"{member}","workspace_id":"{W}","started_at":"2026-12-01T09:00:00.000Z"})",
        true},
    {"owner plants for a non-member", "owner", Verb::Insert, "time_entries", "",
        R"({"id":"{new}","user_id":"{outsider}","workspace_id":"{W}","started_at":"2026-12-01T09:00:00.000Z"})",
        false},

    // AI reports: the owner writes (insert, archive), the workspace's members read.
    {"own report read", "member", Verb::Read, "ai_reports", "aM", "", true},
    {"member's report read by owner", "owner", Verb::Read, "ai_reports", "aM", "", true},
    {"member's report read by admin", "admin", Verb::Read, "ai_reports", "aM", "", true},
    {"report read by outsider", "outsider", Verb::Read, "ai_reports", "aM", "", false},
    {"report read anonymously", "anon", Verb::Read, "ai_reports", "aM", "", false},
    {"own report added", "member", Verb::Insert, "ai_reports", "", AI_REPORT_ROW("{member}", "{W}"), true},
    {"report planted for the owner", "member", Verb::Insert, "ai_reports", "",
        AI_REPORT_ROW("{owner}", "{W}"), false},
    {"owner writes a report for a member", "owner", Verb::Insert, "ai_reports", "",
        AI_REPORT_ROW("{member}", "{W}"), false},
    {"own report in a foreign workspace", "member", Verb::Insert, "ai_reports", "",
        AI_REPORT_ROW("{member}", "{W2}"), false},
    {"report added by outsider", "outsider", Verb::Insert, "ai_reports", "",
        AI_REPORT_ROW("{outsider}", "{W}"), false},
    {"report added anonymously", "anon", Verb::Insert, "ai_reports", "", AI_REPORT_ROW("{member}", "{W}"),
        false},
    {"own report archived", "member", Verb::Update, "ai_reports", "aM", R"({"is_archived":true})", true},
    {"member's report archived by owner", "owner", Verb::Update, "ai_reports", "aM",
        R"({"is_archived":true})", false},
    {"member's report archived by admin", "admin", Verb::Update, "ai_reports", "aM",
        R"({"is_archived":true})", false},
    {"owner's report archived by member", "member", Verb::Update, "ai_reports", "aO",
        R"({"is_archived":true})", false},
    {"report archived by outsider", "outsider", Verb::Update, "ai_reports", "aM", R"({"is_archived":true})",
        false},
    {"report archived anonymously", "anon", Verb::Update, "ai_reports", "aM", R"({"is_archived":true})",
        false},

    {"admin demotes the owner", "admin", Verb::Update, "workspace_members", "mO", R"({"role":"admin"})",
        false},
    {"admin removes the owner", "admin", Verb::Delete, "workspace_members", "mO", "", false},
    {"admin makes a member owner", "admin", Verb::Update, "workspace_members", "mM", R"({"role":"owner"})",
        false},
    {"admin invites an owner", "admin", Verb::Insert, "workspace_invites", "",
        R"({"id":"{new}","workspace_id":"{W}","email":"boss@example.com","role":"owner"})", false},
    {"admin promotes a member to admin", "admin", Verb::Update, "workspace_members", "mM",
        R"({"role":"admin"})", true},
    {"admin takes the workspace", "admin", Verb::Update, "workspaces", "W", R"({"owner_id":"{admin}"})",
        false},
    {"admin deletes the workspace", "admin", Verb::Delete, "workspaces", "W", "", false},
    {"owner hands the workspace to an admin", "owner", Verb::Update, "workspaces", "W",
        R"({"owner_id":"{admin}"})", true},
    {"owner deletes the workspace", "owner", Verb::Delete, "workspaces", "W", "", true},
    {"owner demotes an admin", "owner", Verb::Update, "workspace_members", "mA", R"({"role":"member"})",
        true},

    {"deleted entry read by its owner", "member", Verb::Read, "deleted_time_entries", "dM", "", true},
    {"deleted entry read by the workspace owner", "owner", Verb::Read, "deleted_time_entries", "dM", "",
        false},
    {"deleted entry written directly", "member", Verb::Insert, "deleted_time_entries", "",
        R"({"id":"{new}","user_id":"{member}","started_at":"2026-12-01T09:00:00.000Z","is_billable":true,)"
        R"("billing_status":"unbilled","created_at":"2026-12-01T09:00:00.000Z","updated_at":"2026-12-01T09:00:00.000Z"})",
        false},
    {"deleted entry's id taken by another member", "admin", Verb::Insert, "time_entries", "",
        R"({"id":"{dM}","user_id":"{admin}","workspace_id":"{W}","started_at":"2026-12-01T09:00:00.000Z"})",
        false},
    {"own deleted entry's id taken again", "member", Verb::Insert, "time_entries", "",
        R"({"id":"{dM}","user_id":"{member}","workspace_id":"{W}","started_at":"2026-12-01T09:00:00.000Z"})",
        true},
    {"deleted entry's id upserted by another member", "admin", Verb::Call, "upsert_time_entry", "",
        R"({"p_id":"{dM}","p_user_id":"{admin}","p_started_at":"2026-12-01T09:00:00.000Z","p_workspace_id":"{W}"})",
        false},
    {"own deleted entry's id upserted", "member", Verb::Call, "upsert_time_entry", "",
        R"({"p_id":"{dM}","p_user_id":"{member}","p_started_at":"2026-12-01T09:00:00.000Z","p_workspace_id":"{W}"})",
        true},

    {"membership check called", "member", Verb::Call, "is_member_of", "",
        R"({"p_workspace_id":"{W}","p_user_id":"{owner}"})", false},
    {"naming check called", "member", Verb::Call, "may_name_user", "",
        R"({"p_workspace_id":"{W}","p_user_id":"{owner}"})", false},
    {"invitation accepted with an unconfirmed address", "unconfirmed", Verb::Call,
        "team_accept_pending_invites_for_current_user", "", "{}", false},

    {"task moved to a workspace its user is not in", "admin", Verb::Update, "tasks", "tW",
        R"({"workspace_id":"{W3}"})", false},
    {"task moved along with its user", "admin", Verb::Update, "tasks", "tW",
        R"({"workspace_id":"{W3}","user_id":"{admin}"})", true},

    {"own folder in capitals", "member", Verb::Upload, "avatars", "{MEMBER}/face.png", "", false},
    {"own folder", "member", Verb::Upload, "avatars", "{member}/face.png", "", true},
    {"workspace folder in capitals", "owner", Verb::Upload, "avatars", "workspaces/{WUPPER}/logo2.png", "",
        false},
    {"another manager's workspace object replaced by the owner", "owner", Verb::Overwrite, "avatars",
        "workspaces/{W}/logo.png", "", true},
    {"workspace object replaced by a member", "member", Verb::Overwrite, "avatars", "workspaces/{W}/logo.png",
        "", false},

    {"integer far out of range", "member", Verb::Insert, "time_entries", "",
        R"({"id":"{new}","user_id":"{member}","workspace_id":"{W}","started_at":"2026-12-01T09:00:00.000Z","rounding_minutes":1e300})",
        false},
    {"integer past its type", "member", Verb::Update, "time_entries", "eM",
        R"({"rounding_minutes":3000000000})", false},
    {"rate past numeric(12,2)", "member", Verb::Update, "time_entries", "eM", R"({"hourly_rate":1e308})",
        false},
    {"rate that rounds past numeric(12,2)", "member", Verb::Update, "time_entries", "eM",
        R"({"hourly_rate":9999999999.999})", false},
    {"largest rate numeric(12,2) holds", "member", Verb::Update, "time_entries", "eM",
        R"({"hourly_rate":9999999999.99})", true},
    {"rate upserted past numeric(12,2)", "member", Verb::Call, "upsert_time_entry", "",
        R"({"p_id":"{eM}","p_user_id":"{member}","p_started_at":"2026-12-01T09:00:00.000Z","p_hourly_rate":"1e308"})",
        false},

    {"release rules read", "owner", Verb::Read, "release_flag_rules", "rR", "", false},
    {"release rule written", "owner", Verb::Insert, "release_flag_rules", "",
        R"({"id":"{new}","feature_key":"ai_chat","enabled":true})", false},
};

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
};
/// Seeded rows deleted again, leaving their record in deleted_time_entries.
const char *const deletedEntries[] = {"dM"};
/// The seeded object of the avatars bucket, and who stored it.
const char *const logoPath = "workspaces/{W}/logo.png";
const char *const logoWriter = "admin";
const char *const dataTables[]
    = {"ai_reports", "time_entries", "deleted_time_entries", "tasks", "projects", "clients",
        "workspace_invites", "workspace_members", "release_flag_rules", "workspaces", "storage_objects"};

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
             "eM", "eO", "eX", "dM", "rR", "aM", "aO"})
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
    for (const char *entry : deletedEntries) {
        const SqlOutcome deleted = m_hosted->asSuperuser(u"DELETE FROM public.time_entries WHERE id = ?"_s,
            {m_seed.ids.value(QString::fromLatin1(entry))});
        QVERIFY2(deleted.ok, qPrintable(deleted.message));
    }
    const SqlOutcome stored = m_hosted->asSuperuser(
        u"INSERT INTO storage.objects (bucket_id, name, owner) VALUES ('avatars', ?, ?)"_s,
        {m_seed.expand(QString::fromLatin1(logoPath)), m_seed.ids.value(QString::fromLatin1(logoWriter))});
    QVERIFY2(stored.ok, qPrintable(stored.message));
    m_hosted->asSuperuser(
        u"INSERT INTO public.release_flag_rules (id, feature_key, enabled) VALUES (?, 'ai_chat', true)"_s,
        {m_seed.ids.value(u"rR"_s)});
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
    for (const char *entry : deletedEntries) {
        const Reply deleted = m_local->send("DELETE",
            u"/rest/v1/time_entries?id=eq."_s + m_seed.ids.value(QString::fromLatin1(entry)), {}, {},
            tokenOf(u"member"_s));
        QCOMPARE(deleted.status, 204);
    }
    const Reply stored = m_local->send("POST",
        u"/storage/v1/object/avatars/"_s + m_seed.expand(QString::fromLatin1(logoPath)), "logo",
        {{"Content-Type", "image/png"}}, tokenOf(QString::fromLatin1(logoWriter)));
    QCOMPARE(stored.status, 200);
    m_local->backend().database().query(
        u"INSERT INTO release_flag_rules (id, feature_key, enabled, created_at) VALUES (?, 'ai_chat', 1, ?)"_s,
        {m_seed.ids.value(u"rR"_s), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)});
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
            params << it.value().toVariant().toString();
        }
        const SqlOutcome called
            = m_hosted->as(who, u"SELECT %1(%2)"_s.arg(table, arguments.join(u", "_s)), params);
        return called.ok && !called.rows.isEmpty();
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
