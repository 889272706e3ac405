#include "LocalBackendFixture.h"

#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;
using namespace localbackend;

namespace {

/// Workspaces and the people around them: Ann owns "Studio", where Ada is an admin and Max a
/// member (both joined by invitation), and "Side", hers alone; Eve owns a workspace of her own.
/// Ann and Max each have a time entry in Studio; Studio has a client, a project and a task.
struct CrossUserWorld {
    LocalBackendFixture f;
    QHash<QString, QString> tokens; // who -> access token ("anon" is the anon key)
    QHash<QString, QString> names; // placeholder -> value

    CrossUserWorld()
    {
        tokens.insert(u"anon"_s, QString::fromLatin1(LocalBackendFixture::anonKey));
        QHash<QString, QJsonObject> sessions;
        for (const QString &who : {u"ann"_s, u"ada"_s, u"max"_s, u"eve"_s}) {
            sessions.insert(who, f.signUp(who + u"@example.com"_s));
            tokens.insert(who, LocalBackendFixture::accessToken(sessions.value(who)));
            names.insert(who, LocalBackendFixture::userId(sessions.value(who)));
        }
        names.insert(u"W"_s, f.createWorkspace(sessions.value(u"ann"_s), u"Studio"_s));
        names.insert(u"E"_s, f.createWorkspace(sessions.value(u"eve"_s), u"Eve's"_s));
        names.insert(u"S"_s, f.createWorkspace(sessions.value(u"ann"_s), u"Side"_s));
        f.join(sessions.value(u"ann"_s), names.value(u"W"_s), sessions.value(u"ada"_s), u"admin"_s);
        f.join(sessions.value(u"ann"_s), names.value(u"W"_s), sessions.value(u"max"_s));
        names.insert(u"annEntry"_s, created(u"ann"_s, u"time_entries"_s, entry()));
        names.insert(u"maxEntry"_s, created(u"max"_s, u"time_entries"_s, entry()));
        names.insert(u"annGone"_s, created(u"ann"_s, u"time_entries"_s, entry()));
        if (f.send(
                 "DELETE", filled(u"/rest/v1/time_entries?id=eq.{annGone}"_s), {}, {}, tokens.value(u"ann"_s))
                .status
            != 204)
            qFatal("fixture entry not deleted");
        names.insert(u"client"_s,
            created(
                u"ann"_s, u"clients"_s, {{u"workspace_id"_s, names.value(u"W"_s)}, {u"name"_s, u"Acme"_s}}));
        names.insert(u"project"_s,
            created(u"ann"_s, u"projects"_s,
                {{u"workspace_id"_s, names.value(u"W"_s)}, {u"client_id"_s, names.value(u"client"_s)},
                    {u"name"_s, u"Site"_s}, {u"color_hex"_s, u"#336699"_s}}));
        names.insert(u"new"_s, QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    QJsonObject entry() const
    {
        return {{u"workspace_id"_s, names.value(u"W"_s)}, {u"started_at"_s, u"2026-03-02T09:00:00.000Z"_s},
            {u"note"_s, u"kept"_s}};
    }

    QString created(const QString &who, const QString &table, const QJsonObject &row)
    {
        const Reply reply
            = f.post(u"/rest/v1/"_s + table, row, tokens.value(who), {{"Prefer", "return=representation"}});
        if (reply.status != 201)
            qFatal("fixture row in %s not created: %s", qPrintable(table), reply.body.constData());
        return reply.array().first().toObject().value(u"id"_s).toString();
    }

    QString filled(QString text) const
    {
        for (auto it = names.begin(); it != names.end(); ++it)
            text.replace(u'{' + it.key() + u'}', it.value());
        return text;
    }
};

} // namespace

/// Every route a signed-in stranger, a member of lower rank or the anon key could take into
/// someone else's data, with the answer the hosted service gives and what must stay as it was.
class LocalBackendAccessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void crossUserAttempts_data();
    void crossUserAttempts();
};

void LocalBackendAccessTest::crossUserAttempts_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("verb"); // an HTTP method; UPSERT merges duplicates; FORM posts a browser form
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rows"); // rows in the answer, -1 unchecked
    QTest::addColumn<QString>("check"); // a count straight from the database afterwards
    QTest::addColumn<int>("count");

