// The Workspace screen's models against the local backend: the roster and its actions, the
// invitation, the integration rows, webhooks and their delivery logs, the payments onboarding.
#include "TeamFixture.h"

#include "backend/BackendConnection.h"

#include "localbackend/ApiError.h"
#include "localbackend/RpcRegistry.h"
#include "team/views/WorkspaceIntegrationRows.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace Qt::StringLiterals;

namespace {

QStringList column(const QVariantList &rows, const QString &key)
{
    QStringList values;
    for (const QVariant &row : rows)
        values.append(row.toMap().value(key).toString());
    return values;
}

using FlagMap = QHash<QString, bool>;

} // namespace

class TeamModelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rosterByRoleAndActionsByViewer_data();
    void rosterByRoleAndActionsByViewer();
    void rosterAnsweredAfterASwitchChangesNothing();
    void rosterOutOfReachShowsTheCalmLine();
    void inviteTexts_data();
    void inviteTexts();
    void inviteThroughTheLocalFunction();
    void inviteRefusals();
    void removeAndCancel();
    void actionsThatDoNothing();
    void integrationRows_data();
    void integrationRows();
    void webhookSaveChecksTheAddress();
    void webhookPauseEnableDelete();
    void webhookChangesRefusedToAMember();
    void deliveryLogsShowTheNewestFifty();
    void failedRefreshEmptiesTheLogs();
    void paymentsOnboardingReloadsOnceOnReturn();
};

void TeamModelsTest::rosterByRoleAndActionsByViewer_data()
{
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QStringList>("actions");
    // Rows: ann (owner), bo (admin), cy (member), then the invitation of zed.
    QTest::addRow("owner") << TeamFixture::annEmail
                           << QStringList {u""_s, u"remove"_s, u"remove"_s, u"cancel"_s};
    QTest::addRow("admin") << TeamFixture::boEmail << QStringList {u""_s, u""_s, u"remove"_s, u"cancel"_s};
    QTest::addRow("member") << TeamFixture::cyEmail << QStringList {u""_s, u""_s, u""_s, u""_s};
}

void TeamModelsTest::rosterByRoleAndActionsByViewer()
{
    QFETCH(QString, viewer);
    QFETCH(QStringList, actions);
    TeamFixture f;
    f.auth.invite(f.studioId, u"zed@example.com"_s, u"member"_s);
    f.signIn(viewer);
    auto members = f.members();
    QVERIFY(members->isLoading());
    awaitBlocking(members->loadRoster());
    QVERIFY(!members->isLoading());
    const QVariantList rows = members->rows();
    QCOMPARE(column(rows, u"email"_s),
        (QStringList {
            TeamFixture::annEmail, TeamFixture::boEmail, TeamFixture::cyEmail, u"zed@example.com"_s}));
    QCOMPARE(column(rows, u"roleTitle"_s), (QStringList {u"Owner"_s, u"Admin"_s, u"Member"_s, u"Member"_s}));
    QCOMPARE(column(rows, u"action"_s), actions);
    QCOMPARE(rows.last().toMap().value(u"isInvite"_s).toBool(), true);
    QCOMPARE(members->seatsCaption(), u"4 seats allocated"_s);
}

void TeamModelsTest::rosterAnsweredAfterASwitchChangesNothing()
{
    TeamFixture f;
    f.signIn(TeamFixture::annEmail);
    auto members = f.members();
    QCoro::Task<> load = members->loadRoster();
    f.scope.retire();
    f.scope = SessionScope(std::nullopt, QUuid::fromString(f.elsewhereId));
    awaitBlocking(std::move(load));
    QVERIFY(members->roster().isEmpty());
    QVERIFY(members->errorMessage().isEmpty());
}

