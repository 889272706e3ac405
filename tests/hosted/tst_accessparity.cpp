// One table of who may read and change what, checked against both the local backend and the hosted
// schema's row-level security on PostgreSQL, so the two cannot drift apart.
#include "HostedDatabase.h"
#include "LocalBackendFixture.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

enum class Verb { Read, Insert, Update, Delete };

struct AccessCase {
    const char *name;
    const char *identity; ///< owner, admin, member, outsider or anon
    Verb verb;
    const char *table;
    const char *target; ///< the seeded row read, changed or deleted; empty for an insert
    const char *values; ///< JSON: the row inserted or the fields changed; {name} stands for a seeded id
    bool allowed;
};

// The workspace W belongs to owner, with admin and member in it; outsider owns W2. Each table has
// one seeded row in W (and time entries of member, owner and outsider).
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

    {"own activity rule read", "member", Verb::Read, "activity_rules", "aR", "", true},
    {"member's activity rule read by owner", "owner", Verb::Read, "activity_rules", "aR", "", false},
    {"activity rule read by outsider", "outsider", Verb::Read, "activity_rules", "aR", "", false},
    {"activity rule edited by admin", "admin", Verb::Update, "activity_rules", "aR", R"({"pattern":"x"})",
        false},
    {"own activity rule edited", "member", Verb::Update, "activity_rules", "aR", R"({"pattern":"x"})", true},
    {"own activity rule in a foreign workspace", "member", Verb::Insert, "activity_rules", "",
        R"({"id":"{new}","user_id":"{member}","workspace_id":"{W2}","match_kind":"domain","pattern":"a"})",
        false},
    {"activity rule planted for the owner", "member", Verb::Insert, "activity_rules", "",
        R"({"id":"{new}","user_id":"{owner}","workspace_id":"{W}","match_kind":"domain","pattern":"a"})",
        false},
    {"own activity rule added", "member", Verb::Insert, "activity_rules", "",
        R"({"id":"{new}","user_id":"{member}","workspace_id":"{W}","match_kind":"domain","pattern":"a"})",
        true},
    {"own activity session read", "member", Verb::Read, "activity_sessions", "sM", "", true},
    {"member's activity session read by admin", "admin", Verb::Read, "activity_sessions", "sM", "", false},
    {"activity session deleted by owner", "owner", Verb::Delete, "activity_sessions", "sM", "", false},
    {"activity session moved to a foreign workspace", "member", Verb::Update, "activity_sessions", "sM",
        R"({"workspace_id":"{W2}"})", false},
    {"weekly total read by admin", "admin", Verb::Read, "activity_category_summaries", "yM", "", true},
    {"weekly total read by owner", "owner", Verb::Read, "activity_category_summaries", "yM", "", true},
    {"weekly total read by outsider", "outsider", Verb::Read, "activity_category_summaries", "yM", "", false},
    {"weekly total edited by admin", "admin", Verb::Update, "activity_category_summaries", "yM",
        R"({"duration_seconds":1})", false},
    {"own weekly total edited", "member", Verb::Update, "activity_category_summaries", "yM",
        R"({"duration_seconds":1})", true},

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
    {"workspace_members", "owner",
        R"({"id":"{mO}","workspace_id":"{W}","user_id":"{owner}","role":"owner"})"},
    {"workspace_members", "outsider",
        R"({"id":"{mX}","workspace_id":"{W2}","user_id":"{outsider}","role":"owner"})"},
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
    {"activity_rules", "member",
        R"({"id":"{aR}","user_id":"{member}","workspace_id":"{W}","match_kind":"domain","pattern":"example.com"})"},
    {"activity_sessions", "member",
        R"({"id":"{sM}","user_id":"{member}","workspace_id":"{W}","started_at":"2026-12-01T09:00:00.000Z","app_name":"A","bundle_identifier":"a"})"},
    {"activity_category_summaries", "member",
        R"({"id":"{yM}","user_id":"{member}","workspace_id":"{W}","period_start":"2026-11-30T00:00:00.000Z","period_end":"2026-12-07T00:00:00.000Z","category_key":"design","category_name":"Design","color_hex":"#A855F7","duration_seconds":60,"source":"mac"})"},
};
const char *const dataTables[]
    = {"activity_category_summaries", "activity_sessions", "activity_rules", "time_entries", "tasks",
        "projects", "clients", "workspace_invites", "workspace_members", "release_flag_rules", "workspaces"};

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
        const QJsonObject session = m_local->signUp(QString::fromLatin1(identity) + u"@parity.test"_s);
        const QString id = LocalBackendFixture::userId(session);
        QVERIFY(!id.isEmpty());
        m_tokens.insert(QString::fromLatin1(identity), LocalBackendFixture::accessToken(session));
        m_seed.ids.insert(QString::fromLatin1(identity), id);
        m_hosted->addUser(QUuid::fromString(id), QString::fromLatin1(identity) + u"@parity.test"_s);
    }
    for (const char *name :
        {"W", "W2", "mO", "mA", "mM", "mX", "iW", "cW", "pW", "tW", "eM", "eO", "eX", "rR", "aR", "sM", "yM"})
        m_seed.ids.insert(QString::fromLatin1(name), QUuid::createUuid().toString(QUuid::WithoutBraces));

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
    m_hosted->asSuperuser(
        u"INSERT INTO public.release_flag_rules (id, feature_key, enabled) VALUES (?, 'ai_chat', true)"_s,
        {m_seed.ids.value(u"rR"_s)});
}

void AccessParityTest::seedLocal()
{
    // The local backend cannot roll a request back: every case starts from a fresh seed.
    for (const char *table : dataTables)
        m_local->backend().database().query(u"DELETE FROM "_s + QString::fromLatin1(table));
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
        m_local->backend().database().query(u"UPDATE workspace_members SET id = ? WHERE user_id = ?"_s,
            {m_seed.ids.value(QString::fromLatin1(joiner.membership)), m_seed.ids.value(identity)});
    }
    for (const SeedRow &row : seedRows)
        write(row);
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