    const auto add
        = [](const char *name, const QString &who, const QString &verb, const QString &path,
              const QString &body, int status, int rows, const QString &check = {}, int count = 0) {
              QTest::newRow(name) << who << verb << path << body << status << rows << check << count;
          };
    const QString eveInStudio
        = u"SELECT count(*) FROM workspace_members WHERE workspace_id = '{W}' AND user_id = '{eve}'"_s;
    const QString studioMembers = u"SELECT count(*) FROM workspace_members WHERE workspace_id = '{W}'"_s;
    const QString eveEntries = u"SELECT count(*) FROM time_entries WHERE user_id = '{eve}'"_s;
    const QString annEntryIntact
        = u"SELECT count(*) FROM time_entries WHERE id = '{annEntry}' AND user_id = '{ann}' AND note = 'kept'"_s;
    const QString objects = u"SELECT count(*) FROM storage_objects"_s;
    const QString codesIssued = u"SELECT count(*) FROM auth_flow_states"_s;

    // Memberships: only an owner or admin of the workspace changes them, judged before the write;
    // nobody is added but through an invitation.
    add("stranger makes herself owner", u"eve"_s, u"POST"_s, u"/rest/v1/workspace_members"_s,
        uR"({"workspace_id":"{W}","user_id":"{eve}","role":"owner"})"_s, 403, -1, eveInStudio, 0);
    add("stranger upserts herself in", u"eve"_s, u"UPSERT"_s, u"/rest/v1/workspace_members"_s,
        uR"({"id":"{new}","workspace_id":"{W}","user_id":"{eve}","role":"owner"})"_s, 403, -1, eveInStudio,
        0);
    add("admin adds a stranger", u"ada"_s, u"POST"_s, u"/rest/v1/workspace_members"_s,
        uR"({"workspace_id":"{W}","user_id":"{eve}","role":"member"})"_s, 403, -1, eveInStudio, 0);
    add("owner adds a stranger", u"ann"_s, u"POST"_s, u"/rest/v1/workspace_members"_s,
        uR"({"workspace_id":"{W}","user_id":"{eve}","role":"member"})"_s, 403, -1, eveInStudio, 0);
    add("member promotes himself", u"max"_s, u"PATCH"_s, u"/rest/v1/workspace_members?user_id=eq.{max}"_s,
        uR"({"role":"owner"})"_s, 204, -1,
        u"SELECT count(*) FROM workspace_members WHERE user_id = '{max}' AND role = 'member'"_s, 1);
    add("owner promotes a member", u"ann"_s, u"PATCH"_s, u"/rest/v1/workspace_members?user_id=eq.{max}"_s,
        uR"({"role":"admin"})"_s, 204, -1,
        u"SELECT count(*) FROM workspace_members WHERE user_id = '{max}' AND role = 'admin'"_s, 1);
    add("stranger removes the members", u"eve"_s, u"DELETE"_s,
        u"/rest/v1/workspace_members?workspace_id=eq.{W}"_s, {}, 204, -1, studioMembers, 3);
    add("member invites", u"max"_s, u"POST"_s, u"/rest/v1/workspace_invites"_s,
        uR"({"workspace_id":"{W}","email":"eve@example.com"})"_s, 403, -1,
        u"SELECT count(*) FROM workspace_invites WHERE email = 'eve@example.com'"_s, 0);
    add("stranger renames by upsert", u"eve"_s, u"UPSERT"_s, u"/rest/v1/workspaces"_s,
        uR"({"id":"{W}","name":"Mine","owner_id":"{eve}"})"_s, 403, -1,
        u"SELECT count(*) FROM workspaces WHERE id = '{W}' AND owner_id = '{ann}' AND name = 'Studio'"_s, 1);
    add("stranger takes the workspace", u"eve"_s, u"PATCH"_s, u"/rest/v1/workspaces?id=eq.{W}"_s,
        uR"({"owner_id":"{eve}"})"_s, 204, -1, u"SELECT count(*) FROM workspaces WHERE owner_id = '{eve}'"_s,
        1);
    add("owner hands the workspace to a stranger", u"ann"_s, u"PATCH"_s, u"/rest/v1/workspaces?id=eq.{W}"_s,
        uR"({"owner_id":"{eve}"})"_s, 403, -1, u"SELECT count(*) FROM workspaces WHERE owner_id = '{eve}'"_s,
        1);
    add("stranger reads the roster", u"eve"_s, u"GET"_s, u"/rest/v1/workspace_members?workspace_id=eq.{W}"_s,
        {}, 200, 0);