// A read of the roster that waits on a backend found out of reach gives way at once to the calm
// line over the roster read before; a stopped backend ends in that line too, not in an error; a
// launch without the backend shows the roster last read in that workspace.
void TeamModelsTest::rosterOutOfReachShowsTheCalmLine()
{
    TeamFixture f;
    f.signIn(TeamFixture::annEmail);
    BackendConnection connection(&f.auth.client(), &f.auth.settings(), &f.auth.clock());
    TeamContext context = f.context();
    context.connection = &connection;
    context.settings = &f.auth.settings();
    TeamMembersModel members(context);
    QSignalSpy changes(&members, &TeamMembersModel::rosterChanged);
    awaitBlocking(members.loadRoster());
    QCOMPARE(members.rows().size(), 3);
    QVERIFY(members.offlineText().isEmpty());

    QCoro::Task<> load = members.loadRoster();
    QVERIFY(members.isLoading());
    changes.clear();
    connection.noteAnswer(false);
    QVERIFY(!changes.isEmpty());
    QVERIFY(!members.isLoading());
    QVERIFY2(members.offlineText().startsWith(u"Can’t reach the backend. Last updated today at "_s),
        qPrintable(members.offlineText()));
    QCOMPARE(members.rows().size(), 3);
    // Its answer comes after all: the line goes.
    awaitBlocking(std::move(load));
    QVERIFY(connection.isReachable());
    QVERIFY(members.offlineText().isEmpty());

    f.auth.backend().stop();
    awaitBlocking(members.loadRoster());
    QVERIFY(!members.isLoading());
    QVERIFY(members.errorMessage().isEmpty());
    QVERIFY(members.offlineText().startsWith(u"Can’t reach the backend."_s));
    QCOMPARE(members.rows().size(), 3);

    // The next launch, still without the backend: the roster last read, kept for this workspace.
    TeamMembersModel relaunched(context);
    awaitBlocking(relaunched.loadRoster());
    QCOMPARE(relaunched.rows(), members.rows());
    QVERIFY(relaunched.errorMessage().isEmpty());
    QVERIFY(relaunched.offlineText().startsWith(u"Can’t reach the backend."_s));
}

void TeamModelsTest::inviteTexts_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("text");
    const QByteArray id = R"("invite_id":"8f7b6a5c-1d2e-4f30-9a8b-7c6d5e4f3a2b")";
    QTest::addRow("e-mailed: the returned address")
        << QByteArray("{" + id + R"(,"email":"returned@x.com","delivery":"email_sent","detail":"d"})")
        << u"Invite sent to returned@x.com."_s;
    QTest::addRow("manual link") << QByteArray("{" + id
        + R"(,"email":"a@x.com","delivery":"manual_link","manual_acceptance_link":"https://x.test/a","detail":"Pass it on."})")
                                 << u"Pass it on.\n\nManual acceptance link:\nhttps://x.test/a"_s;
    QTest::addRow("manual without a link")
        << QByteArray("{" + id + R"(,"email":"a@x.com","delivery":"manual_link","detail":"Pass it on."})")
        << u"Pass it on.\n\nManual acceptance link:\n"_s;
    QTest::addRow("another delivery")
        << QByteArray("{" + id + R"(,"email":"a@x.com","delivery":"queued","detail":"Later."})")
        << u"Later."_s;
}

void TeamModelsTest::inviteTexts()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, text);
    TeamFixture f;
    QList<QByteArray> bodies;
    f.script(u"team-invite"_s, 200, answer, &bodies);
    f.signIn(TeamFixture::annEmail);
    auto members = f.members();
    members->requestInvite();
    QVERIFY(members->showInviteSheet());
    members->setInviteRole(u"admin"_s);
    // A pasted line break goes too: the address is trimmed of every kind of white space.
    members->setInviteEmail(u"  Pat@Example.COM\n"_s);
    awaitBlocking(members->sendInvite());
    QCOMPARE(members->inviteStatusMessage(), text);
    QVERIFY(!members->showInviteSheet());
    QVERIFY(members->inviteEmail().isEmpty());
    QCOMPARE(members->inviteRole(), u"admin"_s);
    const QJsonObject sent = QJsonDocument::fromJson(bodies.value(0)).object();
    QCOMPARE(sent,
        (QJsonObject {{u"workspace_id"_s, f.studioId.toUpper()}, {u"email"_s, u"pat@example.com"_s},
            {u"role"_s, u"admin"_s}}));
}

