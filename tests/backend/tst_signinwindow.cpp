#include "EventLoopWaits.h"
#include "FrameWaits.h"
#include "SignInTestRig.h"
#include "backend/SupabaseConfig.h"
#include "backend/signin/LoginBeamsBackground.h"
#include "backend/signin/SignInWindow.h"
#include "platform/webauth/BrowserWebAuthenticationSession.h"
#include "platform/webauth/WebAuthenticationError.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>
#include <QTest>
#include <QVariantAnimation>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)

using namespace Qt::StringLiterals;

/// The sign-in window as a person uses it, offscreen: typing, pressing the buttons, and the
/// window turning into the signed-in window. Screenshots land in the build folder.
class SignInWindowTest : public QObject {
    Q_OBJECT

    static QQuickItem *item(QQuickView *view, const QString &name)
    {
        return view->rootObject()->findChild<QQuickItem *>(name);
    }

    static void click(QQuickView *view, QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY(target->isVisible());
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(view, Qt::LeftButton, {}, centre.toPoint());
    }

    static void typeText(QWindow *window, const QString &text)
    {
        for (const char c : text.toLatin1())
            QTest::keyClick(window, c);
    }

    static void save(QQuickView *view, const QString &name)
    {
        QVERIFY(FrameWaits::waitForSettledFrame(*view));
        const QString path = QDir(QStringLiteral(VELTO_SCREENSHOT_DIR)).filePath(name);
        QVERIFY(view->grabWindow().save(path));
    }

    /// The frames the window draws while the animation clock ticks @p ticks times: an animation in
    /// it would draw at each tick, however slowly the machine runs them.
    static int framesOverAnimationTicks(QQuickWindow *window, int ticks)
    {
        int frames = 0;
        const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
        QVariantAnimation clock;
        clock.setStartValue(0.0);
        clock.setEndValue(1.0);
        clock.setDuration(3600 * 1000);
        int ticked = 0;
        QObject::connect(&clock, &QVariantAnimation::valueChanged, [&ticked] { ++ticked; });
        clock.start();
        const bool ticking = QTest::qWaitFor([&ticked, ticks] { return ticked >= ticks; }, 30000);
        QObject::disconnect(counting);
        return ticking ? frames : -1;
    }