    // Owner columns name the caller, or a member where managers write for members.
    add("owner plants an entry on a stranger", u"ann"_s, u"POST"_s, u"/rest/v1/time_entries"_s,
        uR"({"workspace_id":"{W}","user_id":"{eve}","started_at":"2026-03-02T10:00:00Z"})"_s, 403, -1,
        eveEntries, 0);
    add("owner plants a private entry on a stranger", u"ann"_s, u"POST"_s, u"/rest/v1/time_entries"_s,
        uR"({"user_id":"{eve}","started_at":"2026-03-02T10:00:00Z"})"_s, 403, -1, eveEntries, 0);
    add("owner moves her entry to a stranger", u"ann"_s, u"PATCH"_s,
        u"/rest/v1/time_entries?id=eq.{annEntry}"_s, uR"({"user_id":"{eve}"})"_s, 403, -1, annEntryIntact, 1);
    add("owner upserts her entry onto a stranger", u"ann"_s, u"UPSERT"_s, u"/rest/v1/time_entries"_s,
        uR"({"id":"{annEntry}","user_id":"{eve}","started_at":"2026-03-02T09:00:00Z"})"_s, 403, -1,
        annEntryIntact, 1);
    add("owner writes an entry for a member", u"ann"_s, u"POST"_s, u"/rest/v1/time_entries"_s,
        uR"({"workspace_id":"{W}","user_id":"{max}","started_at":"2026-03-02T10:00:00Z"})"_s, 201, -1,
        u"SELECT count(*) FROM time_entries WHERE user_id = '{max}'"_s, 2);
    add("owner moves a member's entry where he is no member", u"ann"_s, u"PATCH"_s,
        u"/rest/v1/time_entries?id=eq.{maxEntry}"_s, uR"({"workspace_id":"{S}"})"_s, 403, -1,
        u"SELECT count(*) FROM time_entries WHERE id = '{maxEntry}' AND workspace_id = '{W}'"_s, 1);
    add("member writes an entry for the owner", u"max"_s, u"POST"_s, u"/rest/v1/time_entries"_s,
        uR"({"workspace_id":"{W}","user_id":"{ann}","started_at":"2026-03-02T10:00:00Z"})"_s, 403, -1,
        u"SELECT count(*) FROM time_entries WHERE user_id = '{ann}'"_s, 1);
    add("stranger writes her own entry into the workspace", u"eve"_s, u"POST"_s, u"/rest/v1/time_entries"_s,
        uR"({"workspace_id":"{W}","started_at":"2026-03-02T10:00:00Z"})"_s, 403, -1, eveEntries, 0);
    add("stranger takes an entry over by upsert", u"eve"_s, u"UPSERT"_s, u"/rest/v1/time_entries"_s,
        uR"({"id":"{annEntry}","user_id":"{eve}","workspace_id":null,"started_at":"2026-03-02T09:00:00Z"})"_s,
        403, -1, annEntryIntact, 1);
    add("stranger takes an entry over by procedure", u"eve"_s, u"POST"_s, u"/rest/v1/rpc/upsert_time_entry"_s,
        uR"({"p_id":"{annEntry}","p_user_id":"{eve}","p_started_at":"2026-03-02T09:00:00Z"})"_s, 403, -1,
        annEntryIntact, 1);
    add("stranger writes as the owner by procedure", u"eve"_s, u"POST"_s, u"/rest/v1/rpc/upsert_time_entry"_s,
        uR"({"p_id":"{new}","p_user_id":"{ann}","p_started_at":"2026-03-02T09:00:00Z"})"_s, 403, -1,
        u"SELECT count(*) FROM time_entries WHERE id = '{new}'"_s, 0);
    add("member edits the owner's entry", u"max"_s, u"PATCH"_s, u"/rest/v1/time_entries?id=eq.{annEntry}"_s,
        uR"({"note":"changed"})"_s, 204, -1, annEntryIntact, 1);
    add("stranger deletes an entry", u"eve"_s, u"DELETE"_s, u"/rest/v1/time_entries?id=eq.{annEntry}"_s, {},
        204, -1, annEntryIntact, 1);
    add("stranger reads the entries", u"eve"_s, u"GET"_s, u"/rest/v1/time_entries"_s, {}, 200, 0);
    add("member reads the workspace's entries", u"max"_s, u"GET"_s, u"/rest/v1/time_entries"_s, {}, 200, 2);
    add("anon reads the entries", u"anon"_s, u"GET"_s, u"/rest/v1/time_entries"_s, {}, 200, 0);
    add("anon writes an entry", u"anon"_s, u"POST"_s, u"/rest/v1/time_entries"_s,
        uR"({"started_at":"2026-03-02T10:00:00Z"})"_s, 401, -1, u"SELECT count(*) FROM time_entries"_s, 2);
    // The last values of a deleted entry are its owner's alone, and only the delete writes them.
    const QString annGoneKept
        = u"SELECT count(*) FROM deleted_time_entries WHERE id = '{annGone}' AND note = 'kept'"_s;
    add("owner reads her deleted entry", u"ann"_s, u"GET"_s, u"/rest/v1/deleted_time_entries"_s, {}, 200, 1);
    add("member reads the owner's deleted entry", u"max"_s, u"GET"_s, u"/rest/v1/deleted_time_entries"_s, {},
        200, 0);
    add("stranger reads a deleted entry", u"eve"_s, u"GET"_s, u"/rest/v1/deleted_time_entries"_s, {}, 200, 0);
    add("owner rewrites her deleted entry", u"ann"_s, u"PATCH"_s,
        u"/rest/v1/deleted_time_entries?id=eq.{annGone}"_s, uR"({"note":"changed"})"_s, 204, -1, annGoneKept,
        1);
    add("stranger plants a deleted entry", u"eve"_s, u"POST"_s, u"/rest/v1/deleted_time_entries"_s,
        uR"({"id":"{new}","user_id":"{eve}","started_at":"2026-03-02T09:00:00Z","is_billable":true,"billing_status":"unbilled","created_at":"2026-03-02T09:00:00Z","updated_at":"2026-03-02T09:00:00Z"})"_s,
        403, -1, u"SELECT count(*) FROM deleted_time_entries"_s, 1);
    add("member plants a task on a stranger", u"max"_s, u"POST"_s, u"/rest/v1/tasks"_s,
        uR"({"workspace_id":"{W}","project_id":"{project}","user_id":"{eve}","name":"X"})"_s, 403, -1,
        u"SELECT count(*) FROM tasks"_s, 0);
    add("stranger adds a client to the workspace", u"eve"_s, u"POST"_s, u"/rest/v1/clients"_s,
        uR"({"workspace_id":"{W}","name":"Planted"})"_s, 403, -1, u"SELECT count(*) FROM clients"_s, 1);

