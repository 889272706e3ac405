// The workspace records decode strictly, derive the roster identity, and encode the exact keys.
#include "team/TeamRecords.h"
#include "team/WebhookAddress.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

} // namespace

class TeamRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rosterIdentity_data();
    void rosterIdentity();
    void rosterRowsThatFailTheWholeList();
    void webhookRows_data();
    void webhookRows();
    void deliveryLogs_data();
    void deliveryLogs();
    void inviteReply_data();
    void inviteReply();
    void payloadsCarryExactlyTheirKeys();
    void eventTitles();
    void webhookAddresses_data();
    void webhookAddresses();
};

void TeamRecordsTest::rosterIdentity_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("id");
    const QByteArray invite = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";
    const QByteArray user = "11111111-2222-4333-8444-555555555555";
    QTest::addRow("invitation with both ids: its invitation id, lower case") << QByteArray(
        R"({"row_type":"invite","invite_id":")" + invite + R"(","user_id":")" + user
        + R"(","email":"a@x.com","role":"member"})") << u"invite-aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"_s;
    QTest::addRow("invitation without its id: the user id") << QByteArray(
        R"({"row_type":"invite","invite_id":null,"user_id":")" + user
        + R"(","email":"a@x.com","role":"member"})") << u"member-11111111-2222-4333-8444-555555555555"_s;
    QTest::addRow("capital Invite is no invitation") << QByteArray(R"({"row_type":"Invite","invite_id":")"
        + invite + R"(","user_id":")" + user + R"(","email":"a@x.com","role":"member"})")
                                                     << u"member-11111111-2222-4333-8444-555555555555"_s;
    QTest::addRow("neither id: email and role") << QByteArray(
        R"({"row_type":"member","invite_id":null,"user_id":null,"email":"a@x.com","role":"admin"})")
                                                << u"row-a@x.com-admin"_s;
    QTest::addRow("a row's own id key is ignored")
        << QByteArray(R"({"id":"zzz","row_type":"member","email":"b@x.com","role":"owner","status":null})")
        << u"row-b@x.com-owner"_s;
}

void TeamRecordsTest::rosterIdentity()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, id);
    const RosterEntry entry = RosterEntry::fromJson(QJsonDocument::fromJson(row).object());
    QCOMPARE(entry.id, id);
    QVERIFY(!entry.status.has_value());
}

void TeamRecordsTest::rosterRowsThatFailTheWholeList()
{
    const char *good = R"({"row_type":"member","email":"a@x.com","role":"owner","status":"active"})";
    for (const char *bad : {R"({"row_type":"member","role":"owner"})",
             R"({"row_type":"member","email":"a@x.com"})", R"({"email":"a@x.com","role":"owner"})",
             R"({"row_type":"member","email":"a@x.com","role":"owner","user_id":"not-a-uuid"})",
             R"({"row_type":"member","email":null,"role":"owner"})"}) {
        const QJsonArray list {json(good), json(bad)};
        QVERIFY_THROWS_EXCEPTION(TeamDecodingError, RosterEntry::listFromJson(list));
    }
    QCOMPARE(RosterEntry::listFromJson(QJsonArray {json(good)}).first().status, u"active"_s);
}

void TeamRecordsTest::webhookRows_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<bool>("hasCreatedAt");
    const QByteArray base
        = R"("id":"8f7b6a5c-1d2e-4f30-9a8b-7c6d5e4f3a2b","workspace_id":"0a0b0c0d-1e2f-4a3b-8c4d-5e6f7a8b9c0d","url":"https://hooks.zapier.com/hooks/catch/1/")";
    QTest::addRow("times missing") << QByteArray(
        "{" + base + R"(,"events":["invoice.paid"],"is_active":true})")
                                   << true << false;
    QTest::addRow("times null") << QByteArray(
        "{" + base + R"(,"events":[],"is_active":false,"created_at":null,"updated_at":null})")
                                << true << false;
    QTest::addRow("times with fractions and offset") << QByteArray(
        "{" + base + R"(,"events":[],"is_active":true,"created_at":"2026-12-17T10:00:00.123456+00:00"})")
                                                     << true << true;
    QTest::addRow("times without fractions")
        << QByteArray("{" + base + R"(,"events":[],"is_active":true,"created_at":"2026-12-17T10:00:00Z"})")
        << true << true;
    QTest::addRow("no is_active") << QByteArray("{" + base + R"(,"events":[]})") << false << false;
    QTest::addRow("events null") << QByteArray("{" + base + R"(,"events":null,"is_active":true})") << false
                                 << false;
    QTest::addRow("unreadable time") << QByteArray(
        "{" + base + R"(,"events":[],"is_active":true,"created_at":"yesterday"})")
                                     << false << false;
}

void TeamRecordsTest::webhookRows()
{
    QFETCH(QByteArray, row);
    QFETCH(bool, decodes);
    QFETCH(bool, hasCreatedAt);
    const QJsonArray list {QJsonDocument::fromJson(row).object()};
    if (!decodes) {
        QVERIFY_THROWS_EXCEPTION(TeamDecodingError, WorkspaceWebhook::listFromJson(list));
        return;
    }
    const WorkspaceWebhook hook = WorkspaceWebhook::listFromJson(list).first();
    QCOMPARE(hook.createdAt.has_value(), hasCreatedAt);
    QVERIFY(!hook.updatedAt.has_value());
}

