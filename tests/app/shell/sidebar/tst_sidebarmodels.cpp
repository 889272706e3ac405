// The sidebar's models against a real session on the local backend: the header and selector by
// role, switching and jumping to workspace screens, the account deletion, picture changes, the
// pending-upload panel and the what's-new row.
#include "EventLoopWaits.h"
#include "SidebarFixture.h"
#include "app/shell/sidebar/AccountMenuModel.h"
#include "app/shell/sidebar/SidebarImageChanges.h"
#include "app/shell/sidebar/SidebarImageRules.h"
#include "app/shell/sidebar/SidebarSectionsModel.h"
#include "app/shell/sidebar/SyncAttentionModel.h"
#include "app/shell/sidebar/WhatsNewRowModel.h"
#include "app/shell/sidebar/WorkspaceSelectorModel.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/AwaitBlocking.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList rowItems(const SidebarSectionsModel &model)
{
    QStringList items;
    for (const QVariant &row : model.visibleItemList())
        items << row.toMap().value(u"item"_s).toString();
    return items;
}

/// A PNG file of `bytes` bytes in `dir`: a real signature, padded.
QUrl pngFile(const QTemporaryDir &dir, const QString &name, qint64 bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    QByteArray data("\x89PNG\r\n\x1a\n", 8);
    data.append(QByteArray(bytes - data.size(), '\0'));
    file.write(data);
    return QUrl::fromLocalFile(file.fileName());
}

} // namespace

class SidebarModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headerAndSelectorFollowTheRole_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("roleTitle");
        QTest::addColumn<bool>("management");
        QTest::addColumn<int>("sectionCount");
        QTest::addRow("owner") << u"ann@example.com"_s << u"Owner workspace"_s << u"Owner"_s << true << 8;
        QTest::addRow("member") << u"bo@example.com"_s << u"Member workspace"_s << u"Member"_s << false << 5;
    }

    void headerAndSelectorFollowTheRole()
    {
        QFETCH(QString, email);
        QFETCH(QString, subtitle);
        QFETCH(QString, roleTitle);
        QFETCH(bool, management);
        QFETCH(int, sectionCount);
        SidebarFixture f;
        auto selector = f.model<WorkspaceSelectorModel>();
        auto sections = f.model<SidebarSectionsModel>();

        // Nobody signed in: no workspace, every section, and the set-up entry.
        QCOMPARE(selector->displayName(), u"Workspace"_s);
        QCOMPARE(selector->initial(), u"W"_s);
        QCOMPARE(selector->roleSubtitle(), u"Current workspace"_s);
        QVERIFY(selector->showsSetUpWorkspace());
        QCOMPARE(sections->visibleItemList().size(), 8);

        QSignalSpy sectionsChanged(sections.get(), &SidebarSectionsModel::visibleItemsChanged);
        f.signIn(email);
        QCOMPARE(selector->displayName(), u"Northwind Studio"_s);
        QCOMPARE(selector->initial(), u"N"_s);
        QCOMPARE(selector->roleSubtitle(), subtitle);
        QCOMPARE(selector->roleTitle(), roleTitle);
        QVERIFY(!selector->showsSetUpWorkspace());
        QCOMPARE(selector->showsManagementEntries(), management);
        QCOMPARE(selector->showsExternalWork(), management);
        QVERIFY(!selector->showsRemoveLogo());
        QVERIFY(selector->workspaceRows().isEmpty());
        QVERIFY(!sectionsChanged.isEmpty());
        QCOMPARE(rowItems(*sections).size(), sectionCount);
        QCOMPARE(rowItems(*sections).first(), u"Tracking"_s);
    }

    void externalWorkEntryFollowsTheReleaseFlag_data()
    {
        QTest::addColumn<QVariant>("enabled");
        QTest::addColumn<bool>("shown");
        QTest::addRow("no rule") << QVariant() << true;
        QTest::addRow("on") << QVariant(true) << true;
        QTest::addRow("off") << QVariant(false) << false;
    }

    void externalWorkEntryFollowsTheReleaseFlag()
    {
        QFETCH(QVariant, enabled);
        QFETCH(bool, shown);
        SidebarFixture f;
        if (enabled.isValid()) {
            f.auth.backend().database().query(
                u"INSERT INTO release_flag_rules (feature_key, workspace_id, user_id, enabled, reason) "
                u"VALUES ('external_task_picker', NULL, NULL, ?, NULL)"_s,
                {enabled.toBool()});
        }
        f.signIn(u"ann@example.com"_s);
        awaitBlocking(
            f.flags.refresh(*f.auth.controller().workspaceId(), *f.auth.controller().authState().userId()));
        auto selector = f.model<WorkspaceSelectorModel>();
        QCOMPARE(selector->showsExternalWork(), shown);
        QVERIFY(selector->showsManagementEntries());
    }

    void switchingClosesTheSelectorAndSelectsTrackingOnceApplied()
    {
        SidebarFixture f;
        const QString second
            = f.auth.createWorkspace(f.annId, u"Harbour Lab"_s, u"2026-03-01T00:00:00.000Z"_s);
        f.signIn(u"ann@example.com"_s);
        auto selector = f.model<WorkspaceSelectorModel>();
        const QVariantList rows = selector->workspaceRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).toMap().value(u"name"_s).toString(), u"Northwind Studio"_s);
        QVERIFY(rows.at(0).toMap().value(u"isCurrent"_s).toBool());
        QVERIFY(!rows.at(1).toMap().value(u"isCurrent"_s).toBool());

        selector->toggleWorkspaceSelector();
        QSignalSpy selection(selector.get(), &WorkspaceSelectorModel::selectionRequested);
        selector->switchToWorkspace(rows.at(1).toMap().value(u"id"_s).toString());
        QVERIFY(!selector->isWorkspaceSelectorPresented());
        QTRY_COMPARE(selection.size(), 1);
        QCOMPARE(selection.first().first().toString(), u"Tracking"_s);
        QCOMPARE(selector->displayName(), u"Harbour Lab"_s);
        QCOMPARE(f.auth.controller().workspaceIdText().toLower(), second.toLower());
    }

    void workspaceScreensAreOpenedWithTheirTab_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("members") << u"members"_s << QStringList {u"tab members"_s, u"select Workspace"_s};
        QTest::addRow("integrations")
            << u"integrations"_s << QStringList {u"tab integrations"_s, u"select Workspace"_s};
        QTest::addRow("external work")
            << u"externalWork"_s << QStringList {u"tab externalWork"_s, u"select Workspace"_s};
        QTest::addRow("clients") << QString() << QStringList {u"select Clients"_s};
    }

    void workspaceScreensAreOpenedWithTheirTab()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, expected);
        WorkspaceSelectorModel selector;
        QStringList requests;
        connect(&selector, &WorkspaceSelectorModel::workspaceSectionRequested, this,
            [&requests](const QString &tab) { requests << u"tab "_s + tab; });
        connect(&selector, &WorkspaceSelectorModel::selectionRequested, this,
            [&requests](const QString &item) { requests << u"select "_s + item; });
        selector.toggleWorkspaceSelector();
        if (section.isEmpty())
            selector.openClients();
        else
            selector.openWorkspaceSection(section);
        QCOMPARE(requests, expected);
        QVERIFY(!selector.isWorkspaceSelectorPresented());
    }

    void accountRowNamesTheUser()
    {
        SidebarFixture f;
        auto account = f.model<AccountMenuModel>();
        QCOMPARE(account->displayName(), u"Account"_s);
        QCOMPARE(account->avatarInitial(), u"A"_s);
        QCOMPARE(account->emailLine(), u"Signed in"_s);
        QVERIFY(!account->canDeleteAccount());

        f.signIn(u"ann@example.com"_s);
        QCOMPARE(account->displayName(), u"ann Lee"_s);
        QCOMPARE(account->avatarInitial(), u"A"_s);
        QCOMPARE(account->emailLine(), u"ann@example.com"_s);
        QVERIFY(account->canDeleteAccount());
        QVERIFY(!account->hasAvatar());
    }

    void cancellingTheConfirmationSendsNothing()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        auto account = f.model<AccountMenuModel>();
        account->toggleAccountMenu();
        account->beginAccountDeletion();
        QVERIFY(!account->isAccountMenuPresented());
        QVERIFY(account->showDeleteAccountConfirmation());
        account->cancelAccountDeletion();
        QVERIFY(!account->showDeleteAccountConfirmation());
        QVERIFY(EventLoopWaits::settleNetwork(*f.auth.client().network()));
        QVERIFY(!account->isDeletingAccount());
        QCOMPARE(f.auth.count(u"SELECT count(*) FROM auth_users WHERE email = 'ann@example.com'"_s), 1);
        QVERIFY(f.auth.controller().isSignedIn());
    }

    void deletionSignsOutOnSuccess()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        auto account = f.model<AccountMenuModel>();
        account->beginAccountDeletion();
        account->confirmAccountDeletion();
        QVERIFY(!account->showDeleteAccountConfirmation());
        QVERIFY(account->isDeletingAccount());
        QVERIFY(!account->canDeleteAccount());
        QTRY_VERIFY(!account->isDeletingAccount());
        QVERIFY(!account->hasAccountDeletionError());
        QVERIFY(!f.auth.controller().isSignedIn());
        QCOMPARE(account->emailLine(), u"Signed in"_s);
        QCOMPARE(f.auth.count(u"SELECT count(*) FROM auth_users WHERE email = 'ann@example.com'"_s), 0);
        QCOMPARE(f.auth.count(u"SELECT count(*) FROM auth_users WHERE email = 'bo@example.com'"_s), 1);
    }

    void failedDeletionShowsItsMessageUntilDismissed()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        f.auth.backend().functions().add(
            u"delete-account"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.send(localbackend::HttpResponse::json(503, "{\"error\":\"Deletion is paused\"}"));
            });
        auto account = f.model<AccountMenuModel>();
        account->beginAccountDeletion();
        account->confirmAccountDeletion();
        QTRY_VERIFY(!account->isDeletingAccount());
        QVERIFY(account->hasAccountDeletionError());
        QCOMPARE(account->accountDeletionErrorText(), u"Deletion is paused"_s);
        QVERIFY(f.auth.controller().isSignedIn());

        account->clearAccountDeletionError();
        QVERIFY(!account->hasAccountDeletionError());
        // A new attempt starts without the old message.
        account->beginAccountDeletion();
        account->confirmAccountDeletion();
        QVERIFY(!account->hasAccountDeletionError());
        QTRY_VERIFY(account->hasAccountDeletionError());
    }

    void failedPictureChangesShowTheirMessage_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logLine");
        QTest::addRow("avatar too large")
            << u"ann@example.com"_s << false << qint64(3 * 1024 * 1024)
            << u"The image is too large (3.0 MB). Choose an image of 2 MB or less."_s
            << u"[SidebarView] Failed to persist user avatar: "_s;
        QTest::addRow("avatar not a picture")
            << u"ann@example.com"_s << false << qint64(-1)
            << u"This image format isn’t supported. Choose a PNG, JPEG, WebP or GIF image."_s
            << u"[SidebarView] Failed to persist user avatar: "_s;
        QTest::addRow("logo too large")
            << u"ann@example.com"_s << true << qint64(5 * 1024 * 1024)
            << u"The image is too large (5.0 MB). Choose an image of 2 MB or less."_s
            << u"[SidebarView] Failed to persist workspace logo: "_s;
    }

    void failedPictureChangesShowTheirMessage()
    {
        QFETCH(QString, email);
        QFETCH(bool, logo);
        QFETCH(qint64, bytes);
        QFETCH(QString, message);
        QFETCH(QString, logLine);
        SidebarFixture f;
        f.signIn(email);
        QTemporaryDir dir;
        QUrl file;
        if (bytes < 0) {
            QFile text(dir.filePath(u"notes.png"_s));
            text.open(QIODevice::WriteOnly);
            text.write("just some text");
            file = QUrl::fromLocalFile(text.fileName());
        } else {
            file = pngFile(dir, u"picture.png"_s, bytes);
        }
        auto changes = f.model<SidebarImageChanges>();
        QSignalSpy finished(changes.get(), &SidebarImageChanges::finished);
        QTest::ignoreMessage(
            QtInfoMsg, QRegularExpression(u"^"_s + QRegularExpression::escape(logLine + message)));
        if (logo)
            changes->persistWorkspaceLogo(file);
        else
            changes->persistUserAvatar(file);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(changes->errorMessage(), message);
        changes->dismissError();
        QVERIFY(changes->errorMessage().isEmpty());
    }

    void backendRefusesAMembersLogo()
    {
        SidebarFixture f;
        f.signIn(u"bo@example.com"_s);
        QTemporaryDir dir;
        auto changes = f.model<SidebarImageChanges>();
        QSignalSpy finished(changes.get(), &SidebarImageChanges::finished);
        QTest::ignoreMessage(
            QtInfoMsg, QRegularExpression(u"^\\[SidebarView\\] Failed to persist workspace logo: "_s));
        changes->persistWorkspaceLogo(pngFile(dir, u"logo.png"_s, 2048));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!changes->errorMessage().isEmpty());
        QCOMPARE(f.auth.count(u"SELECT count(*) FROM workspaces WHERE logo_url IS NOT NULL"_s), 0);
        QVERIFY(!f.auth.controller().workspaceLogoURL());
    }

    void ownersLogoIsShownFromTheBackend()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        QTemporaryDir dir;
        auto changes = f.model<SidebarImageChanges>();
        auto selector = f.model<WorkspaceSelectorModel>();
        QSignalSpy finished(changes.get(), &SidebarImageChanges::finished);
        changes->persistWorkspaceLogo(pngFile(dir, u"logo.png"_s, 2048));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(changes->errorMessage().isEmpty());
        QVERIFY(selector->showsRemoveLogo());
        QVERIFY(selector->logoSource().toString().startsWith(f.auth.backend().url().toString()));

        changes->removeWorkspaceLogo();
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(!selector->showsRemoveLogo());
        QVERIFY(selector->logoSource().isEmpty());
    }

    void imagesComeOnlyFromTheBackendsPublicStorage_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("shown");
        const QString base = u"http://127.0.0.1:54321"_s;
        QTest::addRow("public object")
            << base + u"/storage/v1/object/public/avatars/users/a/avatar-1.png"_s << true;
        QTest::addRow("other host") << u"https://images.example.com/logo.png"_s << false;
        QTest::addRow("other port") << u"http://127.0.0.1:8080/storage/v1/object/public/avatars/a.png"_s
                                    << false;
        QTest::addRow("other scheme")
            << u"https://127.0.0.1:54321/storage/v1/object/public/avatars/a.png"_s << false;
        QTest::addRow("signed object") << base + u"/storage/v1/object/sign/avatars/a.png"_s << false;
        QTest::addRow("rest endpoint") << base + u"/rest/v1/workspaces"_s << false;
        QTest::addRow("climbs out") << base + u"/storage/v1/object/public/../../../auth/v1/user"_s << false;
        QTest::addRow("user info") << u"http://evil@127.0.0.1:54321/storage/v1/object/public/a.png"_s
                                   << false;
        QTest::addRow("folder only") << base + u"/storage/v1/object/public/"_s << false;
        QTest::addRow("file scheme") << u"file:///etc/passwd"_s << false;
        QTest::addRow("empty") << QString() << false;
    }

    void imagesComeOnlyFromTheBackendsPublicStorage()
    {
        QFETCH(QString, image);
        QFETCH(bool, shown);
        const QUrl result
            = SidebarImageRules::displayableImageUrl(QUrl(u"http://127.0.0.1:54321"_s), QUrl(image));
        QCOMPARE(!result.isEmpty(), shown);
    }

    void avatarInitial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::addRow("spaces and lower case") << u"  ann Lee\n"_s << u"A"_s;
        QTest::addRow("fallback name") << u"Account"_s << u"A"_s;
        QTest::addRow("blank") << u" \t "_s << u"A"_s;
        QTest::addRow("accented") << u"élodie"_s << u"É"_s;
        QTest::addRow("combining mark stays whole") << u"e\u0301mile"_s << u"E\u0301"_s;
        QTest::addRow("emoji") << u"\U0001F680 Rocket"_s << u"\U0001F680"_s;
    }

    void avatarInitial()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(SidebarImageRules::avatarInitial(name), initial);
    }

    void countAndAttemptTexts()
    {
        QCOMPARE(SyncAttentionModel::countText(1), u"1 entry pending"_s);
        QCOMPARE(SyncAttentionModel::countText(2), u"2 entries pending"_s);
        QCOMPARE(SyncAttentionModel::countText(60), u"60 entries pending"_s);
        QCOMPARE(SyncAttentionModel::attemptsText(0), QString());
        QCOMPARE(SyncAttentionModel::attemptsText(1), u"1 attempt"_s);
        QCOMPARE(SyncAttentionModel::attemptsText(3), u"3 attempts"_s);
    }

    void debugLineSaysHowTheErrorStands_data()
    {
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<QString>("ending");
        QTest::addRow("absent") << std::optional<QString>() << u" | attempts=2 | error=none"_s;
        QTest::addRow("empty") << std::optional<QString>(QString()) << u" | attempts=2 | error="_s;
        QTest::addRow("text") << std::optional<QString>(u"HTTP 500"_s) << u" | attempts=2 | error=HTTP 500"_s;
    }

    void debugLineSaysHowTheErrorStands()
    {
        QFETCH(std::optional<QString>, error);
        QFETCH(QString, ending);
        const QUuid id = QUuid::fromString(u"0f8e2d3c-1b2a-4c5d-8e9f-a0b1c2d3e4f5"_s);
        const PendingTimeEntrySyncIssue issue {id, u"Time entry"_s, u"Mar 4, 8:00 – 8:30"_s, error, 2};
        QCOMPARE(SyncAttentionModel::syncIssueDebugLine(issue),
            u"- 0F8E2D3C-1B2A-4C5D-8E9F-A0B1C2D3E4F5 | Time entry | Mar 4, 8:00 – 8:30"_s + ending);
    }

    void debugInfoNamesTheScopeOrSaysUnknown()
    {
        SidebarFixture f;
        auto sync = f.model<SyncAttentionModel>();
        QCOMPARE(sync->syncDebugInfo(),
            u"Velto sync issue debug info\nWorkspace: unknown\nUser: unknown\nPending entries: 0\n\n"_s);

        f.signIn(u"ann@example.com"_s);
        TimeEntry *entry = f.addPending(u"Layout"_s, 1, u"offline"_s);
        const QString info = sync->syncDebugInfo();
        const QStringList lines = info.split(u'\n');
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(1), u"Workspace: "_s + f.studioId.toUpper());
        QCOMPARE(lines.at(2), u"User: "_s + f.annId.toUpper());
        QCOMPARE(lines.at(3), u"Pending entries: 1"_s);
        QVERIFY(lines.at(4).isEmpty());
        QVERIFY(lines.at(5).startsWith(u"- "_s + UuidText::upper(entry->id()) + u" | Time entry | "_s));
        QVERIFY(lines.at(5).endsWith(u" | attempts=1 | error=offline"_s));

        QSignalSpy copied(sync.get(), &SyncAttentionModel::didCopySyncDebugInfoChanged);
        sync->sendSyncIssue();
        QCOMPARE(QGuiApplication::clipboard()->text(), info);
        QVERIFY(sync->didCopySyncDebugInfo());
        QCOMPARE(f.openedWindows, QStringList {u"feedback"_s});
        // A second copy 1 s later does not postpone the reset of the first, 1.5 s on.
        f.timer.clock.advance(1000);
        sync->copySyncDebugInfo();
        f.timer.clock.advance(SyncAttentionModel::copiedFeedbackMilliseconds - 1000 - 1);
        EventLoopWaits::runDueEvents();
        QVERIFY(sync->didCopySyncDebugInfo());
        f.timer.clock.advance(1);
        QTRY_VERIFY(!sync->didCopySyncDebugInfo());
    }

    void panelListsPendingEntriesAsTheyComeAndGo()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        auto sync = f.model<SyncAttentionModel>();
        QCOMPARE(sync->pendingCount(), 0);
        f.addPending(u"Layout"_s);
        QCOMPARE(sync->pendingCount(), 1);
        QCOMPARE(sync->countText(), u"1 entry pending"_s);
        // Closed, the list builds no rows; they come when it opens.
        QVERIFY(sync->issueList().isEmpty());
        sync->toggleSyncIssues();
        const QVariantMap row = sync->issueList().first().toMap();
        QCOMPARE(row.value(u"title"_s).toString(), u"Time entry"_s);
        QCOMPARE(row.value(u"attemptsText"_s).toString(), QString());
        QCOMPARE(row.value(u"errorText"_s).toString(), QString());
        f.addPending(u"Copy"_s, 3, u"HTTP 502"_s);
        QCOMPARE(sync->countText(), u"2 entries pending"_s);
        QVariantList rows = sync->issueList();
        QCOMPARE(rows.size(), 2);
    }

    // Changes of other kinds that wait show in the sync status too, by kind, whether or not an entry
    // waits; the pill counts them all.
    void changesOfOtherKindsThatWaitShowByKind()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        qsizetype invoices = 2;
        f.scheduler.addKind(
            {u"invoice changes"_s, [&invoices] { return invoices; }, []() -> QCoro::Task<> { co_return; }});
        auto sync = f.model<SyncAttentionModel>();
        QTRY_VERIFY(sync->hasWaiting());
        QCOMPARE(sync->pendingCount(), 0);
        QCOMPARE(sync->summaryText(), u"2 changes waiting"_s);
        QCOMPARE(sync->waitingKinds(),
            (QVariantList {QVariantMap {{u"name"_s, u"Invoice changes"_s}, {u"count"_s, qint64(2)}}}));
        // The panel promises to keep what waits, not entries that do not.
        QCOMPARE(sync->keepText(),
            u"Velto will keep these invoice changes locally and retry sending them to Supabase."_s);
        invoices = 0;
        f.scheduler.recount();
        QTRY_VERIFY(!sync->hasWaiting());
        f.addPending(u"Layout"_s);
        QCOMPARE(sync->summaryText(), u"1 entry pending"_s);
        QCOMPARE(
            sync->keepText(), u"Velto will keep these entries locally and retry sending them to Supabase."_s);
        invoices = 1;
        f.scheduler.recount();
        QTRY_COMPARE(sync->keepText(),
            u"Velto will keep these entries and invoice changes locally and retry sending them to Supabase."_s);
    }

    // Rows and the copied lines go newest change first; entries changed at one moment go by id, so
    // the list reads the same on every launch.
    void issuesGoNewestFirstThenById_data()
    {
        // Each entry as "<minutes since its last change>/<last digit of its id>", in the order they are
        // stored; then the ids' last digits as listed.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("expected");
        QTest::addRow("two at one moment, stored against id order")
            << QStringList {u"5/2"_s, u"5/1"_s} << u"12"_s;
        QTest::addRow("three at one moment") << QStringList {u"5/3"_s, u"5/1"_s, u"5/2"_s} << u"123"_s;
        QTest::addRow("the newest before a tie") << QStringList {u"9/3"_s, u"9/2"_s, u"1/9"_s} << u"923"_s;
        QTest::addRow("different moments, id against time") << QStringList {u"9/1"_s, u"1/2"_s} << u"21"_s;
    }
    void issuesGoNewestFirstThenById()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, expected);
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        for (const QString &entry : entries) {
            const QStringList parts = entry.split(u'/');
            TimeEntry::Values values;
            values.id = QUuid::fromString(u"00000000-0000-4000-8000-00000000000"_s + parts.at(1));
            values.startedAt = f.timer.clock.now().addSecs(-7200);
            values.endedAt = f.timer.clock.now().addSecs(-3600);
            values.durationSeconds = 3600;
            values.updatedAt = f.timer.clock.now().addSecs(-60 * parts.at(0).toInt());
            values.userId = f.timer.engine->currentUserId();
            values.workspaceId = f.timer.engine->currentWorkspaceId();
            f.timer.context().insert(TimeEntry::make(values))->setNeedsSync(true);
        }
        f.timer.engine->save(u"test entries"_s);
        auto sync = f.model<SyncAttentionModel>();
        sync->toggleSyncIssues();
        QString rows;
        for (const QVariant &row : sync->issueList())
            rows += row.toMap().value(u"id"_s).toString().right(1);
        QCOMPARE(rows, expected);
        QString copied;
        for (const QString &line : sync->syncDebugInfo().split(u'\n')) {
            if (line.startsWith(u"- "_s))
                copied += line.mid(2, 36).right(1);
        }
        QCOMPARE(copied, expected);
    }

    // A timer waiting out its first upload's window is no problem yet: the panel tells of it only
    // once an upload of it failed.
    void aNewTimerIsNotPendingAttentionWhileItWaitsForItsFirstUpload()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        auto sync = f.model<SyncAttentionModel>();
        TaskItem *task = f.timer.addTask(u"Design"_s);
        task->setUserId(f.timer.engine->currentUserId());
        task->setWorkspaceId(f.timer.engine->currentWorkspaceId());
        f.timer.engine->start(*task);
        TimeEntry *entry = f.timer.engine->currentEntry();
        QVERIFY(entry->needsSync());
        QVERIFY(f.timer.engine->hasPendingStartSync(entry->id()));
        QCOMPARE(sync->pendingCount(), 0);
        entry->setLastSyncError(u"HTTP 502"_s);
        f.timer.engine->save(u"failed upload"_s);
        QCOMPARE(sync->pendingCount(), 1);
    }

    void retryThatUploadsEverythingClosesThePanel()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        f.addPending(u"Layout"_s);
        f.addPending(u"Copy"_s, 2, u"offline"_s);
        auto sync = f.model<SyncAttentionModel>();
        sync->toggleSyncIssues();
        QSignalSpy finished(sync.get(), &SyncAttentionModel::retryFinished);
        sync->retryPendingSync();
        QVERIFY(sync->isRetryingSync());
        sync->retryPendingSync(); // ignored while one runs
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.size(), 1);
        QVERIFY(!sync->isRetryingSync());
        QCOMPARE(sync->pendingCount(), 0);
        QVERIFY(!sync->isSyncIssuesPresented());
        QCOMPARE(f.auth.count(u"SELECT count(*) FROM time_entries"_s), 2);
    }

    void retryUploadsFiftyAtATimeAndStaysOpen()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        for (int i = 0; i < 60; ++i)
            f.addPending(u"Entry %1"_s.arg(i));
        auto sync = f.model<SyncAttentionModel>();
        QCOMPARE(sync->countText(), u"60 entries pending"_s);
        sync->toggleSyncIssues();
        QSignalSpy finished(sync.get(), &SyncAttentionModel::retryFinished);
        sync->retryPendingSync();
        QVERIFY(finished.wait(20000));
        QCOMPARE(f.auth.count(u"SELECT count(*) FROM time_entries"_s), 50);
        QCOMPARE(sync->pendingCount(), 10);
        QVERIFY(sync->isSyncIssuesPresented());
    }

    void whatsNewRowShowsUntilTheReleaseIsSeen_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("shown");
        QTest::addRow("fresh installation") << QVariant() << true;
        QTest::addRow("seen") << QVariant(u"1.4.9-57"_s) << false;
        QTest::addRow("older release") << QVariant(u"1.4.8-50"_s) << true;
        QTest::addRow("other case") << QVariant(u"1.4.9-57 "_s.toUpper()) << true;
        QTest::addRow("trailing blank") << QVariant(u"1.4.9-57 "_s) << true;
    }

    void whatsNewRowShowsUntilTheReleaseIsSeen()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, shown);
        SidebarFixture f;
        if (stored.isValid())
            f.auth.settings().setValue(WhatsNewRowModel::seenReleaseIdKey, stored.toString());
        auto row = f.model<WhatsNewRowModel>();
        QCOMPARE(row->isShown(), shown);
        QCOMPARE(row->versionLabel(), u"Velto 1.4.9 build 57"_s);
    }

    void whatsNewClickAsksForTheSheetAndTheRowLeavesOnceSeen()
    {
        SidebarFixture f;
        auto row = f.model<WhatsNewRowModel>();
        QVariantList objects;
        NotificationObservation observation
            = f.timer.notifications.observe(AppNotificationName::requestWhatsNew, this,
                [&objects](const AppNotification &notification) { objects << notification.object; });
        QSignalSpy shownChanged(row.get(), &WhatsNewRowModel::isShownChanged);
        row->requestWhatsNew();
        QCOMPARE(objects, QVariantList {u"sidebarPill"_s});
        QVERIFY(row->isShown());
        f.auth.settings().setValue(WhatsNewRowModel::seenReleaseIdKey, u"1.4.9-57"_s);
        QCOMPARE(shownChanged.size(), 1);
        QVERIFY(!row->isShown());
    }
};

QTEST_MAIN(SidebarModelsTest)
#include "tst_sidebarmodels.moc"
