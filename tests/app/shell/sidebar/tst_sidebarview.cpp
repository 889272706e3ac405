// The sidebar as a person sees and uses it, offscreen against the local backend: the rows of a
// member and an owner, the selector, the account menu and the sync panel, light and dark (the
// screenshots land in the build folder for a look by eye), clicks and keys.
#include "FrameWaits.h"
#include "SidebarFixture.h"
#include "app/shell/sidebar/SidebarEnvironment.h"
#include "platform/appearance/AppearancePalettes.h"
#include "platform/foundation/AppNotificationName.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_SidebarPlugin)

using namespace Qt::StringLiterals;

namespace {

// The sidebar in a window wide enough for its popovers, with the main window's side of the
// bindings: the selection and the workspace tab follow the sidebar's requests.
const QByteArray hostQml = R"(
import QtQuick
import Velto.Sidebar

Rectangle {
    id: host
    required property SidebarEnvironment environment
    property string selection: "Tracking"
    property string workspaceSection: "members"
    width: 720
    height: 660
    color: palette.window

    SidebarView {
        objectName: "sidebar"
        width: 200
        height: parent.height
        environment: host.environment
        selection: host.selection
        workspaceSection: host.workspaceSection
        onSelectionRequested: item => host.selection = item
        onWorkspaceSectionRequested: section => host.workspaceSection = section
    }
}
)";

void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (item->objectName() == name || (name.endsWith(u'*') && item->objectName().startsWith(name.chopped(1))))
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, found);
}

} // namespace

class SidebarViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> m_view;

    void show(SidebarFixture &f)
    {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(u"qrc:/qt/qml"_s);
        auto *component = new QQmlComponent(m_view->engine(), m_view.get());
        component->setData(hostQml, QUrl(u"file:///sidebar/Host.qml"_s));
        QObject *root = component->createWithInitialProperties(
            {{u"environment"_s, QVariant::fromValue(f.environment.get())}});
        QVERIFY2(root, qPrintable(component->errorString()));
        m_view->setContent(QUrl(), component, root);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->requestActivate();
    }

    /// Signed in as `email` with the release notes seen, so no what's-new row shows.
    void showSignedIn(SidebarFixture &f, const QString &email)
    {
        f.signIn(email);
        f.auth.settings().setValue(u"lastSeenWhatsNewReleaseId"_s, SidebarFixture::releaseId);
        show(f);
    }

    /// Shown items by object name (a trailing * matches a prefix), in visual-tree order.
    QList<QQuickItem *> shown(const QString &name)
    {
        QList<QQuickItem *> found;
        collect(m_view->contentItem(), name, found);
        QList<QQuickItem *> visible;
        for (QQuickItem *item : found) {
            if (item->isVisible())
                visible.append(item);
        }
        return visible;
    }

    QList<QQuickItem *> all(const QString &name)
    {
        QList<QQuickItem *> found;
        collect(m_view->contentItem(), name, found);
        return found;
    }

    QQuickItem *one(const QString &name)
    {
        const QList<QQuickItem *> items = shown(name);
        return items.size() == 1 ? items.first() : nullptr;
    }

    QStringList rows()
    {
        QStringList items;
        for (QQuickItem *row : shown(u"sectionRow_*"_s))
            items << row->property("item").toString();
        return items;
    }

    QString selection() { return m_view->rootObject()->property("selection").toString(); }

    void click(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    void save(const QString &name)
    {
        QVERIFY(FrameWaits::waitForSettledFrame(*m_view));
        QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
        QVERIFY(m_view->grabWindow().save(QDir(QStringLiteral(VELTO_SCREENSHOT_DIR)).filePath(name)));
    }

    static void lightAndDark()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << u"light"_s;
        QTest::newRow("dark") << u"dark"_s;
    }

    /// The row's mode, applied as the appearance setting does.
    static QString applyMode()
    {
        QFETCH(QString, mode);
        QGuiApplication::setPalette(
            mode == u"dark"_s ? AppearancePalettes::dark() : AppearancePalettes::light());
        return mode;
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void cleanup()
    {
        m_view.reset();
        QGuiApplication::setPalette(QPalette());
    }

    void looksRightLightAndDark_data() { lightAndDark(); }

    void looksRightLightAndDark()
    {
        const QString mode = applyMode();

        SidebarFixture member;
        showSignedIn(member, u"bo@example.com"_s);
        QCOMPARE(rows(), (QStringList {u"Tracking"_s, u"Summary"_s, u"Reports"_s, u"Clients"_s, u"Rules"_s}));
        QCOMPARE(one(u"workspaceRoleSubtitle"_s)->property("text").toString(), u"Member workspace"_s);
        QVERIFY(shown(u"whatsNewRow"_s).isEmpty());
        QVERIFY(shown(u"syncAttentionPill"_s).isEmpty());
        // The default accent is dark enough for white; a light stored accent takes black.
        QCOMPARE(
            one(u"sectionRow_Tracking"_s)->property("textOnAccentColor").value<QColor>(), QColor(Qt::white));
        save(u"sidebar-member-%1.png"_s.arg(mode));
        m_view.reset();

        SidebarFixture owner;
        owner.auth.createWorkspace(owner.annId, u"Harbour Lab"_s, u"2026-03-01T00:00:00.000Z"_s);
        owner.auth.settings().setValue(u"appAccentColorHex"_s, u"#F2C94C"_s);
        owner.signIn(u"ann@example.com"_s);
        owner.addPending(u"Layout"_s);
        owner.addPending(u"Copy"_s, 1, u"The network connection was lost."_s);
        owner.addPending(u"Review"_s, 3,
            u"Server returned 502 while saving the entry; the upload will be tried again in a moment."_s);
        show(owner);
        QCOMPARE(rows().size(), 8);
        QCOMPARE(rows().last(), u"Workspace"_s);
        QVERIFY(one(u"whatsNewRow"_s));
        QCOMPARE(one(u"syncCountText"_s)->property("text").toString(), u"3 entries pending"_s);
        save(u"sidebar-owner-%1.png"_s.arg(mode));

        click(one(u"workspaceHeader"_s));
        QTRY_VERIFY(one(u"workspaceSelector"_s) || !shown(u"refreshWorkspacesEntry"_s).isEmpty());
        QTRY_COMPARE(shown(u"workspaceRow"_s).size(), 2);
        QVERIFY(one(u"externalWorkEntry"_s));
        QVERIFY(shown(u"removeWorkspaceLogoEntry"_s).isEmpty());
        save(u"sidebar-selector-%1.png"_s.arg(mode));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(shown(u"refreshWorkspacesEntry"_s).isEmpty());

        click(one(u"accountRow"_s));
        QTRY_VERIFY(one(u"signOutEntry"_s));
        QCOMPARE(one(u"accountMenuEmail"_s)->property("text").toString(), u"ann@example.com"_s);
        QVERIFY(shown(u"removeAvatarEntry"_s).isEmpty());
        save(u"sidebar-account-menu-%1.png"_s.arg(mode));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(shown(u"signOutEntry"_s).isEmpty());

        click(one(u"syncAttentionPill"_s));
        QTRY_COMPARE(shown(u"syncIssueRow"_s).size(), 3);
        QCOMPARE(shown(u"syncIssueAttempts"_s).size(), 2);
        QCOMPARE(shown(u"syncIssueError"_s).size(), 2);
        save(u"sidebar-sync-issues-%1.png"_s.arg(mode));
    }

    void outOfReachRowShowsWhatTheStoreHolds_data() { lightAndDark(); }

    void outOfReachRowShowsWhatTheStoreHolds()
    {
        const QString mode = applyMode();
        SidebarFixture f;
        showSignedIn(f, u"ann@example.com"_s);
        QVERIFY(shown(u"offlineStatus"_s).isEmpty());

        f.connection.noteAnswer(false);
        QTRY_VERIFY(one(u"offlineStatus"_s));
        save(u"sidebar-out-of-reach-%1.png"_s.arg(mode));

        // Changes waiting take the row's place: the pill says both, its count whole at the
        // sidebar's width.
        for (int i = 0; i < 10; ++i)
            f.addPending(u"Row %1"_s.arg(i));
        QTRY_VERIFY(one(u"syncAttentionPill"_s));
        QTRY_VERIFY(shown(u"offlineStatus"_s).isEmpty());
        QVERIFY(one(u"syncOfflineText"_s));
        QCOMPARE(one(u"syncCountText"_s)->property("text").toString(), u"10 entries pending"_s);
        QVERIFY(!one(u"syncCountText"_s)->property("truncated").toBool());
        save(u"sidebar-out-of-reach-waiting-%1.png"_s.arg(mode));

        f.connection.noteAnswer(true);
        QTRY_VERIFY(shown(u"syncOfflineText"_s).isEmpty());
        QVERIFY(shown(u"offlineStatus"_s).isEmpty());
    }

    void sectionsAreChosenByClickAndCtrlDigit()
    {
        SidebarFixture f;
        f.signIn(u"bo@example.com"_s);
        show(f);
        click(one(u"sectionRow_Clients"_s));
        QCOMPARE(selection(), u"Clients"_s);
        QTest::keyClick(m_view.get(), Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(selection(), u"Summary"_s);
        QTest::keyClick(m_view.get(), Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(selection(), u"Rules"_s);
        // A member has five rows: Ctrl+6 selects nothing here.
        QTest::keyClick(m_view.get(), Qt::Key_6, Qt::ControlModifier);
        QCOMPARE(selection(), u"Rules"_s);

        // Holding Ctrl numbers the rows; letting go hides the numbers (they fade, so wait out the
        // Ctrl+digit presses above first).
        QTRY_VERIFY(shown(u"shortcutBadge"_s).isEmpty());
        QTest::keyPress(m_view.get(), Qt::Key_Control);
        QTRY_COMPARE(shown(u"shortcutBadge"_s).size(), 5);
        QTest::keyRelease(m_view.get(), Qt::Key_Control);
        QTRY_VERIFY(shown(u"shortcutBadge"_s).isEmpty());
    }

    void selectorIsUsedWithTheKeyboard()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        show(f);
        QQuickItem *header = one(u"workspaceHeader"_s);
        header->forceActiveFocus();
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_VERIFY(one(u"refreshWorkspacesEntry"_s));
        QTRY_VERIFY(one(u"refreshWorkspacesEntry"_s)->hasActiveFocus());
        // Down to "Change Workspace Logo…", on to "Members", and Return opens the members tab.
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        QVERIFY(one(u"membersEntry"_s)->hasActiveFocus());
        m_view->rootObject()->setProperty("workspaceSection", u"integrations"_s);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_VERIFY(shown(u"refreshWorkspacesEntry"_s).isEmpty());
        QCOMPARE(m_view->rootObject()->property("workspaceSection").toString(), u"members"_s);
        QCOMPARE(selection(), u"Workspace"_s);

        // Closed by Escape, it opens again on the next click.
        click(header);
        QTRY_VERIFY(one(u"refreshWorkspacesEntry"_s));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(shown(u"refreshWorkspacesEntry"_s).isEmpty());
        click(header);
        QTRY_VERIFY(one(u"refreshWorkspacesEntry"_s));
    }

    void accountIsDeletedThroughTheConfirmation()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        show(f);
        click(one(u"accountRow"_s));
        QTRY_VERIFY(one(u"deleteAccountEntry"_s));
        click(one(u"deleteAccountEntry"_s));
        QTRY_VERIFY(one(u"confirmDeleteAccountButton"_s));
        QVERIFY(shown(u"signOutEntry"_s).isEmpty());
        click(one(u"confirmDeleteAccountButton"_s));
        QTRY_VERIFY(!f.auth.controller().isSignedIn());
        QTRY_VERIFY(shown(u"confirmDeleteAccountButton"_s).isEmpty());
        QVERIFY(shown(u"accountDeletionErrorText"_s).isEmpty());
        QCOMPARE(one(u"accountEmail"_s)->property("text").toString(), u"Signed in"_s);
        QCOMPARE(f.auth.count(u"SELECT count(*) FROM auth_users WHERE email = 'ann@example.com'"_s), 0);
    }

    void imageEntriesOpenThePicker_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("entry");
        QTest::newRow("workspace logo") << u"workspaceHeader"_s << u"changeWorkspaceLogoEntry"_s;
        QTest::newRow("avatar") << u"accountRow"_s << u"changeAvatarEntry"_s;
    }

    // The workspace's entry closes its selector before it asks for the picker: the request still
    // reaches it.
    void imageEntriesOpenThePicker()
    {
        QFETCH(QString, opener);
        QFETCH(QString, entry);
        SidebarFixture owner;
        owner.signIn(u"ann@example.com"_s);
        show(owner);
        click(one(opener));
        QTRY_VERIFY(one(entry));
        click(one(entry));
        QObject *picker = nullptr;
        QTRY_VERIFY((picker = m_view->rootObject()->findChild<QObject *>(u"sidebarImagePicker"_s))
            && picker->property("opened").toBool());
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!picker->property("visible").toBool());
    }

    void failedDeletionIsShownAndDismissed()
    {
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        f.auth.backend().functions().add(
            u"delete-account"_s, [](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.send(localbackend::HttpResponse::json(500, QByteArray()));
            });
        show(f);
        click(one(u"accountRow"_s));
        QTRY_VERIFY(one(u"deleteAccountEntry"_s));
        click(one(u"deleteAccountEntry"_s));
        QTRY_VERIFY(one(u"confirmDeleteAccountButton"_s));
        click(one(u"confirmDeleteAccountButton"_s));
        QTRY_VERIFY(one(u"accountDeletionErrorText"_s));
        QCOMPARE(one(u"accountDeletionErrorText"_s)->property("text").toString(),
            u"Account deletion failed with status 500."_s);
        save(u"sidebar-deletion-failed.png"_s);
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(shown(u"accountDeletionErrorText"_s).isEmpty());
        QVERIFY(f.auth.controller().isSignedIn());

        // A second attempt goes through both alerts again.
        click(one(u"accountRow"_s));
        QTRY_VERIFY(one(u"deleteAccountEntry"_s));
        click(one(u"deleteAccountEntry"_s));
        QTRY_VERIFY(one(u"cancelDeleteAccountButton"_s));
        click(one(u"cancelDeleteAccountButton"_s));
        QTRY_VERIFY(shown(u"cancelDeleteAccountButton"_s).isEmpty());
        QVERIFY(shown(u"accountDeletionErrorText"_s).isEmpty());
        QVERIFY(f.auth.controller().isSignedIn());
    }

    void outsideAvatarAddressShowsTheLetterAndCanBeRemoved()
    {
        SidebarFixture f;
        const QString carl = f.auth.createUser(u"carl@example.com"_s, u"password1"_s,
            QJsonObject {
                {u"full_name"_s, u"carl"_s}, {u"avatar_url"_s, u"https://images.example.com/carl.png"_s}});
        f.auth.addMember(f.studioId, carl, u"admin"_s, u"2026-02-02T00:00:00.000Z"_s);
        f.signIn(u"carl@example.com"_s);
        show(f);
        const QList<QQuickItem *> letters = shown(u"avatarInitial"_s);
        QCOMPARE(letters.size(), 1);
        QCOMPARE(letters.first()->property("text").toString(), u"C"_s);
        click(one(u"accountRow"_s));
        QTRY_VERIFY(one(u"removeAvatarEntry"_s));
        QCOMPARE(shown(u"avatarInitial"_s).size(), 2);

        // Return on the focused entry removes the address; the entry leaves with it.
        one(u"removeAvatarEntry"_s)->forceActiveFocus();
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_VERIFY(shown(u"removeAvatarEntry"_s).isEmpty());
        QVERIFY(!f.auth.controller().userAvatarURL());
        QVERIFY(one(u"signOutEntry"_s));
    }

    void syncPillMovesOnlyWhenTheCountChanges()
    {
        // A moving row draws frames for as long as it moves, hidden or not.
        SidebarFixture f;
        f.signIn(u"ann@example.com"_s);
        show(f);
        QQuickItem *slot = nullptr;
        for (QQuickItem *item : all(u"syncAttentionSlot"_s))
            slot = item;
        QVERIFY(slot && !slot->isVisible());
        QList<QQuickItem *> movers;
        collect(slot, u"slideInMover"_s, movers);
        QCOMPARE(movers.size(), 1);
        QQuickItem *mover = movers.first();

        // The sidebar's width settling moves the hidden pill with it at once.
        QQuickItem *sidebar = all(u"sidebar"_s).value(0);
        sidebar->setWidth(236);
        QCOMPARE(mover->x(), -mover->width());

        // An entry starting to wait brings the pill in from the leading edge; its upload takes it out.
        TimeEntry *entry = f.addPending(u"Layout"_s);
        QVERIFY(mover->x() < 8);
        QTRY_COMPARE(mover->x(), 8.0);
        QCOMPARE(mover->opacity(), 1.0);
        sidebar->setWidth(210);
        QCOMPARE(mover->x(), 8.0);
        entry->setNeedsSync(false);
        f.timer.engine->save(u"uploaded"_s);
        QVERIFY(mover->x() == 8.0 && slot->isVisible());
        QTRY_VERIFY(!slot->isVisible());
        QCOMPARE(mover->x(), -mover->width());
    }

    void whatsNewRowAsksForTheSheetWithReturn()
    {
        SidebarFixture f;
        f.signIn(u"bo@example.com"_s);
        QVariantList objects;
        NotificationObservation observation
            = f.timer.notifications.observe(AppNotificationName::requestWhatsNew, this,
                [&objects](const AppNotification &notification) { objects << notification.object; });
        show(f);
        QQuickItem *row = one(u"whatsNewRow"_s);
        QVERIFY(row);
        QCOMPARE(one(u"whatsNewVersion"_s)->property("text").toString(), u"Velto 1.4.9 build 57"_s);
        row->forceActiveFocus();
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QCOMPARE(objects, QVariantList {u"sidebarPill"_s});
        QVERIFY(one(u"whatsNewRow"_s));
        f.auth.settings().setValue(u"lastSeenWhatsNewReleaseId"_s, SidebarFixture::releaseId);
        QTRY_VERIFY(shown(u"whatsNewRow"_s).isEmpty());
    }
};

QTEST_MAIN(SidebarViewTest)
#include "tst_sidebarview.moc"