void TeamRecordsTest::deliveryLogs_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("decodes");
    QTest::addRow("optional fields null") << QByteArray(
        R"({"id":"8f7b6a5c-1d2e-4f30-9a8b-7c6d5e4f3a2b","webhook_subscription_id":null,"event":"x","status":"pending","response_status_code":null,"error_message":null,"attempted_at":"2026-12-17T10:00:00.5Z","completed_at":null})")
                                          << true;
    QTest::addRow("no attempted_at") << QByteArray(
        R"({"id":"8f7b6a5c-1d2e-4f30-9a8b-7c6d5e4f3a2b","event":"x","status":"sent"})")
                                     << false;
    QTest::addRow("code not a whole number") << QByteArray(
        R"({"id":"8f7b6a5c-1d2e-4f30-9a8b-7c6d5e4f3a2b","event":"x","status":"sent","response_status_code":200.5,"attempted_at":"2026-12-17T10:00:00Z"})")
                                             << false;
}

void TeamRecordsTest::deliveryLogs()
{
    QFETCH(QByteArray, row);
    QFETCH(bool, decodes);
    const QJsonArray list {QJsonDocument::fromJson(row).object()};
    if (!decodes) {
        QVERIFY_THROWS_EXCEPTION(TeamDecodingError, WebhookDeliveryLog::listFromJson(list));
        return;
    }
    const WebhookDeliveryLog log = WebhookDeliveryLog::listFromJson(list).first();
    QVERIFY(!log.webhookSubscriptionId && !log.responseStatusCode && !log.errorMessage && !log.completedAt);
    QCOMPARE(log.attemptedAt, QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0, 500), Qt::UTC));
}

void TeamRecordsTest::inviteReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("decodes");
    QTest::addRow("without the link") << QByteArray(
        R"({"invite_id":"8f7b6a5c-1d2e-4f30-9a8b-7c6d5e4f3a2b","email":"a@x.com","delivery":"email_sent","detail":"d"})")
                                      << true;
    QTest::addRow("without the detail") << QByteArray(
        R"({"invite_id":"8f7b6a5c-1d2e-4f30-9a8b-7c6d5e4f3a2b","email":"a@x.com","delivery":"email_sent"})")
                                        << false;
}

void TeamRecordsTest::inviteReply()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, decodes);
    const QJsonValue value = QJsonDocument::fromJson(body).object();
    if (decodes)
        QVERIFY(!TeamInviteResponse::fromJson(value).manualAcceptanceLink);
    else
        QVERIFY_THROWS_EXCEPTION(TeamDecodingError, TeamInviteResponse::fromJson(value));
}

void TeamRecordsTest::payloadsCarryExactlyTheirKeys()
{
    const QJsonObject pause = WorkspaceWebhookStatusPayload {false}.toJson();
    QCOMPARE(pause, (QJsonObject {{u"is_active"_s, false}}));
    const QUuid workspace = QUuid::fromString(u"0a0b0c0d-1e2f-4a3b-8c4d-5e6f7a8b9c0d"_s);
    const QJsonObject created = WorkspaceWebhookPayload {workspace, u"https://x.test/h"_s, {}, true}.toJson();
    QCOMPARE(sortedKeys(created), (QStringList {u"events"_s, u"is_active"_s, u"url"_s, u"workspace_id"_s}));
    QCOMPARE(created.value(u"workspace_id"_s).toString(), u"0A0B0C0D-1E2F-4A3B-8C4D-5E6F7A8B9C0D"_s);
    QCOMPARE(created.value(u"events"_s).toArray(), QJsonArray());
    QCOMPARE(created.value(u"is_active"_s).toBool(), true);
}

void TeamRecordsTest::eventTitles()
{
    QCOMPARE(webhookEventTitle(u"invoice.paid"_s), u"Invoice paid"_s);
    QCOMPARE(webhookEventTitle(u"Invoice.Paid"_s), u"Invoice.Paid"_s);
    QCOMPARE(webhookEventTitle(u"project.created"_s), u"project.created"_s);
    QCOMPARE(WebhookAddress::eventSummary({u"time_entry.stopped"_s, u"custom"_s, u"invoice.paid"_s}),
        u"Timer stopped, custom, Invoice paid"_s);
    QCOMPARE(WebhookAddress::displayTitle(u"https://HOOKS.ZAPIER.COM/hooks/catch/1/"_s), u"Zapier Zap"_s);
    QCOMPARE(WebhookAddress::displayTitle(u"https://n8n.test/hook"_s), u"https://n8n.test/hook"_s);
}

void TeamRecordsTest::webhookAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::addRow("https with a host") << u"https://hooks.example.com/velto"_s << true;
    QTest::addRow("scheme in capitals") << u"HTTPS://hooks.example.com/velto"_s << true;
    QTest::addRow("loopback port") << u"https://127.0.0.1:9/hook"_s << true;
    QTest::addRow("http") << u"http://hooks.example.com/velto"_s << false;
    QTest::addRow("no scheme") << u"hooks.example.com/velto"_s << false;
    QTest::addRow("https without a host") << u"https:foo"_s << false;
    QTest::addRow("a longer scheme") << u"httpsx://hooks.example.com"_s << false;
    QTest::addRow("capitals without a host") << u"HTTPS://"_s << false;
    QTest::addRow("not a URL") << u"https://exa mple.com"_s << false;
}

void TeamRecordsTest::webhookAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(WebhookAddress::isValidHttps(address), valid);
}

QTEST_GUILESS_MAIN(TeamRecordsTest)
#include "tst_teamrecords.moc"
