// The hosted schema behind the Workspace screen on a real PostgreSQL server: who may call the roster
// procedures, the delivery trigger's calls to pg_net, the refresh from its answers, and the guard
// against hooks that point inside the network.
#include "HostedDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString teamUpsertCall
    = u"SELECT public.upsert_time_entry(p_id => ?, p_user_id => ?, p_started_at => ?,"
      u" p_ended_at => ?, p_workspace_id => ?)"_s;

} // namespace

class HostedTeamTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HostedDatabase> m_db;
    QUuid m_owner;
    QUuid m_admin;
    QUuid m_member;
    QUuid m_outsider;
    QUuid m_workspace;
    QUuid m_elsewhere;

    QUuid newUser(const QString &email)
    {
        const QUuid id = QUuid::createUuid();
        m_db->addUser(id, email);
        return id;
    }

    QUuid workspaceOf(const QUuid &owner)
    {
        const SqlOutcome created
            = m_db->as(owner, u"SELECT public.create_workspace(?)"_s, {u"Studio"_s}, true);
        if (!created.ok || created.rows.isEmpty())
            qFatal("create_workspace failed: %s", qPrintable(created.message));
        return QUuid::fromString(created.rows.first().first().toString());
    }

    void join(const QUuid &user, const QString &role)
    {
        m_db->asSuperuser(
            u"INSERT INTO public.workspace_members (workspace_id, user_id, role) VALUES (?, ?, ?)"
            u" ON CONFLICT DO NOTHING"_s,
            {uuidText(m_workspace), uuidText(user), role});
    }

    QString addHook(
        const QString &url, const QString &events, bool active = true, const QUuid &workspace = {})
    {
        const SqlOutcome added = m_db->asSuperuser(
            u"INSERT INTO public.webhook_subscriptions (workspace_id, url, events, is_active)"
            u" VALUES (?, ?, ?::text[], ?) RETURNING id::text"_s,
            {uuidText(workspace.isNull() ? m_workspace : workspace), url, events, active});
        if (!added.ok)
            qFatal("hook not added: %s", qPrintable(added.message));
        return added.rows.first().first().toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<HostedDatabase>();
        QVERIFY2(m_db->error().isEmpty(), qPrintable(m_db->error()));
        m_owner = newUser(u"owner@team.test"_s);
        m_admin = newUser(u"admin@team.test"_s);
        m_member = newUser(u"member@team.test"_s);
        m_outsider = newUser(u"outsider@team.test"_s);
        m_workspace = workspaceOf(m_owner);
        m_elsewhere = workspaceOf(m_outsider);
        join(m_admin, u"admin"_s);
        join(m_member, u"member"_s);
        m_db->asSuperuser(
            u"INSERT INTO public.workspace_invites (workspace_id, email, role) VALUES (?, 'zed@team.test', 'member')"_s,
            {uuidText(m_workspace)});
    }

    void rosterIsReadByMembersInRoleOrder()
    {
        const QString call = u"SELECT row_type, email, role FROM public.team_get_workspace_roster(?)"_s;
        const SqlOutcome roster = m_db->as(m_member, call, {uuidText(m_workspace).toUpper()});
        QVERIFY2(roster.ok, qPrintable(roster.message));
        QStringList emails;
        for (const QVariantList &row : roster.rows)
            emails.append(row.value(1).toString());
        QCOMPARE(emails,
            (QStringList {
                u"owner@team.test"_s, u"admin@team.test"_s, u"member@team.test"_s, u"zed@team.test"_s}));
        QCOMPARE(roster.rows.last().value(0).toString(), u"invite"_s);
        QCOMPARE(m_db->as(m_outsider, call, {uuidText(m_workspace)}).sqlState, u"42501"_s);
        QCOMPARE(m_db->as(std::nullopt, call, {uuidText(m_workspace)}).sqlState, u"42501"_s);
    }

    void removalAndCancellationByRole_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allowed");
        QTest::addRow("admin removes a member") << u"admin"_s << u"member"_s << true;
        QTest::addRow("admin removes the owner") << u"admin"_s << u"owner"_s << false;
        QTest::addRow("member removes an admin") << u"member"_s << u"admin"_s << false;
        QTest::addRow("owner removes themselves") << u"owner"_s << u"owner"_s << false;
        QTest::addRow("admin removes themselves") << u"admin"_s << u"admin"_s << false;
        QTest::addRow("outsider removes a member") << u"outsider"_s << u"member"_s << false;
        QTest::addRow("owner removes someone gone") << u"owner"_s << u"outsider"_s << true;
    }

    void removalAndCancellationByRole()
    {
        QFETCH(QString, caller);
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        const QMap<QString, QUuid> people {{u"owner"_s, m_owner}, {u"admin"_s, m_admin},
            {u"member"_s, m_member}, {u"outsider"_s, m_outsider}};
        const SqlOutcome removed
            = m_db->as(people.value(caller), u"SELECT public.team_remove_workspace_member(?, ?)"_s,
                {uuidText(m_workspace).toUpper(), uuidText(people.value(target)).toUpper()});
        QCOMPARE(removed.ok, allowed);
        if (!allowed)
            QCOMPARE(removed.sqlState, u"42501"_s);
        const SqlOutcome invite
            = m_db->asSuperuser(u"SELECT id::text FROM public.workspace_invites WHERE workspace_id = ?"_s,
                {uuidText(m_workspace)});
        const SqlOutcome cancelled
            = m_db->as(people.value(caller), u"SELECT public.team_cancel_workspace_invite(?, ?)"_s,
                {uuidText(m_workspace), invite.rows.first().first()});
        QCOMPARE(cancelled.ok, caller == u"owner"_s || caller == u"admin"_s);
        join(m_member, u"member"_s);
    }

    void restChangesOfTheRosterKeepItsHeads()
    {
        // The owner leaves nothing by deleting their own membership, and nobody changes their own role.
        const SqlOutcome left = m_db->as(
            m_owner, u"DELETE FROM public.workspace_members WHERE user_id = ?"_s, {uuidText(m_owner)});
        QVERIFY(left.ok);
        QCOMPARE(left.rowsAffected, 0);
        QCOMPARE(m_db->as(m_admin, u"UPDATE public.workspace_members SET role = 'member' WHERE user_id = ?"_s,
                         {uuidText(m_admin)})
                     .sqlState,
            u"42501"_s);
        QCOMPARE(m_db->as(m_member, u"UPDATE public.workspace_members SET role = 'admin' WHERE user_id = ?"_s,
                         {uuidText(m_member)})
                     .rowsAffected,
            0);
    }

    void writesQueueOnePostPerListeningHook()
    {
        const QString hook
            = addHook(u"https://hooks.example.com/a"_s, u"{time_entry.started,time_entry.stopped}"_s);
        addHook(u"https://hooks.example.com/paused"_s, u"{time_entry.started,time_entry.stopped}"_s, false);
        addHook(u"https://hooks.example.com/invoices"_s, u"{invoice.paid}"_s);
        addHook(u"https://hooks.example.com/other"_s, u"{time_entry.started}"_s, true, m_elsewhere);
        m_db->asSuperuser(u"DELETE FROM net.http_request_queue"_s);
        const QString entry = uuidText(QUuid::createUuid());
        const QVariant noEnd(QMetaType(QMetaType::QString));
        QVERIFY(
            m_db->as(m_member, teamUpsertCall,
                    {entry, uuidText(m_member), u"2026-12-01T09:00:00.000Z"_s, noEnd, uuidText(m_workspace)},
                    true)
                .ok);
        QVERIFY(m_db->as(m_member, teamUpsertCall,
                        {entry, uuidText(m_member), u"2026-12-01T09:00:00.000Z"_s,
                            u"2026-12-01T10:00:00.000Z"_s, uuidText(m_workspace)},
                        true)
                    .ok);
        const SqlOutcome queued = m_db->asSuperuser(
            u"SELECT url, headers::text, body::text FROM net.http_request_queue ORDER BY id"_s);
        QCOMPARE(queued.rows.size(), 2);
        QStringList events;
        for (const QVariantList &row : queued.rows) {
            QCOMPARE(row.value(0).toString(), u"https://hooks.example.com/a"_s);
            const QJsonObject headers = QJsonDocument::fromJson(row.value(1).toByteArray()).object();
            const QJsonObject body = QJsonDocument::fromJson(row.value(2).toByteArray()).object();
            QCOMPARE(headers.value(u"X-Velto-Event"_s), body.value(u"event"_s));
            QCOMPARE(body.value(u"data"_s).toObject().value(u"id"_s).toString(), entry);
            QCOMPARE(QUuid::fromString(body.value(u"workspace_id"_s).toString()), m_workspace);
            events.append(body.value(u"event"_s).toString());
        }
        QCOMPARE(events, (QStringList {u"time_entry.started"_s, u"time_entry.stopped"_s}));
        const SqlOutcome logs = m_db->asSuperuser(
            u"SELECT count(*) FROM public.webhook_delivery_logs WHERE webhook_subscription_id = ? AND status = 'pending'"_s,
            {hook});
        QCOMPARE(logs.rows.first().first().toInt(), 2);
    }

    void refreshCopiesPgNetsAnswers()
    {
        const QString hook = addHook(u"https://hooks.example.com/answers"_s, u"{time_entry.started}"_s);
        m_db->asSuperuser(u"DELETE FROM net.http_request_queue"_s);
        for (int i = 0; i < 4; ++i)
            QVERIFY(m_db->as(m_member, teamUpsertCall,
                            {uuidText(QUuid::createUuid()), uuidText(m_member), u"2026-12-02T09:00:00.000Z"_s,
                                QVariant(QMetaType(QMetaType::QString)), uuidText(m_workspace)},
                            true)
                        .ok);
        const SqlOutcome ids = m_db->asSuperuser(
            u"SELECT id FROM net.http_request_queue WHERE url = 'https://hooks.example.com/answers' ORDER BY id"_s);
        QCOMPARE(ids.rows.size(), 4);
        // 200, 500, an error, and nothing yet.
        m_db->asSuperuser(u"INSERT INTO net._http_response (id, status_code) VALUES (?, 200), (?, 500)"_s,
            {ids.rows.at(0).first(), ids.rows.at(1).first()});
        m_db->asSuperuser(
            u"INSERT INTO net._http_response (id, timed_out, error_msg) VALUES (?, false, 'Couldn''t connect to server')"_s,
            {ids.rows.at(2).first()});
        QCOMPARE(m_db->as(m_outsider, u"SELECT public.refresh_webhook_delivery_logs()"_s, {}, true).ok, true);
        QCOMPARE(
            m_db->asSuperuser(
                    u"SELECT count(*) FROM public.webhook_delivery_logs WHERE webhook_subscription_id = ?"
                    u" AND status = 'pending'"_s,
                    {hook})
                .rows.first()
                .first()
                .toInt(),
            4);
        QVERIFY(m_db->as(m_member, u"SELECT public.refresh_webhook_delivery_logs()"_s, {}, true).ok);
        const SqlOutcome logs = m_db->as(m_member,
            u"SELECT status, response_status_code, error_message FROM public.webhook_delivery_logs"
            u" WHERE webhook_subscription_id = ? ORDER BY status, response_status_code NULLS LAST"_s,
            {hook});
        QCOMPARE(logs.rows.size(), 4);
        QCOMPARE(logs.rows.at(0).mid(0, 2), (QVariantList {u"failed"_s, 500}));
        QVERIFY(logs.rows.at(0).value(2).isNull());
        QCOMPARE(logs.rows.at(1).value(2).toString(), u"Couldn't connect to server"_s);
        QCOMPARE(logs.rows.at(2).value(0).toString(), u"pending"_s);
        QCOMPARE(logs.rows.at(3).mid(0, 2), (QVariantList {u"sent"_s, 200}));
        QCOMPARE(m_db->as(m_member, u"UPDATE public.webhook_delivery_logs SET status = 'sent'"_s).sqlState,
            u"42501"_s);
    }

    void guardRefusesHooksIntoTheNetwork_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::addRow("public name") << u"https://hooks.zapier.com/hooks/catch/1/"_s << true;
        QTest::addRow("scheme in capitals") << u"HTTPS://hooks.example.com/x"_s << true;
        QTest::addRow("public address") << u"https://93.184.216.34/x"_s << true;
        QTest::addRow("http") << u"http://hooks.example.com/x"_s << false;
        QTest::addRow("no host") << u"https:///x"_s << false;
        QTest::addRow("localhost") << u"https://localhost:8443/x"_s << false;
        QTest::addRow("a .local name") << u"https://printer.local/x"_s << false;
        QTest::addRow("an .internal name") << u"https://metadata.google.internal/x"_s << false;
        QTest::addRow("loopback") << u"https://127.0.0.1/x"_s << false;
        QTest::addRow("private ten") << u"https://10.1.2.3/x"_s << false;
        QTest::addRow("private 172") << u"https://172.20.0.1/x"_s << false;
        QTest::addRow("private 192") << u"https://192.168.1.1/x"_s << false;
        QTest::addRow("link-local") << u"https://169.254.169.254/latest"_s << false;
        QTest::addRow("carrier-grade") << u"https://100.64.0.1/x"_s << false;
        QTest::addRow("IPv6 loopback") << u"https://[::1]/x"_s << false;
        QTest::addRow("IPv6 unique-local") << u"https://[fd00::1]/x"_s << false;
        QTest::addRow("IPv6 link-local") << u"https://[fe80::1]/x"_s << false;
        QTest::addRow("IPv4 inside IPv6") << u"https://[::ffff:127.0.0.1]/x"_s << false;
        QTest::addRow("a number for loopback") << u"https://2130706433/x"_s << false;
        QTest::addRow("user info before a private host")
            << u"https://hooks.example.com@10.0.0.1/x"_s << false;
        QTest::addRow("benchmarking range") << u"https://198.18.0.1/x"_s << false;
        QTest::addRow("documentation range") << u"https://203.0.113.7/x"_s << false;
        QTest::addRow("multicast") << u"https://224.0.0.251/x"_s << false;
        QTest::addRow("broadcast") << u"https://255.255.255.255/x"_s << false;
        QTest::addRow("reserved") << u"https://240.1.2.3/x"_s << false;
        QTest::addRow("IPv6 multicast") << u"https://[ff02::1]/x"_s << false;
        QTest::addRow("NAT64 of loopback") << u"https://[64:ff9b::7f00:1]/x"_s << false;
        QTest::addRow("NAT64 of a private address") << u"https://[64:ff9b::10.0.0.1]/x"_s << false;
        QTest::addRow("NAT64 of a public address") << u"https://[64:ff9b::5db8:d822]/x"_s << true;
        QTest::addRow("local-use NAT64") << u"https://[64:ff9b:1::5db8:d822]/x"_s << false;
        QTest::addRow("6to4 of loopback") << u"https://[2002:7f00:1::1]/x"_s << false;
        QTest::addRow("6to4 of a private address") << u"https://[2002:c0a8:101::1]/x"_s << false;
        QTest::addRow("6to4 of a public address") << u"https://[2002:5db8:d822::1]/x"_s << true;
        QTest::addRow("IPv4-compatible loopback") << u"https://[::127.0.0.1]/x"_s << false;
        QTest::addRow("a public IPv6 address") << u"https://[2606:2800:220:1::1]/x"_s << true;
    }

    void guardRefusesHooksIntoTheNetwork()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        const SqlOutcome added = m_db->as(m_admin,
            u"INSERT INTO public.webhook_subscriptions (workspace_id, url, events) VALUES (?, ?, '{invoice.paid}')"_s,
            {uuidText(m_workspace), url});
        QCOMPARE(added.ok, allowed);
        if (!allowed)
            QCOMPARE(added.sqlState, u"23514"_s);
    }
};

QTEST_GUILESS_MAIN(HostedTeamTest)
#include "tst_hostedteam.moc"