    static std::unique_ptr<SignInWindow> openWindow(
        SignInTestRig &rig, WebAuthenticationSession *web = nullptr)
    {
        auto window = std::make_unique<SignInWindow>(rig.dependencies(web));
        window->view()->rootObject()->setProperty("dark", false);
        window->show();
        if (!QTest::qWaitForWindowExposed(window->view()))
            qFatal("sign-in window not shown");
        return window;
    }

private Q_SLOTS:
    void initTestCase() { QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR)); }

    void typesCredentialsAndSignsIn()
    {
        SignInTestRig rig;
        rig.backend.signUp(u"ann@example.com"_s);
        auto window = openWindow(rig);
        QQuickView *view = window->view();
        QQmlComponent signedIn(view->engine());
        signedIn.setData(
            "import QtQuick\nRectangle { color: \"#F4F7F0\"; Text { objectName: \"signedInLabel\";"
            " anchors.centerIn: parent; text: \"Signed in\"; font.pixelSize: 24 } }",
            QUrl());
        view->rootObject()->setProperty("signedInContent", QVariant::fromValue(&signedIn));
        QTRY_COMPARE(view->size(), QSize(440, 620));

        click(view, item(view, u"signIn.emailField"_s));
        typeText(view, u"ann@example.com"_s);
        QTest::keyClick(view, Qt::Key_Return); // on to the password
        typeText(view, QString::fromLatin1(SignInTestRig::password));
        QCOMPARE(window->viewModel()->email(), u"ann@example.com"_s);
        QCOMPARE(window->viewModel()->password(), QString::fromLatin1(SignInTestRig::password));
        QCOMPARE(
            item(view, u"signIn.passwordField"_s)->property("displayText").toString().contains(u"password"_s),
            false);
        save(view, u"signin-compact.png"_s);

        click(view, item(view, u"signIn.submitButton"_s));
        QTRY_VERIFY(rig.auth.isSignedIn());
        QTRY_VERIFY(item(view, u"signedInLabel"_s));
        QVERIFY(!item(view, u"signInCard"_s));
        QTRY_COMPARE(view->size(), QSize(1000, 640));
        save(view, u"signin-expanded.png"_s);
        // Signed in and left alone, the window draws nothing: no hidden splash or card animates on.
        QTRY_VERIFY(view->rootObject()->findChildren<LoginBeamsBackground *>().isEmpty());
        // The last frame of the resize, then a second's worth of animation ticks.
        QVERIFY(FrameWaits::waitForSettledFrame(*view));
        QCOMPARE(framesOverAnimationTicks(view, 60), 0);
    }

    void backgroundAnimatesOnlyWhileItCanBeSeen()
    {
        SignInTestRig rig;
        auto window = openWindow(rig);
        QQuickView *view = window->view();
        const QList<LoginBeamsBackground *> backgrounds
            = view->rootObject()->findChildren<LoginBeamsBackground *>();
        QCOMPARE(backgrounds.size(), 1); // the card's; the splash is gone once the sign-in shows
        LoginBeamsBackground *background = backgrounds.first();
        QVERIFY(background->isAnimating());
        int frames = 0;
        const auto counting = connect(view, &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
        QTRY_VERIFY(frames > 5);
        disconnect(counting);

        view->hide();
        QVERIFY(!background->isAnimating());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QVERIFY(background->isAnimating());
        background->setVisible(false);
        QVERIFY(!background->isAnimating());
        background->setVisible(true);
        background->setLiveTicksEnabled(false);
        QVERIFY(!background->isAnimating());
    }

    void wrongPasswordShowsTheMessageLine()
    {
        SignInTestRig rig;
        rig.backend.signUp(u"ann@example.com"_s);
        auto window = openWindow(rig);
        QQuickView *view = window->view();
        click(view, item(view, u"signIn.emailField"_s));
        typeText(view, u"ann@example.com"_s);
        click(view, item(view, u"signIn.passwordField"_s));
        typeText(view, u"wrong"_s);
        QTest::keyClick(view, Qt::Key_Return);
        QQuickItem *message = item(view, u"messageLine"_s);
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->property("text").toString(), u"Invalid email or password. Please try again."_s);
        QVERIFY(!item(view, u"loadingOverlay"_s)->isVisible());
        QVERIFY(!rig.auth.isSignedIn());
    }

    void codeEntryTakesDigitsOnly()
    {
        SignInTestRig rig;
        auto window = openWindow(rig);
        QQuickView *view = window->view();
        window->view()->rootObject()->setProperty("dark", true);
        click(view, item(view, u"signIn.emailField"_s));
        typeText(view, u"ann@example.com"_s);
        click(view, item(view, u"signIn.sendCodeButton"_s));
        QTRY_VERIFY(item(view, u"codeEntry"_s));
        QQuickItem *code = item(view, u"signIn.magicCodeField"_s);
        QTRY_VERIFY(code->hasActiveFocus());
        QQuickItem *verify = item(view, u"signIn.verifyCodeButton"_s);
        QVERIFY(!verify->isEnabled());

        typeText(view, u"12a 3-b4"_s);
        QTRY_COMPARE(code->property("text").toString(), u"1234"_s);
        QCOMPARE(window->viewModel()->magicCode(), u"1234"_s);
        QVERIFY(verify->isEnabled());
        QVERIFY(item(view, u"codeSentMessage"_s)->property("text").toString().contains(u"ann@example.com"_s));
        save(view, u"signin-code-dark.png"_s); // once the card's height settles
    }

    void configurationWarningAndOverlay()
    {
        SignInTestRig rig;
        QTcpServer silent; // accepts and never answers, so the flow stays running
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        SupabaseClient unreachable(QUrl(u"http://127.0.0.1:%1"_s.arg(silent.serverPort())), u"anon"_s);
        auto deps = rig.dependencies();
        deps.client = &unreachable;
        deps.configurationIssue = [] { return std::optional<QString>(u"Missing SUPABASE_URL."_s); };
        SignInWindow window(deps);
        window.show();
        QQuickView *view = window.view();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QQuickItem *warning = item(view, u"configurationWarning"_s);
        QVERIFY(warning->isVisible());
        const QString text = warning->property("text").toString();
        QCOMPARE(text, u"Missing SUPABASE_URL.\n"_s + SupabaseConfig::setupHint());
        // Where the settings go, by name.
        QVERIFY(
            text.contains(u"SUPABASE_URL and SUPABASE_ANON_KEY"_s) && text.endsWith(u"/Supabase.json."_s));

        click(view, item(view, u"signIn.emailField"_s));
        typeText(view, u"ann@example.com"_s);
        click(view, item(view, u"signIn.sendCodeButton"_s));
        QQuickItem *overlay = item(view, u"loadingOverlay"_s);
        QTRY_VERIFY(overlay->isVisible());
        QCOMPARE(overlay->size(), item(view, u"signInCard"_s)->size());
        // The overlay takes the click: a password sign-in without a password would fail at once.
        click(view, item(view, u"signIn.submitButton"_s));
        EventLoopWaits::runDueEvents();
        QCOMPARE(rig.auth.authState().kind(), AuthState::Kind::SignedOut);
        QCOMPARE(window.viewModel()->errorMessage(), std::nullopt);
        rig.clock.advance(20'000);
        QTRY_VERIFY(!overlay->isVisible());
        QCOMPARE(item(view, u"messageLine"_s)->property("text").toString(),
            u"Sign-in is taking longer than expected. Check your connection and try again."_s);
        QVERIFY(warning->isVisible());
    }

    void browserWaitCanBeCancelled()
    {
        SignInTestRig rig;
        BrowserWebAuthenticationSession browser(nullptr, [](const QUrl &) { return true; });
        auto window = openWindow(rig, &browser);
        QQuickView *view = window->view();
        click(view, item(view, u"signIn.githubButton"_s));
        QQuickItem *cancel = item(view, u"signIn.cancelBrowserButton"_s);
        QTRY_VERIFY(cancel->isVisible());
        click(view, cancel);
        QTRY_VERIFY(!item(view, u"loadingOverlay"_s)->isVisible());
        QCOMPARE(item(view, u"messageLine"_s)->property("text").toString(),
            WebAuthenticationError(WebAuthenticationError::Kind::Cancelled).message());
        QVERIFY(!browser.isWaiting());
    }

    void unkeptSessionNoticeShowsOverTheSignedInWindow()
    {
        SignInTestRig rig(std::make_shared<AbsentKeyring>());
        rig.backend.signUp(u"ann@example.com"_s);
        auto window = openWindow(rig);
        QQuickView *view = window->view();
        QQmlComponent signedIn(view->engine());
        signedIn.setData("import QtQuick\nRectangle { color: \"#F4F7F0\" }", QUrl());
        view->rootObject()->setProperty("signedInContent", QVariant::fromValue(&signedIn));
        QQuickItem *notice = item(view, u"sessionNotice"_s);
        QVERIFY(!notice->isVisible());

        rig.auth.requestSignInWithEmail(u"ann@example.com"_s, QString::fromLatin1(SignInTestRig::password));
        QTRY_VERIFY(rig.auth.isSignedIn());
        QTRY_VERIFY(notice->isVisible());
        QTRY_COMPARE(view->size(), QSize(1000, 640));
        save(view, u"signin-session-notice.png"_s);
        click(view, item(view, u"sessionNotice.dismiss"_s));
        QTRY_VERIFY(!notice->isVisible());
    }

    void splashShowsTheSpinnerOnlyWhenAsked()
    {
        QQuickView view;
        view.engine()->addImportPath(u"qrc:/qt/qml"_s);
        view.setInitialProperties({{u"showsSpinner"_s, false}});
        view.setSource(QUrl(u"qrc:/qt/qml/Velto/SignIn/AuthPhaseSplashView.qml"_s));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(440, 620);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *logo = item(&view, u"splashLogo"_s);
        const QPointF centre = logo->mapToScene(QPointF(36, 36));
        QCOMPARE(centre, QPointF(220, 310));
        QVERIFY(!item(&view, u"splashSpinner"_s)->isVisible());
        view.rootObject()->setProperty("showsSpinner", true);
        QVERIFY(item(&view, u"splashSpinner"_s)->isVisible());
        QCOMPARE(logo->mapToScene(QPointF(36, 36)), centre);
        save(&view, u"signin-splash.png"_s);
    }
};

QTEST_MAIN(SignInWindowTest)
#include "tst_signinwindow.moc"