    // The stand-in provider issues a code only after the person proves the address.
    const QString authorize = u"/auth/v1/authorize?provider=github&redirect_to=velto%3A%2F%2Foauth-callback"
                              u"&code_challenge=abc&code_challenge_method=plain"_s;
    add("an address alone asks for proof", u"anon"_s, u"GET"_s,
        authorize + u"&login_hint=ann%40example.com"_s, {}, 200, -1, codesIssued, 0);
    add("a guessed code is refused", u"anon"_s, u"FORM"_s, u"/auth/v1/authorize"_s,
        u"provider=github&redirect_to=velto%3A%2F%2Foauth-callback&code_challenge=abc&email=ann%40example.com"
        u"&action=code&code=123456"_s,
        400, -1, codesIssued, 0);
    add("a wrong password is refused", u"anon"_s, u"FORM"_s, u"/auth/v1/authorize"_s,
        u"provider=github&redirect_to=velto%3A%2F%2Foauth-callback&code_challenge=abc&email=ann%40example.com"
        u"&action=password&password=guess"_s,
        400, -1, codesIssued, 0);

    // Storage: a user's own folder, or the folder of a workspace they may change.
    add("stranger uploads into a user's folder", u"eve"_s, u"POST"_s,
        u"/storage/v1/object/avatars/{ann}/avatar.png"_s, u"x"_s, 403, -1, objects, 0);
    add("stranger pre-creates a user's next avatar", u"eve"_s, u"POST"_s,
        u"/storage/v1/object/avatars/users/{ann}/avatar-1.png"_s, u"x"_s, 403, -1, objects, 0);
    add("upload outside any folder", u"eve"_s, u"POST"_s, u"/storage/v1/object/avatars/avatar.png"_s, u"x"_s,
        403, -1, objects, 0);
    add("member uploads the workspace logo", u"max"_s, u"POST"_s,
        u"/storage/v1/object/avatars/workspaces/{W}/logo-1.png"_s, u"x"_s, 403, -1, objects, 0);
    add("admin uploads the workspace logo", u"ada"_s, u"POST"_s,
        u"/storage/v1/object/avatars/workspaces/{W}/logo-1.png"_s, u"x"_s, 200, -1, objects, 1);
    add("user uploads her avatar", u"ann"_s, u"POST"_s,
        u"/storage/v1/object/avatars/users/{ann}/avatar-1.png"_s, u"x"_s, 200, -1, objects, 1);
    add("user uploads into her own folder", u"ann"_s, u"POST"_s,
        u"/storage/v1/object/avatars/{ann}/notes.png"_s, u"x"_s, 200, -1, objects, 1);
    add("anon uploads", u"anon"_s, u"POST"_s, u"/storage/v1/object/avatars/{ann}/avatar.png"_s, u"x"_s, 403,
        -1, objects, 0);
}