void TeamModelsTest::inviteThroughTheLocalFunction()
{
    TeamFixture f;
    f.signIn(TeamFixture::boEmail);
    auto members = f.members();
    members->setInviteEmail(u"new@example.com"_s);
    awaitBlocking(members->sendInvite());
    QCOMPARE(members->inviteStatusMessage(), u"Invite sent to new@example.com."_s);
    QCOMPARE(f.auth.backend().mailbox().messagesTo(u"new@example.com"_s).size(), 1);
    QCOMPARE(column(members->rows(), u"email"_s).last(), u"new@example.com"_s);
    // A repeat answers the same pending invitation.
    members->setInviteEmail(u"NEW@example.com"_s);
    awaitBlocking(members->sendInvite());
    QCOMPARE(f.auth.count(u"SELECT count(*) FROM workspace_invites WHERE email = 'new@example.com'"_s), 1);
    QCOMPARE(members->roster().size(), 4);
}

void TeamModelsTest::inviteRefusals()
{
    TeamFixture f;
    f.signIn(TeamFixture::annEmail);
    auto members = f.members();
    members->requestInvite();
    members->setInviteEmail(TeamFixture::cyEmail);
    awaitBlocking(members->sendInvite());
    QCOMPARE(members->errorMessage(), u"cy@example.com is already a member of this workspace."_s);
    QVERIFY(members->showInviteSheet());
    QCOMPARE(members->inviteEmail(), TeamFixture::cyEmail);
    QVERIFY(members->inviteStatusMessage().isEmpty());

    TeamFixture g;
    g.signIn(TeamFixture::cyEmail);
    auto member = g.members();
    member->requestInvite();
    QVERIFY(!member->showInviteSheet());
    QCOMPARE(member->inviteStatusMessage(), u"You need manager access to use this feature."_s);
    member->dismissInviteStatus();
    member->setInviteEmail(u"friend@example.com"_s);
    QVERIFY(!member->canSendInvite());
    awaitBlocking(member->sendInvite());
    QCOMPARE(member->inviteStatusMessage(), TeamMembersModel::inviteDenialText());
    QCOMPARE(g.auth.count(u"SELECT count(*) FROM workspace_invites"_s), 0);
}

void TeamModelsTest::removeAndCancel()
{
    TeamFixture f;
    f.auth.invite(f.studioId, u"zed@example.com"_s, u"member"_s);
    f.signIn(TeamFixture::boEmail);
    auto members = f.members();
    awaitBlocking(members->loadRoster());
    const QString cyRow = u"member-"_s + f.cyId;
    members->requestAction(cyRow);
    QVERIFY(members->removalMessage().startsWith(u"Remove cy@example.com from this workspace?"_s));
    QSignalSpy finished(members.get(), &TeamMembersModel::actionFinished);
    members->confirmRemoval();
    QCOMPARE(members->rosterActionInFlightId(), cyRow);
    QVERIFY(members->removalMessage().isEmpty());
    QVERIFY(finished.wait(5000));
    QVERIFY(!members->rosterActionInFlightId());
    QVERIFY(!column(members->rows(), u"email"_s).contains(TeamFixture::cyEmail));

    // "Keep Invite" sends nothing; "Cancel Invite" withdraws it, and a repeat succeeds.
    const RosterEntry invite = members->roster().last();
    members->requestAction(invite.id);
    QCOMPARE(members->cancellationMessage(), u"Cancel the pending invite for zed@example.com?"_s);
    members->dismissConfirmation();
    QCOMPARE(f.auth.count(u"SELECT count(*) FROM workspace_invites WHERE status = 'pending'"_s), 1);
    awaitBlocking(members->cancelInvite(invite));
    awaitBlocking(members->cancelInvite(invite));
    QVERIFY(members->errorMessage().isEmpty());
    QCOMPARE(members->roster().size(), 2);

    // Refused by the server: an admin never removes the owner; the roster stays.
    RosterEntry owner = members->roster().first();
    awaitBlocking(members->removeMember(owner));
    QCOMPARE(members->errorMessage(), u"The workspace owner cannot be removed."_s);
    QCOMPARE(members->roster().size(), 2);
    QVERIFY(!members->rosterActionInFlightId());
}

