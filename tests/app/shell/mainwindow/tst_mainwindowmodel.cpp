// The main window's answers to app-wide requests and its checks at appearance (onboarding,
// then this release's notes), against a real session controller and the local backend; a new-task
// prefill whose project and client were deleted.
#include "AuthTestHarness.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "backend/AuthController.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Window {
    NotificationCenter center;
    MainWindowModel model;

    explicit Window(AuthTestHarness &h)
        : model({&h.controller(), nullptr, nullptr, &center, &h.settings(), &h.clock()})
    {
    }
};

void signIn(AuthTestHarness &h)
{
    const QString owner = h.createUser(u"owner@velto.test"_s);
    h.createWorkspace(owner, u"Studio"_s);
    h.signIn(u"owner@velto.test"_s);
    QVERIFY(h.controller().isSignedIn());
}

QString seenId(AuthTestHarness &h)
{
    return h.settings().text(MainWindowModel::lastSeenWhatsNewReleaseIdKey).value_or(u"(none)"_s);
}

} // namespace

class MainWindowModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneWorkspaceRetryPerAppearance()
    {
        AuthTestHarness h;
        h.createUser(u"ann@velto.test"_s);
        // The backend answers an id but does not list the membership: no workspace.
        h.backend().rpcs().add(u"create_workspace"_s, [](localbackend::RpcCall &) -> QJsonValue {
            return QUuid::createUuid().toString(QUuid::WithoutBraces);
        });
        h.signIn(u"ann@velto.test"_s);
        QVERIFY(!h.controller().workspaceId());
        int retries = 0;
        connect(&h.controller(), &AuthController::isSettingUpWorkspaceChanged, this, [&] {
            if (h.controller().isSettingUpWorkspace())
                ++retries;
        });
        Window w(h);
        w.model.appear();
        QTRY_VERIFY(!h.controller().isSettingUpWorkspace());
        QCOMPARE(retries, 1);
        w.model.appear();
        QTRY_COMPARE(retries, 2);

        AuthTestHarness withWorkspace;
        signIn(withWorkspace);
        int none = 0;
        connect(
            &withWorkspace.controller(), &AuthController::isSettingUpWorkspaceChanged, this, [&] { ++none; });
        Window other(withWorkspace);
        other.model.appear();
        QCoreApplication::processEvents();
        QCOMPARE(none, 0);
    }

    void onboardingComesBeforeWhatsNew()
    {
        AuthTestHarness h;
        signIn(h);
        Window w(h);
        w.model.appear();
        QVERIFY(w.model.showOnboarding());
        QVERIFY(!w.model.showWhatsNew());

        // Paging writes nothing; only leaving through Skip or Get Started does.
        w.model.onboarding()->next();
        w.model.onboarding()->back();
        QVERIFY(!h.settings().contains(OnboardingModel::hasCompletedOnboardingKey));
        w.model.onboarding()->complete();
        QCOMPARE(h.settings().boolean(OnboardingModel::hasCompletedOnboardingKey), std::optional(true));
        QVERIFY(!w.model.showOnboarding());
        QVERIFY(w.model.showWhatsNew());
        QCOMPARE(w.model.whatsNewPresentationMode(), WhatsNewPresentationMode::Automatic);
        QCOMPARE(w.model.whatsNewEyebrow(), u"NEW IN VELTO"_s);

        w.model.setShowWhatsNew(false);
        QCOMPARE(seenId(h), u"1.4.9-57"_s);
        // Later launches stay quiet.
        Window again(h);
        again.model.appear();
        QVERIFY(!again.model.showOnboarding());
        QVERIFY(!again.model.showWhatsNew());
    }

    void onboardingOpensWhateverTheSignInStateAndClosingItChecksWhatsNew()
    {
        AuthTestHarness h;
        Window w(h);
        w.model.appear();
        QVERIFY(w.model.showOnboarding());
        // Closed some other way than completion: the setting stays unwritten, the check runs
        // and stops at the sign-in condition.
        w.model.setShowOnboarding(false);
        QVERIFY(!h.settings().contains(OnboardingModel::hasCompletedOnboardingKey));
        QVERIFY(!w.model.showWhatsNew());
        // Shown again, it starts on the first page.
        w.model.onboarding()->next();
        w.center.post(AppNotificationName::requestOnboarding);
        QVERIFY(w.model.showOnboarding());
        QCOMPARE(w.model.onboarding()->currentPage(), 0);
    }

    void automaticWhatsNewCheck_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("storedId"); // "(none)": not stored
        QTest::addColumn<bool>("shows");
        QTest::addRow("signed in, never seen") << true << u"(none)"_s << true;
        QTest::addRow("signed in, seen") << true << u"1.4.9-57"_s << false;
        QTest::addRow("signed in, an older release seen") << true << u"1.4.8-50"_s << true;
        QTest::addRow("letter case or spacing differs") << true << u" 1.4.9-57"_s << true;
        QTest::addRow("signed out, never seen") << false << u"(none)"_s << false;
    }

    void automaticWhatsNewCheck()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, storedId);
        QFETCH(bool, shows);
        AuthTestHarness h;
        if (signedIn)
            signIn(h);
        h.settings().setValue(OnboardingModel::hasCompletedOnboardingKey, true);
        if (storedId != u"(none)"_s)
            h.settings().setValue(MainWindowModel::lastSeenWhatsNewReleaseIdKey, storedId);
        Window w(h);
        w.model.appear();
        QCOMPARE(w.model.showWhatsNew(), shows);
    }

    void whatsNewRequestsPickTheirModeAndEveryDismissalMarksSeen()
    {
        AuthTestHarness h;
        Window w(h);
        w.center.post(
            AppNotificationName::requestWhatsNew, QVariant::fromValue(WhatsNewPresentationMode::SidebarPill));
        QVERIFY(w.model.showWhatsNew());
        QCOMPARE(w.model.whatsNewEyebrow(), u"YOU FOUND SOMETHING NEW"_s);
        // While it shows, the automatic check leaves the mode alone.
        w.model.presentWhatsNewIfNeeded();
        QCOMPARE(w.model.whatsNewPresentationMode(), WhatsNewPresentationMode::SidebarPill);
        w.model.setShowWhatsNew(false);
        QCOMPARE(seenId(h), u"1.4.9-57"_s);

        h.settings().remove(MainWindowModel::lastSeenWhatsNewReleaseIdKey);
        w.center.post(AppNotificationName::requestWhatsNew, QVariant(u"sidebarPill"_s));
        QCOMPARE(w.model.whatsNewPresentationMode(), WhatsNewPresentationMode::Manual);
        QCOMPARE(w.model.whatsNewEyebrow(), u"RELEASE NOTES"_s);
        w.model.setShowWhatsNew(false);
        QCOMPARE(seenId(h), u"1.4.9-57"_s);
    }

    void newTaskRequestsOpenTheSheet()
    {
        AuthTestHarness h;
        Window w(h);
        NewTaskSheetPrefill first;
        first.taskName = u"Logo"_s;
        first.projectSearchText = u"Brand"_s;
        NewTaskSheetPrefill pending;
        pending.taskName = u"From voice"_s;
        MainWindowModel::pendingNewTaskPrefill() = pending;

        // With its object: that one is shown, and the slot is emptied too, so no stale prefill waits.
        QTest::ignoreMessage(QtInfoMsg,
            "[MainWindow] requestNewTaskWithPrefill received task=\"Logo\" project=\"Brand\" client=\"\"");
        w.center.post(AppNotificationName::requestNewTaskWithPrefill, QVariant::fromValue(first));
        QVERIFY(!w.model.showNewTaskSheet());
        QTRY_VERIFY(w.model.showNewTaskSheet());
        QCOMPARE(w.model.newTaskPrefill()->id, first.id);
        QVERIFY(!MainWindowModel::pendingNewTaskPrefill().has_value());

        // While open, another prefill closes and reopens it; without an object the slot is taken.
        MainWindowModel::pendingNewTaskPrefill() = pending;
        QTest::ignoreMessage(QtInfoMsg,
            "[MainWindow] requestNewTaskWithPrefill received task=\"From voice\" project=\"\" client=\"\"");
        w.center.post(AppNotificationName::requestNewTaskWithPrefill, QVariant(u"not a prefill"_s));
        QVERIFY(!w.model.showNewTaskSheet());
        QTRY_VERIFY(w.model.showNewTaskSheet());
        QCOMPARE(w.model.newTaskPrefill()->id, pending.id);
        QVERIFY(!MainWindowModel::pendingNewTaskPrefill().has_value());

        // Neither: an empty sheet.
        QTest::ignoreMessage(
            QtInfoMsg, "[MainWindow] requestNewTaskWithPrefill received task=\"\" project=\"\" client=\"\"");
        w.center.post(AppNotificationName::requestNewTaskWithPrefill);
        QTRY_VERIFY(w.model.showNewTaskSheet());
        QVERIFY(!w.model.newTaskPrefill());

        w.model.setShowNewTaskSheet(false);
        w.center.post(AppNotificationName::requestNewTaskWithPrefill, QVariant::fromValue(first));
        QTRY_VERIFY(w.model.showNewTaskSheet());
        w.center.post(AppNotificationName::requestNewTask);
        QVERIFY(w.model.showNewTaskSheet());
        QVERIFY(!w.model.newTaskPrefill());

        // A report request closes the sheet and shows Reports.
        w.center.post(AppNotificationName::requestAIReportGeneration);
        QVERIFY(!w.model.showNewTaskSheet());
        QCOMPARE(w.model.navigation()->sidebarSelection(), std::optional(SidebarItem::AiReports));
    }

    void aPrefillsDeletedProjectAndClientGiveWayToItsSearchTexts()
    {
        // Deleted and saved right before the request: still allocated, but gone from the store.
        AuthTestHarness h;
        Window w(h);
        const auto store = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
        ModelContext &context = store->mainContext();
        Client *client = context.insert(Client::make({.name = u"Acme"_s}));
        Project *project = context.insert(Project::make({.name = u"Brand"_s, .client = client}));
        context.save(u"seed"_s);
        NewTaskSheetPrefill prefill;
        prefill.taskName = u"Logo"_s;
        prefill.project = std::static_pointer_cast<Project>(project->shared_from_this());
        prefill.client = std::static_pointer_cast<Client>(client->shared_from_this());
        prefill.projectSearchText = u"Bra"_s;
        prefill.clientSearchText = u"Ac"_s;
        QCOMPARE(prefill.chosenProject(), project);
        QCOMPARE(prefill.chosenClient(), client);

        context.remove(project);
        context.remove(client);
        context.save(u"delete"_s);
        QTest::ignoreMessage(QtInfoMsg,
            "[MainWindow] requestNewTaskWithPrefill received task=\"Logo\" project=\"Bra\" client=\"Ac\"");
        w.center.post(AppNotificationName::requestNewTaskWithPrefill, QVariant::fromValue(prefill));
        QTRY_VERIFY(w.model.showNewTaskSheet());
        QVERIFY(!w.model.newTaskPrefill()->chosenProject());
        QVERIFY(!w.model.newTaskPrefill()->chosenClient());
    }

    void paletteAndAssistantRequests()
    {
        AuthTestHarness h;
        Window w(h);
        const QUuid initial = w.model.commandPaletteSession();
        w.center.post(AppNotificationName::commandPalette);
        QVERIFY(w.model.showCommandPalette());
        const QUuid first = w.model.commandPaletteSession();
        QVERIFY(first != initial);
        w.center.post(AppNotificationName::commandPalette);
        QVERIFY(w.model.commandPaletteSession() != first);

        w.center.post(AppNotificationName::openAIChatWithPrompt, QVariant(u"What did I bill?"_s));
        QVERIFY(w.model.showAIChat());
        QCOMPARE(w.model.pendingAIChatPrompt(), std::optional(u"What did I bill?"_s));
        w.center.post(AppNotificationName::openAIChatWithPrompt, QVariant(42));
        QVERIFY(w.model.showAIChat());
        QVERIFY(!w.model.pendingAIChatPrompt());
        w.model.setShowAIChat(false);
        w.center.post(AppNotificationName::openAIChat);
        QVERIFY(w.model.showAIChat());

        w.center.post(AppNotificationName::requestAIReportsView);
        QCOMPARE(w.model.navigation()->sidebarSelection(), std::optional(SidebarItem::AiReports));
    }

    void externalWorkAssociationKeepsItsRequestUntilTheSheetCloses()
    {
        AuthTestHarness h;
        Window w(h);
        const auto present = [&](const QVariant &object) {
            w.center.post(AppNotificationName::presentExternalWorkProjectAssociation, object);
        };
        present(QVariant(u"not a request"_s));
        QVERIFY(!w.model.showExternalWorkAssociation());

        ExternalWorkProjectAssociationRequest first;
        first.provider = WorkManagementProvider::Linear;
        first.startTimer = true;
        present(QVariant::fromValue(first));
        QCOMPARE(w.model.externalWorkAssociationId(), first.id.toString(QUuid::WithoutBraces));
        present(QVariant(7));
        QCOMPARE(w.model.externalWorkAssociationId(), first.id.toString(QUuid::WithoutBraces));
        const ExternalWorkProjectAssociationRequest second;
        present(QVariant::fromValue(second));
        QCOMPARE(w.model.externalWorkAssociationId(), second.id.toString(QUuid::WithoutBraces));

        w.model.cancelExternalWorkAssociation();
        QVERIFY(!w.model.showExternalWorkAssociation());
        QVERIFY(!w.model.externalWorkImportError());

        // An import that failed closes its sheet and says why on the window until dismissed.
        present(QVariant::fromValue(first));
        w.model.finishExternalWorkAssociation({}, u"Linear refused the request: token expired"_s);
        QVERIFY(!w.model.showExternalWorkAssociation());
        QCOMPARE(
            w.model.externalWorkImportError(), std::optional(u"Linear refused the request: token expired"_s));
        w.model.dismissExternalWorkImportError();
        QVERIFY(!w.model.externalWorkImportError());

        present(QVariant::fromValue(second));
        w.model.finishExternalWorkAssociation(u"Imported"_s, {});
        QVERIFY(!w.model.showExternalWorkAssociation());
        QVERIFY(!w.model.externalWorkImportError());
    }
};

QTEST_MAIN(MainWindowModelTest)
#include "tst_mainwindowmodel.moc"
