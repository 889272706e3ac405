// The estimates in the whole program against the demo backend: the Estimates section shows the
// list, an untouched new estimate heads it, and an estimate linked to a project gives the task
// sheets its stages.
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "app/AppScenes.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "clients/views/EditorEnvironment.h"
#include "clients/views/TaskStageOptions.h"
#include "estimates/views/EstimatesEnvironment.h"
#include "models/Project.h"
#include "platform/store/ModelContext.h"
#include "tracking/views/sheets/NewTaskSheetModel.h"
#include "tracking/views/sheets/SheetFactory.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MainWindowPlugin)

using namespace Qt::StringLiterals;

class EstimatesAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void demoOwnerBuildsAnEstimateThatFeedsTheTaskSheets()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        // Each pull the sign-in started returns the window to Tracking: select a section after them.
        if (!QTest::currentTestFailed())
            waitForSignInPullsToSettle(*app.authController());
        if (QTest::currentTestFailed())
            return;
        auto *environment = qobject_cast<EstimatesEnvironment *>(app.estimates());
        QVERIFY(environment);
        QTRY_VERIFY(environment->estimatesList()->canCreate());
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QTRY_VERIFY_WITH_TIMEOUT(main->findChild<QQuickItem *>(u"mainShell"_s), 15000);
        auto *window = static_cast<MainWindowModel *>(app.mainWindowModel());
        window->navigation()->select(u"Estimates"_s);
        QQuickItem *emptyCard = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((emptyCard = main->findChild<QQuickItem *>(u"emptyCard"_s)), 10000);
        QVERIFY(emptyCard->isVisible());

        NewEstimateSheetModel *untouched = environment->newEstimateSheet(this);
        QVERIFY(untouched->save());
        const QVariantMap first = environment->estimatesList()->documents()->rows().value(0);
        QCOMPARE(first.value(u"amountText"_s), u"$14,352.00"_s);
        QVERIFY(first.value(u"detailText"_s).toString().startsWith(u"116h • "_s));
        QTRY_VERIFY(!emptyCard->isVisible());

        // Linked to one of the demo's projects, it gives the task sheets its stages.
        NewEstimateSheetModel *linked = environment->newEstimateSheet(this);
        QTRY_VERIFY(linked->projectOptions().size() > 1);
        linked->chooseProject(1);
        QVERIFY(linked->save());
        const QUuid projectId
            = QUuid::fromString(linked->projectOptions().value(1).toMap().value(u"id"_s).toString());
        auto *editors = static_cast<EditorEnvironment *>(app.editorEnvironment());
        Project *project = editors->context().find<Project>(projectId);
        QVERIFY(project);
        QCOMPARE(TaskStageOptions::options(editors->estimates(), projectId).size(), size_t(5));
        NewTaskSheetModel *sheet = static_cast<SheetFactory *>(app.sheets())->newTaskSheet({project}, this);
        QCOMPARE(sheet->stageOptionsForProject(*project).size(), size_t(5));
    }
};

QTEST_MAIN(EstimatesAppTest)
#include "tst_estimatesapp.moc"