void TeamModelsTest::actionsThatDoNothing()
{
    TeamFixture f;
    f.signIn(TeamFixture::annEmail);
    TeamMembersModel orphan(TeamContext {&f.service, nullptr, [&f] { return f.scope; }});
    RosterEntry entry;
    entry.id = u"member-x"_s;
    entry.userId = QUuid::fromString(f.cyId);
    entry.inviteId = QUuid::createUuid();
    awaitBlocking(orphan.removeMember(entry));
    awaitBlocking(orphan.cancelInvite(entry));
    awaitBlocking(orphan.loadRoster());
    QVERIFY(orphan.isLoading());
    QVERIFY(!orphan.rosterActionInFlightId());
    QVERIFY(orphan.errorMessage().isEmpty());
    QCOMPARE(f.auth.count(u"SELECT count(*) FROM workspace_members WHERE user_id = ?"_s, {f.cyId}), 1);
}

void TeamModelsTest::integrationRows_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<FlagMap>("flags");
    QTest::addColumn<bool>("manages");
    // Provider states: "" not loaded, "connected", "unconfigured", "ready".
    QTest::addColumn<QStringList>("providerStates");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QString>("accountLabel");
    QTest::addColumn<QString>("zapierAvailability");
    QTest::addColumn<QStringList>("disabled");
    const QList<WorkspaceWebhook> hooks;
    QTest::addRow("nothing loaded, owner")
        << QString() << FlagMap() << true << QStringList {QString(), QString()}
        << QStringList {u"Not connected"_s, u"Checking"_s, u"Checking"_s, u"Connected"_s, u"Connected"_s}
        << u"No connected account"_s << u"1 active"_s << QStringList {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s};
    QTest::addRow("ten characters shown whole, linear off")
        << u"acct_12345"_s << FlagMap {{u"linear_integration"_s, false}} << true
        << QStringList {u"connected"_s, u"ready"_s}
        << QStringList {u"Connected"_s, u"Unavailable"_s, u"Ready"_s, u"Connected"_s, u"Connected"_s}
        << u"acct_12345"_s << u"1 active"_s << QStringList {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s};
    QTest::addRow("asana off disables only its row")
        << u"acct_12345"_s << FlagMap {{u"asana_integration"_s, false}} << true
        << QStringList {u"connected"_s, u"unconfigured"_s}
        << QStringList {u"Connected"_s, u"Connected"_s, u"Needs setup"_s, u"Connected"_s, u"Connected"_s}
        << u"acct_12345"_s << u"1 active"_s << QStringList {u"0"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s};
    QTest::addRow("eleven characters end in six, member")
        << u"acct_123456"_s << FlagMap() << false << QStringList {u"unconfigured"_s, QString()}
        << QStringList {u"Connected"_s, u"Needs setup"_s, u"Checking"_s, u"Connected"_s, u"Connected"_s}
        << u"\u2026123456"_s << u"1 active"_s << QStringList {u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s};
    QTest::addRow("only spaces") << u"   "_s << FlagMap() << true << QStringList {QString(), QString()}
                                 << QStringList {u"Connected"_s, u"Checking"_s, u"Checking"_s, u"Connected"_s,
                                        u"Connected"_s}
                                 << u"No connected account"_s << u"1 active"_s
                                 << QStringList {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s};
}

