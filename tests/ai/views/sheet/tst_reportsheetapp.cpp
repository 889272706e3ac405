// The running program against the local backend with the demo account (an owner): the Reports
// section's Generate Report opens the sheet with today's entry counted; the client-focused layout
// waits for a client; Generate closes the sheet, the report is stored there and announced.
#include "AwaitBlocking.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "ThisWeek.h"
#include "ai/views/sheet/ReportGenerationSheetPresenter.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "backend/AuthController.h"
#include "backend/SharedBackendClient.h"
#include "localbackend/Database.h"
#include "models/Client.h"
#include "models/TimeEntry.h"
#include "navigation/SidebarItem.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

class ReportSheetAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void generateReportFromTheReportsSection()
    {
        DemoBackendApp demo;
        demo.settings.reportJobQueuedMs = 0;
        demo.settings.reportJobRunningMs = 0;
        QVERIFY(demo.start());
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        // Each pull the sign-in started returns the window to Tracking: select a section after them.
        if (!QTest::currentTestFailed())
            waitForSignInPullsToSettle(*app.authController());
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(app.authController()->workspaceId().has_value(), 10000);
        const QUuid workspace = *app.authController()->workspaceId();
        ModelContext &context = app.modelContainer()->mainContext();
        QTRY_VERIFY_WITH_TIMEOUT(!context.fetch<Client>().empty(), 10000);

        // An hour tracked today on a task of the demo client, on the server and here.
        Client *client = context.fetch<Client>().front();
        QVERIFY(client->supabaseId());
        const localbackend::SqlRows tasks = demo.backend->database().query(
            u"SELECT tasks.id FROM tasks JOIN projects ON projects.id = tasks.project_id "
            u"WHERE projects.client_id = ? LIMIT 1"_s,
            {client->supabaseId()->toString(QUuid::WithoutBraces)});
        QVERIFY(!tasks.rows.isEmpty());
        SupabaseClient *backend = sharedBackendClient();
        const QString token = awaitBlocking(backend->auth().session()).accessToken;
        const QDateTime started = ThisWeek::startAgo(2 * 3600);
        HttpRequest insert;
        insert.method = "POST";
        insert.url = QUrl(backend->url().toString() + u"/rest/v1/time_entries"_s);
        insert.setHeader("apikey", backend->anonKey().toUtf8());
        insert.setHeader("Authorization", "Bearer " + token.toUtf8());
        insert.setHeader("Content-Type", "application/json");
        insert.body
            = QJsonDocument(QJsonObject {{u"workspace_id"_s, workspace.toString(QUuid::WithoutBraces)},
                                {u"task_id"_s, tasks.rows.first().at(0).toString()},
                                {u"started_at"_s, started.toString(Qt::ISODateWithMs)},
                                {u"ended_at"_s, started.addSecs(3600).toString(Qt::ISODateWithMs)},
                                {u"duration_seconds"_s, 3600}})
                  .toJson();
        QCOMPARE(awaitBlocking(backend->transport().send(insert)).status, 201);
        context.insert(TimeEntry::make({.startedAt = started,
            .endedAt = started.addSecs(3600),
            .userId = app.authController()->authState().userId(),
            .workspaceId = workspace}));
        context.save(u"test entry"_s);

        auto *mainWindow = qobject_cast<MainWindowModel *>(app.mainWindowModel());
        mainWindow->navigation()->setSidebarSelection(SidebarItem::AiReports);
        const std::optional<WorkspaceHeaderAction> action = mainWindow->navigation()->headerAction();
        QVERIFY(action);
        QCOMPARE(action->title, u"Generate Report"_s);
        QVERIFY(action->unavailableReason.isEmpty());
        mainWindow->navigation()->runHeaderAction();

        auto *presenter = qobject_cast<ReportGenerationSheetPresenter *>(app.reportSheetPresenter());
        QTRY_VERIFY(presenter->sheet());
        ReportGenerationSheetModel *sheet = presenter->sheet();
        QTRY_VERIFY(sheet->cachedEntryCount() >= 1);
        QVERIFY(sheet->entryCountText().endsWith(u" time entries in range"_s));
        QVERIFY(sheet->teamAllowed());

        sheet->selectPresentationStyle(u"clientFocused"_s);
        QCOMPARE(sheet->layoutHint(), u"Select a client to use the Client Focused layout."_s);
        QVERIFY(!sheet->canGenerate());
        sheet->chooseClient(UuidText::upper(client->id()));
        QCOMPARE(sheet->clientMenuLabel(), client->name());
        QVERIFY(sheet->canGenerate());

        QStringList announced;
        auto observation = app.notificationCenter()->observe(AppNotificationName::aiReportGenerationFinished,
            this,
            [&](const AppNotification &n) { announced.append(n.userInfo.value(u"reportId"_s).toString()); });
        sheet->generate();
        QTRY_VERIFY(!presenter->sheet());
        QTRY_COMPARE_WITH_TIMEOUT(announced.size(), 1, 30000);
        QCOMPARE(demo.backend->database()
                     .query(u"SELECT count(*) FROM ai_reports WHERE id = ?"_s, {announced.first().toLower()})
                     .rows.first()
                     .first()
                     .toInt(),
            1);
    }
};

QTEST_MAIN(ReportSheetAppTest)
#include "tst_reportsheetapp.moc"
