// The running program against the local backend: a report link, as the launcher's action or
// xdg-open hands it over, generates a report of the demo account's day, stores it and opens
// the Reports screen. A process of its own, since the backend client is made once per process.
#include "AwaitBlocking.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "ai/AIReportSystemIntegration.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "backend/AuthController.h"
#include "backend/SharedBackendClient.h"
#include "localbackend/Database.h"
#include "models/AIReport.h"
#include "navigation/SidebarItem.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

class AIReportsAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLinkGeneratesTheDaysReport()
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

        // Two entries of an hour on a demo task today.
        const localbackend::SqlRows tasks = demo.backend->database().query(
            u"SELECT id, name FROM tasks WHERE workspace_id = ? ORDER BY name LIMIT 1"_s,
            {app.authController()->workspaceId()->toString(QUuid::WithoutBraces)});
        QVERIFY(!tasks.rows.isEmpty());
        const QString taskId = tasks.rows.first().at(0).toString();
        const QString taskName = tasks.rows.first().at(1).toString();
        SupabaseClient *client = sharedBackendClient();
        const QString token = awaitBlocking(client->auth().session()).accessToken;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 2; ++i) {
            const QDateTime started = now.addSecs(-3 * 3600 + i * 3600 + 60);
            HttpRequest insert;
            insert.method = "POST";
            insert.url = QUrl(client->url().toString() + u"/rest/v1/time_entries"_s);
            insert.setHeader("apikey", client->anonKey().toUtf8());
            insert.setHeader("Authorization", "Bearer " + token.toUtf8());
            insert.setHeader("Content-Type", "application/json");
            insert.body = QJsonDocument(
                QJsonObject {
                    {u"workspace_id"_s, app.authController()->workspaceId()->toString(QUuid::WithoutBraces)},
                    {u"task_id"_s, taskId}, {u"started_at"_s, started.toString(Qt::ISODateWithMs)},
                    {u"ended_at"_s, started.addSecs(3600).toString(Qt::ISODateWithMs)},
                    {u"duration_seconds"_s, 3600}})
                              .toJson();
            QCOMPARE(awaitBlocking(client->transport().send(insert)).status, 201);
        }

        QSignalSpy finished(app.aiReports(), &AIReportSystemIntegration::generateIntentFinished);
        app.openUrl(u"velto://reports/generate"_s);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        const QString reportId = finished.first().at(0).toString();
        QCOMPARE(finished.first().at(1).toString(), QString());
        AIReport *report = app.modelContainer()->mainContext().find<AIReport>(QUuid::fromString(reportId));
        QVERIFY(report);
        QVERIFY(report->content().contains(taskName));
        QCOMPARE(report->workspaceId(), *app.authController()->workspaceId());
        QCOMPARE(demo.backend->database()
                     .query(u"SELECT count(*) FROM ai_reports WHERE id = ?"_s, {reportId.toLower()})
                     .rows.first()
                     .first()
                     .toInt(),
            1);

        auto *mainWindow = qobject_cast<MainWindowModel *>(app.mainWindowModel());
        mainWindow->navigation()->setSidebarSelection(SidebarItem::Tracking);
        app.openUrl(u"velto://reports"_s);
        QTRY_COMPARE(mainWindow->navigation()->sidebarSelection(), std::optional(SidebarItem::AiReports));
    }
};

QTEST_MAIN(AIReportsAppTest)
#include "tst_aireportsapp.moc"
