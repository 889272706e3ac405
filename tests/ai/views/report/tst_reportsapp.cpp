// The running program against the local backend: two hours on a demo task, a report of the day
// generated through the backend, then the Reports section lists it and a click shows it: the
// scope, the period and model, the title, the time breakdown and the text in cards; an index entry
// scrolls to its section, Save as Markdown writes a file that reads back and Copy fills the
// clipboard. A process of its own, since the backend client is made once per process.
#include "AppWindowProbe.h"
#include "AwaitBlocking.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "ai/AIReportSystemIntegration.h"
#include "ai/report/AIReportExporter.h"
#include "ai/views/report/AIReportContentModel.h"
#include "ai/views/report/ReportScrollTracker.h"
#include "ai/views/screen/AIReportsScreenModel.h"
#include "app/AppScenes.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "backend/AuthController.h"
#include "backend/SharedBackendClient.h"
#include "localbackend/Database.h"
#include "models/AIReport.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MainWindowPlugin)

using namespace Qt::StringLiterals;

class ReportsAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aGeneratedReportIsListedAndRead()
    {
        DemoBackendApp demo;
        demo.settings.reportJobQueuedMs = 0;
        demo.settings.reportJobRunningMs = 0;
        QVERIFY(demo.start());
        {
            // Straight to the screens: no onboarding or what's-new sheet over them.
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        // Each pull the sign-in started returns the window to Tracking: select a section after them.
        if (!QTest::currentTestFailed())
            waitForSignInPullsToSettle(*app.authController());
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(app.authController()->workspaceId().has_value(), 10000);
        const QString workspace = app.authController()->workspaceId()->toString(QUuid::WithoutBraces);

        const localbackend::SqlRows tasks = demo.backend->database().query(
            u"SELECT id FROM tasks WHERE workspace_id = ? ORDER BY name LIMIT 1"_s, {workspace});
        QVERIFY(!tasks.rows.isEmpty());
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
            insert.body
                = QJsonDocument(QJsonObject {{u"workspace_id"_s, workspace},
                                    {u"task_id"_s, tasks.rows.first().at(0).toString()},
                                    {u"started_at"_s, started.toString(Qt::ISODateWithMs)},
                                    {u"ended_at"_s, started.addSecs(3600).toString(Qt::ISODateWithMs)},
                                    {u"duration_seconds"_s, 3600}})
                      .toJson();
            QCOMPARE(awaitBlocking(client->transport().send(insert)).status, 201);
        }
        QSignalSpy finished(app.aiReports(), &AIReportSystemIntegration::generateIntentFinished);
        app.openUrl(u"velto://reports/generate"_s);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        AIReport *report = app.modelContainer()->mainContext().find<AIReport>(
            QUuid::fromString(finished.first().at(0).toString()));
        QVERIFY(report);

        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QTRY_VERIFY_WITH_TIMEOUT(main->findChild<QQuickItem *>(u"mainShell"_s), 15000);
        // The window takes its declared size when it first shows, which a loaded machine may reach
        // after the shell is built: resize once it shows, wide enough for the section index.
        QTRY_VERIFY_WITH_TIMEOUT(main->isExposed(), 15000);
        main->resize(1280, 800);
        QTRY_COMPARE(main->width(), 1280);
        static_cast<MainWindowModel *>(app.mainWindowModel())->navigation()->select(u"Reports"_s);
        QQuickItem *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (row = AppWindowProbe::findItem(main->contentItem(), u"reportRow"_s)), 10000);
        AppWindowProbe::save(main, u"reports-app-list.png"_s);
        QTest::mouseClick(main, Qt::LeftButton, {},
            row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());

        auto *list = qobject_cast<AIReportsScreenModel *>(app.aiReportsList());
        QTRY_VERIFY(list->selectedContent());
        AIReportContentModel *content = list->selectedContent();
        QTRY_VERIFY(AppWindowProbe::findItem(main->contentItem(), u"reportContent"_s));
        QQuickItem *view = AppWindowProbe::findItem(main->contentItem(), u"reportContent"_s);
        QCOMPARE(
            AppWindowProbe::findItem(view, u"scopeBadgeText"_s)->property("text").toString(), u"Personal"_s);
        QCOMPARE(
            AppWindowProbe::findItem(view, u"reportTitle"_s)->property("text").toString(), report->title());
        QCOMPARE(content->facts().value(0).toMap().value(u"text"_s).toString(), report->formattedDateRange());
        QCOMPARE(content->facts().value(1).toMap().value(u"text"_s).toString(), report->modelUsed());
        QVERIFY(AppWindowProbe::findItem(view, u"visualizationSection"_s));
        QCOMPARE(AppWindowProbe::findItem(view, u"kpiValue"_s)->property("text").toString(), u"2"_s);
        QTRY_VERIFY(AppWindowProbe::findItem(view, u"reportSectionCard"_s));
        AppWindowProbe::save(main, u"reports-app-report.png"_s);

        // An index entry scrolls its section to the top.
        // The document and its index are laid out over several frames, slow on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(
            AppWindowProbe::findItem(view, u"documentRenderer"_s)->property("complete").toBool(), 20000);
        QQuickItem *last = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(AppWindowProbe::findItem(view, u"indexTitle"_s), 20000);
        std::function<void(QQuickItem *)> lastTitle = [&](QQuickItem *item) {
            if (item->isVisible() && item->objectName() == u"indexTitle"_s)
                last = item;
            for (QQuickItem *child : item->childItems())
                lastTitle(child);
        };
        lastTitle(AppWindowProbe::findItem(view, u"sectionIndexList"_s));
        QVERIFY(last);
        QTest::mouseClick(main, Qt::LeftButton, {},
            last->mapToScene(QPointF(last->width() / 2, last->height() / 2)).toPoint());
        QVERIFY(content->tracker()->programmaticScroll());
        QTRY_VERIFY(!content->tracker()->programmaticScroll());

        QTemporaryDir dir;
        content->finishExport(AIReportContentModel::Markdown, QUrl::fromLocalFile(dir.filePath(u"r.md"_s)));
        QFile written(dir.filePath(u"r.md"_s));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), AIReportExporter::exportMarkdown(*report));
        QTest::mouseClick(main, Qt::LeftButton, {},
            AppWindowProbe::findItem(view, u"copyButton"_s)->mapToScene(QPointF(10, 10)).toPoint());
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), report->displayContent());
    }
};

QTEST_MAIN(ReportsAppTest)
#include "tst_reportsapp.moc"
