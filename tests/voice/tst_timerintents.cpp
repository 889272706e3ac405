// The timer requests from outside the window against a real engine and store, with a desktop whose
// frontmost program the test sets, on the test's clock.
#include "platform/foundation/AppNotificationName.h"
#include "platform/frontmost/ControllableFrontmostLayer.h"
#include "voice/TimerIntentHandlerService.h"

#include "TimerFixture.h"

using namespace Qt::StringLiterals;

namespace {

const QUuid me = QUuid::fromString(u"11111111-1111-4111-8111-111111111111"_s);
const QUuid someoneElse = QUuid::fromString(u"22222222-2222-4222-8222-222222222222"_s);
const QUuid hereWorkspace = QUuid::fromString(u"33333333-3333-4333-8333-333333333333"_s);
const QUuid elsewhereWorkspace = QUuid::fromString(u"44444444-4444-4444-8444-444444444444"_s);
const QUuid designReviewId = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-00000000000a"_s);
const QUuid archivedId = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-00000000000b"_s);
const QUuid theirsId = QUuid::fromString(u"cccccccc-0000-4000-8000-00000000000c"_s);
const QUuid otherWorkspaceId = QUuid::fromString(u"dddddddd-0000-4000-8000-00000000000d"_s);
constexpr qint64 otherProgram = 4242;

/// A signed-in program with its timer, a few tasks and the handler listening.
struct IntentRig {
    TimerFixture fixture;
    ControllableFrontmostLayer frontmost;
    std::optional<NewTaskSheetPrefill> pending;
    SignInReading signIn {me, hereWorkspace};
    std::unique_ptr<TimerIntentHandlerService> handler;
    QList<NewTaskSheetPrefill> sheets;
    QObject listener;
    NotificationObservation sheetRequests;
    TaskItem *designReview = nullptr;
    TaskItem *archived = nullptr;

    IntentRig()
    {
        fixture.makeEngine();
        handler = std::make_unique<TimerIntentHandlerService>(
            TimerIntentHandlerService::Dependencies {&fixture.context(), fixture.engine.get(),
                &fixture.notifications, [this] { return signIn; }, &frontmost, &fixture.clock, &pending});
        handler->registerObservers();
        sheetRequests = fixture.notifications.observe(AppNotificationName::requestNewTaskWithPrefill,
            &listener, [this](const AppNotification &notification) {
                sheets.append(*notification.objectAs<NewTaskSheetPrefill>());
            });
        ModelContext &context = fixture.context();
        Client *northwind
            = context.insert(Client::make({.workspaceId = hereWorkspace, .name = u"Northwind"_s}));
        Project *redesign = context.insert(Project::make(
            {.workspaceId = hereWorkspace, .name = u"Website Redesign"_s, .client = northwind}));
        designReview = addTask(designReviewId, u"Design review"_s, redesign, me, hereWorkspace);
        archived = addTask(archivedId, u"Old audit"_s, redesign, me, hereWorkspace);
        archived->setArchived(true);
        addTask(theirsId, u"Their task"_s, redesign, someoneElse, hereWorkspace);
        Project *foreign
            = context.insert(Project::make({.workspaceId = elsewhereWorkspace, .name = u"Foreign"_s}));
        addTask(otherWorkspaceId, u"Foreign task"_s, foreign, me, elsewhereWorkspace);
        context.save(u"test records"_s);
        frontmost.setRunning(otherProgram, true);
    }

    TaskItem *addTask(const QUuid &supabaseId, const QString &name, Project *project, const QUuid &user,
        const QUuid &workspace)
    {
        return fixture.context().insert(TaskItem::make({.supabaseId = supabaseId,
            .workspaceId = workspace,
            .userId = user,
            .name = name,
            .project = project}));
    }

    void post(const QString &name, const QVariantMap &userInfo = {})
    {
        fixture.notifications.post(name, {}, userInfo);
        fixture.settle();
    }

    QString runningTask() const
    {
        return fixture.engine->isRunning() ? fixture.engine->currentTaskName() : QString();
    }

    /// Runs "Design review" long enough for a stop to count.
    void runDesignReview()
    {
        fixture.engine->start(*designReview, QString());
        fixture.advance(5);
    }
};

} // namespace

class TimerIntentsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startRequests_data()
    {
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("expected"); // a task that runs, "sheet:task|project|client", or ""

        const QString upperId = u"  "_s + designReviewId.toString(QUuid::WithoutBraces).toUpper() + u"\n"_s;
        QTest::addRow("id with blanks, upper case")
            << QVariantMap {{u"taskId"_s, upperId}} << true << u"Design review"_s;
        QTest::addRow("id lower case")
            << QVariantMap {{u"taskId"_s, designReviewId.toString(QUuid::WithoutBraces)}} << true
            << u"Design review"_s;
        QTest::addRow("id of an archived task")
            << QVariantMap {{u"taskId"_s, archivedId.toString()}} << true << u"Old audit"_s;
        QTest::addRow("id of nothing, no names")
            << QVariantMap {{u"taskId"_s, QUuid::createUuid().toString()}} << true << QString();
        QTest::addRow("id of another user's task")
            << QVariantMap {{u"taskId"_s, theirsId.toString()}} << true << QString();
        QTest::addRow("id of a task in another workspace")
            << QVariantMap {{u"taskId"_s, otherWorkspaceId.toString()}} << true << QString();
        QTest::addRow("id that is no UUID falls to the names") << QVariantMap {{u"taskId"_s, u"42"_s},
            {u"taskName"_s, u"review"_s}, {u"projectName"_s, u"website redesign"_s}}
                                                               << true << u"Design review"_s;
        QTest::addRow("id of another type counts as absent")
            << QVariantMap {{u"taskId"_s, designReviewId}} << true << QString();
        QTest::addRow("signed out") << QVariantMap {{u"taskId"_s, designReviewId.toString()}} << false
                                    << QString();

        QTest::addRow("names of one task")
            << QVariantMap {{u"taskName"_s, u" review "_s}, {u"projectName"_s, u"website redesign"_s}} << true
            << u"Design review"_s;
        QTest::addRow("names with a blank client") << QVariantMap {{u"taskName"_s, u"review"_s},
            {u"projectName"_s, u"Website Redesign"_s}, {u"clientName"_s, QString()}}
                                                   << true << u"Design review"_s;
        QTest::addRow("names with the client") << QVariantMap {{u"taskName"_s, u"Design review"_s},
            {u"projectName"_s, u"redesign"_s}, {u"clientName"_s, u"northwind"_s}}
                                               << true << u"Design review"_s;
        // By name as by id: a teammate's task of the workspace is not the person's to start.
        QTest::addRow("names of another user's task")
            << QVariantMap {{u"taskName"_s, u"their task"_s}, {u"projectName"_s, u"website redesign"_s}}
            << true << u"sheet:their task|website redesign|"_s;
        QTest::addRow("only a task name, though it exists")
            << QVariantMap {{u"taskName"_s, u"Design review"_s}} << true << u"sheet:Design review||"_s;
        QTest::addRow("a project that matches nothing") << QVariantMap {{u"taskName"_s, u"Design review"_s},
            {u"projectName"_s, u"Intranet"_s}} << true << u"sheet:Design review|Intranet|"_s;
        QTest::addRow("a new task in a known project")
            << QVariantMap {{u"taskName"_s, u"Wireframes"_s}, {u"projectName"_s, u"Website Redesign"_s},
                   {u"clientName"_s, u"Northwind"_s}, {u"note"_s, u"from the terminal"_s}}
            << true << u"sheet:Wireframes|Website Redesign|Northwind"_s;
        QTest::addRow("all names blank") << QVariantMap {{u"taskName"_s, u"  "_s},
            {u"projectName"_s, QString()}, {u"clientName"_s, u"\n"_s}}
                                         << true << QString();
        QTest::addRow("no parameters") << QVariantMap {} << true << QString();
        QTest::addRow("names while signed out")
            << QVariantMap {{u"taskName"_s, u"Wireframes"_s}, {u"projectName"_s, u"Website Redesign"_s}}
            << false << QString();
    }

    void startRequests()
    {
        QFETCH(QVariantMap, userInfo);
        QFETCH(bool, signedIn);
        QFETCH(QString, expected);
        IntentRig rig;
        if (!signedIn)
            rig.signIn = {};
        userInfo.insert(u"note"_s, userInfo.value(u"note"_s, u" kept as typed "_s));
        rig.post(AppNotificationName::requestStartTimerFromIntent, userInfo);

        if (expected.startsWith(u"sheet:"_s)) {
            QCOMPARE(rig.runningTask(), QString());
            QCOMPARE(rig.sheets.size(), 1);
            const NewTaskSheetPrefill &sheet = rig.sheets.front();
            QCOMPARE(u"sheet:%1|%2|%3"_s.arg(sheet.taskName, sheet.projectSearchText, sheet.clientSearchText),
                expected);
            // The request's note is not carried into the sheet; the slot holds the same prefill.
            QCOMPARE(sheet.taskNote, QString());
            QVERIFY(!sheet.project.lock() && !sheet.client.lock());
            QVERIFY(rig.pending);
            QCOMPARE(rig.pending->id, sheet.id);
            return;
        }
        QVERIFY(rig.sheets.isEmpty());
        QCOMPARE(rig.runningTask(), expected);
        if (!expected.isEmpty())
            QCOMPARE(rig.fixture.engine->currentEntry()->note(), u" kept as typed "_s);
    }

    void stopAndResume()
    {
        IntentRig rig;
        // Nothing runs: nothing to stop, and nothing to give the focus back for.
        rig.post(AppNotificationName::requestStopTimerFromIntent,
            {{u"backgroundTimerOriginProcessIdentifier"_s, otherProgram}});
        rig.post(AppNotificationName::requestResumeTimerFromIntent);
        QCOMPARE(rig.runningTask(), QString());

        rig.runDesignReview();
        rig.post(AppNotificationName::requestResumeTimerFromIntent);
        QCOMPARE(rig.runningTask(), u"Design review"_s);
        rig.post(AppNotificationName::requestStopTimerFromIntent);
        QCOMPARE(rig.runningTask(), QString());
        rig.post(AppNotificationName::requestStopTimerFromIntent);
        QCOMPARE(rig.fixture.entries().size(), size_t(1));

        rig.post(AppNotificationName::requestResumeTimerFromIntent);
        QCOMPARE(rig.runningTask(), u"Design review"_s);
        QCOMPARE(rig.fixture.entries().size(), size_t(2));
        QCOMPARE(rig.fixture.engine->currentEntry()->note(), QString());
        QVERIFY(rig.frontmost.activatedProcesses().isEmpty());
    }

    void requestsStayInTheSignedInScope()
    {
        IntentRig rig;
        rig.runDesignReview();
        // Signed out, a running timer is left alone.
        rig.signIn = {};
        rig.post(AppNotificationName::requestStopTimerFromIntent);
        QCOMPARE(rig.runningTask(), u"Design review"_s);

        rig.signIn = {me, hereWorkspace};
        rig.post(AppNotificationName::requestStopTimerFromIntent);
        QCOMPARE(rig.runningTask(), QString());
        // Another workspace, then another account: the last task is not theirs to resume.
        rig.signIn = {me, elsewhereWorkspace};
        rig.post(AppNotificationName::requestResumeTimerFromIntent);
        QCOMPARE(rig.runningTask(), QString());
        rig.signIn = {someoneElse, hereWorkspace};
        rig.post(AppNotificationName::requestResumeTimerFromIntent);
        QCOMPARE(rig.runningTask(), QString());
        rig.signIn = {};
        rig.post(AppNotificationName::requestResumeTimerFromIntent);
        QCOMPARE(rig.runningTask(), QString());
    }

    void focusGoesBackToTheAskingProgram_data()
    {
        QTest::addColumn<QVariant>("origin"); // invalid: none sent
        QTest::addColumn<QVariant>("frontmostWhenHandled");
        QTest::addColumn<bool>("frontmostAfterwardsIsUs");
        QTest::addColumn<bool>("originStillRuns");
        QTest::addColumn<bool>("activated");

        const qint64 own = QCoreApplication::applicationPid();
        QTest::addRow("origin sent, we came to the front")
            << QVariant(otherProgram) << QVariant() << true << true << true;
        QTest::addRow("no origin sent: the frontmost program when handled")
            << QVariant() << QVariant(otherProgram) << true << true << true;
        QTest::addRow("origin is ourselves") << QVariant(own) << QVariant() << true << true << false;
        QTest::addRow("no origin and nothing frontmost") << QVariant() << QVariant() << true << true << false;
        QTest::addRow("someone else came to the front")
            << QVariant(otherProgram) << QVariant() << false << true << false;
        QTest::addRow("the origin has quit")
            << QVariant(otherProgram) << QVariant() << true << false << false;
    }

    void focusGoesBackToTheAskingProgram()
    {
        QFETCH(QVariant, origin);
        QFETCH(QVariant, frontmostWhenHandled);
        QFETCH(bool, frontmostAfterwardsIsUs);
        QFETCH(bool, originStillRuns);
        QFETCH(bool, activated);
        IntentRig rig;
        rig.frontmost.setFrontmost(
            frontmostWhenHandled.isValid() ? std::optional(frontmostWhenHandled.toLongLong()) : std::nullopt);
        QVariantMap userInfo {{u"taskId"_s, designReviewId.toString()}};
        if (origin.isValid())
            userInfo.insert(u"backgroundTimerOriginProcessIdentifier"_s, origin);
        rig.post(AppNotificationName::requestStartTimerFromIntent, userInfo);
        QCOMPARE(rig.runningTask(), u"Design review"_s);

        rig.frontmost.setFrontmost(frontmostAfterwardsIsUs ? QCoreApplication::applicationPid() : 777);
        rig.frontmost.setRunning(otherProgram, originStillRuns);
        rig.fixture.advance(0.149);
        QVERIFY(rig.frontmost.activatedProcesses().isEmpty());
        rig.fixture.advance(0.001);
        QCOMPARE(
            rig.frontmost.activatedProcesses(), activated ? QList<qint64> {otherProgram} : QList<qint64> {});
    }
};

QTEST_GUILESS_MAIN(TimerIntentsTest)
#include "tst_timerintents.moc"