void TeamModelsTest::integrationRows()
{
    QFETCH(QString, account);
    QFETCH(FlagMap, flags);
    QFETCH(bool, manages);
    QFETCH(QStringList, providerStates);
    QFETCH(QStringList, statuses);
    QFETCH(QString, accountLabel);
    QFETCH(QString, zapierAvailability);
    QFETCH(QStringList, disabled);
    WorkspaceIntegrationInputs in;
    if (!account.isNull())
        in.stripeConnectedAccountId = account;
    in.flags = flags;
    in.managesWorkspace = manages;
    const auto state = [](const QString &kind) -> std::optional<WorkManagementProviderState> {
        if (kind.isEmpty())
            return std::nullopt;
        WorkManagementProviderState s;
        s.connected = kind == u"connected"_s;
        s.enabled = true;
        s.connectConfigured = kind != u"unconfigured"_s;
        s.callbackImplemented = true;
        return s;
    };
    in.linearState = state(providerStates.at(0));
    in.asanaState = state(providerStates.at(1));
    const auto hook = [](const QString &url, bool active) {
        WorkspaceWebhook h;
        h.id = QUuid::createUuid();
        h.url = url;
        h.isActive = active;
        return h;
    };
    // Two Zapier hooks (one in capitals, one paused) and one raw hook.
    in.webhooks = {hook(u"https://HOOKS.ZAPIER.COM/hooks/catch/1/"_s, true),
        hook(u"https://hooks.zapier.com/hooks/catch/2/"_s, false), hook(u"https://n8n.test/velto"_s, true)};
    const QList<WorkspaceIntegrationRow> rows = WorkspaceIntegrations::rows(in);
    QStringList gotStatuses;
    QStringList gotDisabled;
    for (const WorkspaceIntegrationRow &row : rows) {
        gotStatuses.append(row.statusText);
        gotDisabled.append(row.toVariant().value(u"isDisabled"_s).toBool() ? u"1"_s : u"0"_s);
    }
    QCOMPARE(gotStatuses, statuses);
    QCOMPARE(gotDisabled, disabled);
    QCOMPARE(rows.at(0).columns.account, accountLabel);
    QCOMPARE(rows.at(0).columns.portal, account.isNull() ? u"Connect setup"_s : u"Manage setup"_s);
    QCOMPARE(rows.at(3).columns.flag, zapierAvailability);
    QCOMPARE(rows.at(4).columns.flag, u"1 active"_s);
    QCOMPARE(rows.at(1).columns.project, u"0 mapped"_s);
    QCOMPARE(rows.at(1).columns.picker, u"Enabled"_s);
    QCOMPARE(rows.at(1).columns.flag,
        flags.value(u"linear_integration"_s, true) ? u"Available"_s : u"Unavailable"_s);
    QCOMPARE(rows.at(1).columns.labelledValues().last().first, u"Availability"_s);
}

void TeamModelsTest::webhookSaveChecksTheAddress()
{
    TeamFixture f;
    f.signIn(TeamFixture::annEmail);
    f.addHook(u"https://old.example.com/h"_s, {u"invoice.paid"_s});
    auto model = f.integrations();
    awaitBlocking(model->loadIntegrations());
    QCOMPARE(model->webhooks().size(), 1);
    // Linear's and Asana's Manage open their manage sheet, one at a time; Done closes it.
    model->runRowAction(u"linear"_s);
    QVERIFY(model->showLinearManage() && !model->showAsanaManage());
    model->runRowAction(u"asana"_s);
    QVERIFY(!model->showLinearManage() && model->showAsanaManage());
    model->closeManageSheet();
    QVERIFY(!model->showLinearManage() && !model->showAsanaManage());
    model->runRowAction(u"raw"_s);
    QVERIFY(model->showRawWebhookSetup());
    for (const QString &bad : {u"http://n8n.example.com/h"_s, u"https:foo"_s, u"httpsx://x.com"_s}) {
        awaitBlocking(model->saveWebhook(bad, u"raw"_s));
        QCOMPARE(model->integrationError(), u"Enter a valid HTTPS webhook URL."_s);
    }
    model->toggleEvent(u"time_entry.started"_s);
    model->toggleEvent(u"time_entry.stopped"_s);
    model->toggleEvent(u"time_entry.started"_s); // the last event stays chosen
    QCOMPARE(model->selectedEventsSummary(), u"Timer started"_s);
    model->setRawWebhookURL(u"  HTTPS://n8n.example.com/velto \n"_s);
    QSignalSpy finished(model.get(), &TeamIntegrationsModel::actionFinished);
    model->saveSetup();
    QVERIFY(finished.wait(5000));
    QVERIFY(model->integrationError().isEmpty());
    QCOMPARE(model->integrationStatusMessage(), u"Integration saved."_s);
    QVERIFY(!model->showRawWebhookSetup());
    QVERIFY(model->rawWebhookURL().isEmpty());
    QCOMPARE(model->webhooks().first().url, u"HTTPS://n8n.example.com/velto"_s);
    QCOMPARE(model->webhooks().first().events, QStringList {u"time_entry.started"_s});
    QCOMPARE(model->webhooks().size(), 2);
}