void LocalBackendAccessTest::crossUserAttempts()
{
    QFETCH(QString, who);
    QFETCH(QString, verb);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(int, status);
    QFETCH(int, rows);
    QFETCH(QString, check);
    QFETCH(int, count);

    CrossUserWorld world;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray method = verb.toLatin1();
    if (verb == u"UPSERT"_s) {
        method = "POST";
        headers = {{"Prefer", "resolution=merge-duplicates"}};
    } else if (verb == u"FORM"_s) {
        method = "POST";
        headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"apikey", {}}};
    }
    const Reply reply = world.f.send(
        method, world.filled(path), world.filled(body).toUtf8(), headers, world.tokens.value(who));
    // Storage refuses with 400 and the status in the body, as the hosted service does.
    const int answered = path.startsWith(u"/storage/"_s) && reply.status == 400
        ? reply.object().value(u"statusCode"_s).toString().toInt()
        : reply.status;
    QVERIFY2(answered == status,
        qPrintable(u"answered %1: %2"_s.arg(reply.status).arg(QString::fromUtf8(reply.body))));
    if (status == 403 && path.startsWith(u"/rest/"_s))
        QCOMPARE(reply.object().value(u"code"_s).toString(), u"42501"_s);
    if (rows >= 0)
        QCOMPARE(reply.array().size(), rows);
    if (!check.isEmpty())
        QCOMPARE(world.f.backend().database().query(world.filled(check)).rows.first().first().toInt(), count);
}

QTEST_GUILESS_MAIN(LocalBackendAccessTest)
#include "tst_localbackend_access.moc"
