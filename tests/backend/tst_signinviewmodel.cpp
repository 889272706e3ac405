#include "SignInTestRig.h"
#include "backend/signin/LoginTimeout.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/webauth/BrowserWebAuthenticationSession.h"
#include "platform/webauth/WebAuthenticationError.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

/// The sign-in flows against the local backend with the real session controller: what each
/// flow writes into the card's state, and what reaches the backend.
class SignInViewModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passwordSignIn_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: signed in

        QTest::addRow("right password") << u"ann@example.com"_s << u"password1"_s << QString();
        QTest::addRow("blanks around the address")
            << u" \tann@example.com  "_s << u"password1"_s << QString();
        QTest::addRow("wrong password")
            << u"ann@example.com"_s << u"nope"_s << u"Invalid email or password. Please try again."_s;
        QTest::addRow("empty password")
            << u"ann@example.com"_s << QString() << u"Email and password are required."_s;
    }

    void passwordSignIn()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        SignInTestRig rig;
        rig.backend.signUp(u"ann@example.com"_s);
        SignInViewModel model(rig.dependencies());
        model.setEmail(email);
        model.setPassword(password);
        QSignalSpy loading(&model, &SignInViewModel::isLoadingChanged);

        awaitBlocking(model.signInWithPassword());

        QCOMPARE(loading.count(), 2);
        QVERIFY(!model.isLoading());
        QCOMPARE(rig.auth.isSignedIn(), message.isEmpty());
        QCOMPARE(model.errorMessage().value_or(QString()), message);
        // Never written back trimmed; a sign-in leaves nothing typed behind.
        QCOMPARE(model.email(), message.isEmpty() ? QString() : email);
    }

    void signOutLeavesACleanCard_data()
    {
        QTest::addColumn<bool>("withCode");
        QTest::addRow("password") << false;
        QTest::addRow("one-time code") << true;
    }

    void signOutLeavesACleanCard()
    {
        QFETCH(bool, withCode);
        SignInTestRig rig;
        rig.backend.signUp(u"ann@example.com"_s);
        SignInViewModel model(rig.dependencies());
        // Nobody has signed in here yet: the card greets a newcomer; after a sign-out, back.
        QCOMPARE(model.greeting(), u"Welcome to Velto"_s);
        model.setEmail(u"ann@example.com"_s);
        model.setPassword(u"wrong"_s);
        awaitBlocking(model.signInWithPassword());
        QVERIFY(model.errorMessage());
        QCOMPARE(model.greeting(), u"Welcome to Velto"_s);
        if (withCode) {
            awaitBlocking(model.sendSignInCode());
            model.filterCodeInput(rig.backend.backend().mailbox().latestCode(u"ann@example.com"_s));
            awaitBlocking(model.verifySignInCode());
        } else {
            model.setPassword(QString::fromLatin1(SignInTestRig::password));
            awaitBlocking(model.signInWithPassword());
        }
        QTRY_VERIFY(rig.auth.isSignedIn());

        awaitBlocking(rig.auth.signOut());
        QCOMPARE(model.greeting(), u"Welcome back"_s);
        QCOMPARE(model.email(), QString());
        QCOMPARE(model.password(), QString());
        QCOMPARE(model.errorMessage(), std::nullopt);
        QVERIFY(!model.showLinkSent());
        QCOMPARE(model.magicCode(), QString());
        QCOMPARE(model.focusedField(), SignInViewModel::NoField);
    }

    void errorPresentBeforeTheViewIsNotShown()
    {
        SignInTestRig rig;
        awaitBlocking(rig.auth.signInWithEmail(QString(), QString()));
        QCOMPARE(rig.auth.authState().kind(), AuthState::Kind::Error);
        SignInViewModel model(rig.dependencies());
        QCOMPARE(model.errorMessage(), std::nullopt);
    }

    void codeSignIn()
    {
        SignInTestRig rig;
        rig.backend.signUp(u"ann@example.com"_s);
        SignInViewModel model(rig.dependencies());
        model.setEmail(u"  ann@example.com\n"_s);

        awaitBlocking(model.sendSignInCode());

        QVERIFY(model.showLinkSent());
        QCOMPARE(model.focusedField(), SignInViewModel::MagicCode);
        QCOMPARE(model.magicCode(), QString());
        QVERIFY(!model.isLoading());
        QVERIFY(model.codeSentMessage().contains(u"to   ann@example.com\n. Enter it"_s)); // as typed
        const QString code = rig.backend.backend().mailbox().latestCode(u"ann@example.com"_s);
        QVERIFY(!code.isEmpty());

        // A wrong code: every kind is refused, the last refusal is shown, the code is kept.
        model.filterCodeInput(u"000000"_s);
        awaitBlocking(model.verifySignInCode());
        QVERIFY(model.errorMessage().has_value());
        QCOMPARE(model.magicCode(), u"000000"_s);
        QVERIFY(model.showLinkSent());
        QVERIFY(!rig.auth.isSignedIn());

        model.filterCodeInput(u" "_s + code.left(3) + u" "_s + code.mid(3));
        QCOMPARE(model.magicCode(), code);
        awaitBlocking(model.verifySignInCode());
        QVERIFY(!model.isLoading());
        QTRY_VERIFY(rig.auth.isSignedIn());
        QCOMPARE(rig.auth.userEmail(), u"ann@example.com"_s);
    }

    void emptyInputStopsCodeFlows()
    {
        SignInTestRig rig;
        SignInViewModel model(rig.dependencies());
        QSignalSpy loading(&model, &SignInViewModel::isLoadingChanged);
        awaitBlocking(model.sendSignInCode()); // no address
        model.setEmail(u"ann@example.com"_s);
        awaitBlocking(model.verifySignInCode()); // no code
        model.filterCodeInput(u"abc"_s);
        QVERIFY(!model.canVerifyCode());
        awaitBlocking(model.verifySignInCode());
        QCOMPARE(loading.count(), 0);
        QCOMPARE(model.errorMessage(), std::nullopt);
    }

    void refusedCodeRequestKeepsTheForm()
    {
        SignInTestRig rig;
        SignInViewModel model(rig.dependencies());
        model.setEmail(u"not an address"_s);
        awaitBlocking(model.sendSignInCode());
        QVERIFY(!model.showLinkSent());
        QVERIFY(model.errorMessage().has_value());
        QVERIFY(!model.isLoading());
    }

    void returnToEmailEntry()
    {
        SignInTestRig rig;
        SignInViewModel model(rig.dependencies());
        model.setEmail(u"ann@example.com"_s);
        model.setPassword(u"secret"_s);
        awaitBlocking(model.sendSignInCode());
        model.filterCodeInput(u"12"_s);
        model.returnToEmailEntry();
        QVERIFY(!model.showLinkSent());
        QCOMPARE(model.email(), QString());
        QCOMPARE(model.magicCode(), QString());
        QCOMPARE(model.errorMessage(), std::nullopt);
        QCOMPARE(model.password(), u"secret"_s);
    }

    void webSignIn_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addRow("google") << u"google"_s;
        QTest::addRow("github") << u"github"_s;
        QTest::addRow("apple") << u"apple"_s;
    }

    void webSignIn()
    {
        QFETCH(QString, provider);
        SignInTestRig rig;
        rig.person.email = provider + u".user@localbackend.test"_s;
        SignInViewModel model(rig.dependencies());
        awaitBlocking(model.signInWithProvider(QString(provider)));
        QCOMPARE(model.errorMessage(), std::nullopt);
        QVERIFY(!model.isLoading());
        QTRY_VERIFY(rig.auth.isSignedIn());
        QCOMPARE(rig.auth.userEmail(), provider + u".user@localbackend.test"_s);
    }

    void browserSignInWithoutACallbackEnds_data()
    {
        QTest::addColumn<bool>("personCancels");
        QTest::addRow("the person comes back and cancels") << true;
        QTest::addRow("the limit passes") << false;
    }

    void browserSignInWithoutACallbackEnds()
    {
        QFETCH(bool, personCancels);
        SignInTestRig rig;
        QList<QUrl> opened;
        BrowserWebAuthenticationSession browser(nullptr, [&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        SignInViewModel model(rig.dependencies(&browser));
        auto flow = model.signInWithProvider(u"github"_s);
        QVERIFY(model.isLoading());
        QVERIFY(model.isWaitingForBrowser());
        QVERIFY(browser.isWaiting());
        if (personCancels) {
            model.cancelBrowserSignIn();
        } else {
            rig.clock.advance(19'000);
            QCoreApplication::processEvents();
            QVERIFY(model.isWaitingForBrowser());
            rig.clock.advance(1'000);
        }
        awaitBlocking(std::move(flow));
        QCOMPARE(model.errorMessage(),
            personCancels ? WebAuthenticationError(WebAuthenticationError::Kind::Cancelled).message()
                          : SignInTimeoutError::message);
        QVERIFY(!model.isLoading());
        QVERIFY(!model.isWaitingForBrowser());
        QVERIFY(!browser.isWaiting());
        QVERIFY(!rig.auth.isSignedIn());

        // The browser is free for the next try, which goes through to the callback.
        auto again = model.signInWithProvider(u"github"_s);
        QCOMPARE(opened.size(), 2);
        rig.person.email = u"github.user@localbackend.test"_s;
        HttpRedirectWebAuthenticationSession provider(&rig.network, std::ref(rig.person));
        const QUrl callback = awaitBlocking(provider.authenticate(opened.last(), u"velto"_s));
        QVERIFY(browser.handleCallback(callback));
        awaitBlocking(std::move(again));
        QTRY_VERIFY(rig.auth.isSignedIn());
        QCOMPARE(model.errorMessage(), std::nullopt);
    }

    void unkeptSessionIsSaidOnce()
    {
        SignInTestRig rig(std::make_shared<AbsentKeyring>());
        rig.backend.signUp(u"ann@example.com"_s);
        SignInViewModel model(rig.dependencies());
        QSignalSpy notices(&model, &SignInViewModel::sessionNoticeChanged);
        model.setEmail(u"ann@example.com"_s);
        model.setPassword(QString::fromLatin1(SignInTestRig::password));
        awaitBlocking(model.signInWithPassword());
        QVERIFY(rig.auth.isSignedIn()); // the session serves this run
        QCOMPARE(model.sessionNotice(),
            u"This session will not be kept after Velto quits: no keyring service is running."_s);

        awaitBlocking(rig.client->auth().refreshSession()); // fails to be kept again
        model.dismissSessionNotice();
        awaitBlocking(rig.auth.signOut());
        model.setEmail(u"ann@example.com"_s);
        model.setPassword(QString::fromLatin1(SignInTestRig::password));
        awaitBlocking(model.signInWithPassword());
        QVERIFY(rig.auth.isSignedIn());
        QCOMPARE(model.sessionNotice(), QString());
        QCOMPARE(notices.count(), 2); // shown, dismissed
    }

    void silentBackendTimesOut()
    {
        SignInTestRig rig;
        QTcpServer silent; // accepts connections and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        SupabaseClient unreachable(QUrl(u"http://127.0.0.1:%1"_s.arg(silent.serverPort())), u"anon"_s);
        auto deps = rig.dependencies();
        deps.client = &unreachable;
        SignInViewModel model(deps);
        model.setEmail(u"ann@example.com"_s);
        auto flow = model.sendSignInCode();
        QVERIFY(model.isLoading());
        QTimer::singleShot(50, &rig.clock, [&rig] { rig.clock.advance(20'000); });
        awaitBlocking(std::move(flow));
        QCOMPARE(model.errorMessage(),
            u"Sign-in is taking longer than expected. Check your connection and try again."_s);
        QVERIFY(!model.isLoading());
        QVERIFY(!model.showLinkSent());
    }
};

QTEST_GUILESS_MAIN(SignInViewModelTest)
#include "tst_signinviewmodel.moc"