void TeamModelsTest::webhookPauseEnableDelete()
{
    TeamFixture f;
    f.signIn(TeamFixture::boEmail);
    const QString id = f.addHook(
        u"https://hooks.zapier.com/hooks/catch/9/"_s, {u"time_entry.stopped"_s, u"invoice.paid"_s});
    auto model = f.integrations();
    awaitBlocking(model->loadIntegrations());
    model->openWebhookDetails(id);
    QCOMPARE(model->selectedWebhookRow().value(u"title"_s).toString(), u"Zapier Zap"_s);
    QCOMPARE(model->selectedWebhookRow().value(u"summary"_s).toString(), u"Timer stopped, Invoice paid"_s);
    QSignalSpy finished(model.get(), &TeamIntegrationsModel::actionFinished);
    QVERIFY(finished.wait(5000)); // the logs of the opened hook
    model->toggleSelectedWebhookActive();
    QVERIFY(finished.wait(5000));
    QVERIFY(!model->hasSelectedWebhook());
    QCOMPARE(model->webhooks().first().isActive, false);
    QCOMPARE(f.auth.count(u"SELECT count(*) FROM webhook_subscriptions WHERE is_active = 0"_s), 1);
    awaitBlocking(model->setWebhookActive(model->webhooks().first(), true));
    QCOMPARE(model->webhooks().first().isActive, true);
    awaitBlocking(model->deleteWebhook(model->webhooks().first()));
    QVERIFY(model->webhooks().isEmpty());
    QVERIFY(model->integrationError().isEmpty());
    QCOMPARE(f.auth.count(u"SELECT count(*) FROM webhook_subscriptions"_s), 0);
}

void TeamModelsTest::webhookChangesRefusedToAMember()
{
    TeamFixture f;
    f.signIn(TeamFixture::cyEmail);
    f.addHook(u"https://n8n.example.com/h"_s, {u"invoice.paid"_s});
    auto model = f.integrations();
    awaitBlocking(model->loadIntegrations());
    QCOMPARE(model->webhooks().size(), 1);
    const WorkspaceWebhook hook = model->webhooks().first();
    // A delete the server lets through for no row keeps the hook and says so.
    awaitBlocking(model->deleteWebhook(hook));
    QCOMPARE(model->integrationError(), u"The webhook was not deleted."_s);
    QCOMPARE(model->webhooks().size(), 1);
    awaitBlocking(model->setWebhookActive(hook, false));
    QVERIFY(!model->integrationError().isEmpty());
    QCOMPARE(model->webhooks().first().isActive, true);
    QVERIFY(!model->isLoadingIntegrations());
    awaitBlocking(model->saveWebhook(u"https://n8n.example.com/two"_s, u"raw"_s));
    QVERIFY(!model->integrationError().isEmpty());
    QCOMPARE(f.auth.count(u"SELECT count(*) FROM webhook_subscriptions"_s), 1);
    model->runRowAction(u"linear"_s);
    QVERIFY(!model->showLinearManage());
    // The member still reads the rows and logs, and reads no payments account.
    QCOMPARE(WorkspaceIntegrations::paymentsAccountLabel(model->stripeConnectedAccountId()),
        u"No connected account"_s);
}

