// The running program against the local backend with the demo account, on the Rules section: the
// built-in categories appear, a captured session reaches the review card, and "Remember" with rules
// shared stores a rule that reaches the backend. A process of its own, since the backend client is
// made once per process.
#include "AppWindowProbe.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "activity/views/rules/ActivityReviewCardModel.h"
#include "activity/views/rules/ActivityRowsModel.h"
#include "activity/views/rules/ActivityRulesModel.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/MainWindowNavigation.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "backend/AuthController.h"
#include "models/ActivityRule.h"
#include "models/ActivitySession.h"
#include "models/Client.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;
using AppWindowProbe::findItem;

class TestRulesApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rulesSectionWithTheDemoAccount()
    {
        QTest::failOnWarning(QRegularExpression(u"qrc:|\\.qml"_s));
        DemoBackendApp demo;
        QVERIFY(demo.start());
        {
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
            stored.setValue(u"activityLocalOnlyMode"_s, false);
        }
        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto *window = qobject_cast<MainWindowModel *>(app.mainWindowModel());
        ModelContext &context = app.services()->timerEngine()->modelContext();
        waitForSignInPullsToSettle(*app.authController());
        QTRY_VERIFY_WITH_TIMEOUT(!context.fetch<Client>().empty(), 10000);

        window->navigation()->select(u"Rules"_s);
        QTRY_VERIFY(findItem(main->contentItem(), u"rulesTitle"_s));
        auto *rules = qobject_cast<ActivityRulesModel *>(app.activityRules());
        QVERIFY(rules);
        QTRY_COMPARE(rules->categories()->count(), 10);
        QCOMPARE(findItem(main->contentItem(), u"ruleStatusText"_s)->property("text").toString(),
            u"Rules sync across your account; app capture runs only in X11 desktop sessions."_s);

        // A session captured while a timer ran reaches the card; Remember stores a rule the server holds.
        AuthController *auth = app.authController();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        context.insert(ActivitySession::make({.userId = auth->authState().userId(),
            .workspaceId = auth->workspaceId(),
            .startedAt = now.addSecs(-900),
            .endedAt = now.addSecs(-300),
            .appName = u"Editor"_s,
            .bundleIdentifier = u"org.example.Editor"_s,
            .windowTitle = u"homepage.css"_s,
            .createdAt = now,
            .updatedAt = now}));
        context.save(u"test session"_s);
        QTRY_VERIFY(findItem(main->contentItem(), u"reviewCard"_s));
        for (const QString &mode : {u"light"_s, u"dark"_s}) {
            app.appearance()->applyAppearanceMode(mode);
            AppWindowProbe::save(main, u"rulesapp-%1.png"_s.arg(mode));
        }
        rules->acceptReview(true);
        QTRY_COMPARE(rules->rules()->count(), 1);
        ActivityRule *rule = rules->visibleRules().front();
        QCOMPARE(rule->pattern(), u"org.example.editor"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!rule->serverBase().isEmpty(), 10000);
        QVERIFY(!rule->needsSync());
    }
};

QTEST_MAIN(TestRulesApp)
#include "tst_rulesapp.moc"