void TeamModelsTest::deliveryLogsShowTheNewestFifty()
{
    TeamFixture f;
    f.signIn(TeamFixture::annEmail);
    const QString id = f.addHook(u"https://n8n.example.com/h"_s, {u"time_entry.stopped"_s});
    const QDateTime base = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (int i = 0; i < 60; ++i)
        f.addAttempt(id, i % 2 ? u"sent"_s : u"failed"_s, i % 2 ? QVariant(200) : QVariant(500), QVariant(),
            base.addSecs(i).toString(Qt::ISODateWithMs));
    auto model = f.integrations();
    awaitBlocking(model->loadIntegrations());
    awaitBlocking(model->loadWebhookDeliveryLogs(model->webhooks().first()));
    QCOMPARE(model->deliveryLogs().size(), 50);
    QCOMPARE(model->deliveryLogs().first().attemptedAt, base.addSecs(59));
    QCOMPARE(model->deliveryLogs().last().attemptedAt, base.addSecs(10));
    QCOMPARE(
        TeamIntegrationsModel::deliveryLogDetail(model->deliveryLogs().first()), u"HTTP 200 \u00B7 Sent"_s);
    QCOMPARE(
        TeamIntegrationsModel::deliveryLogDetail(model->deliveryLogs().at(1)), u"HTTP 500 \u00B7 Failed"_s);
}

void TeamModelsTest::failedRefreshEmptiesTheLogs()
{
    TeamFixture f;
    f.signIn(TeamFixture::annEmail);
    const QString id = f.addHook(u"https://n8n.example.com/h"_s, {u"time_entry.stopped"_s});
    f.addAttempt(id, u"sent"_s, 200, {}, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    auto model = f.integrations();
    awaitBlocking(model->loadIntegrations());
    awaitBlocking(model->loadWebhookDeliveryLogs(model->webhooks().first()));
    QCOMPARE(model->deliveryLogs().size(), 1);
    f.auth.backend().rpcs().add(
        u"refresh_webhook_delivery_logs"_s, [](localbackend::RpcCall &) -> QJsonValue {
            throw localbackend::ApiError::postgrest(500, u"XX000"_s, u"pg_net is not answering"_s);
        });
    awaitBlocking(model->loadWebhookDeliveryLogs(model->webhooks().first()));
    QVERIFY(model->deliveryLogs().isEmpty());
    QCOMPARE(model->integrationError(), u"pg_net is not answering"_s);
    QVERIFY(!model->isLoadingWebhookLogs());
}

void TeamModelsTest::paymentsOnboardingReloadsOnceOnReturn()
{
    TeamFixture f;
    f.signIn(TeamFixture::annEmail);
    auto model = f.integrations();
    awaitBlocking(model->loadIntegrations());
    QCOMPARE(model->rows().first().toMap().value(u"statusText"_s).toString(), u"Not connected"_s);
    awaitBlocking(model->startPaymentsOnboarding());
    awaitBlocking(model->startPaymentsOnboarding()); // a second start replaces the watch
    QCOMPARE(f.browser.opened.size(), 2);
    QVERIFY(model->isWatchingPaymentsReturn());
    QVERIFY(!model->isStartingStripeConnect());
    // The person finishes on the page, then comes back.
    QNetworkAccessManager network;
    QNetworkReply *page = network.get(QNetworkRequest(f.browser.opened.last()));
    QSignalSpy pageDone(page, &QNetworkReply::finished);
    QVERIFY(pageDone.wait(5000));
    QSignalSpy reloaded(model.get(), &TeamIntegrationsModel::actionFinished);
    f.activation.notifyActive();
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.size(), 1);
    QVERIFY(!model->isWatchingPaymentsReturn());
    QCOMPARE(model->rows().first().toMap().value(u"statusText"_s).toString(), u"Connected"_s);
    f.activation.notifyActive();
    QVERIFY(!reloaded.wait(300));
}

QTEST_MAIN(TeamModelsTest)
#include "tst_teammodels.moc"
