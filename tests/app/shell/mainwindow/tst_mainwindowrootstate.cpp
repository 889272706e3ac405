// Which root screen the main window shows as the sign-in state moves, on a hand-moved clock:
// the launch splash for at most 5 s, the sign-in screen, and the shell revealed 0.45 s after
// a sign-in on the sign-in screen.
#include "app/shell/mainwindow/MainWindowRootState.h"
#include "backend/signin/AuthWindowFrame.h"
#include "platform/foundation/ManualClock.h"

#include <QTest>
#include <QTimeZone>

#include <variant>

using namespace Qt::StringLiterals;

namespace {

using Kind = AuthState::Kind;
using Root = MainWindowRootState::RootContent;

struct Advance {
    int ms;
};
struct Appear { };
/// One step and the root screen expected after it.
struct Step {
    std::variant<Kind, Advance, Appear> action;
    Root expected;
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class MainWindowRootStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsTheSignInState_data()
    {
        QTest::addColumn<Kind>("initial");
        QTest::addColumn<QList<Step>>("steps");
        const Root splash = Root::SplashWithSpinner;

        QTest::addRow("restored within 5 s: straight to the shell")
            << Kind::SignedOut
            << QList<Step> {{Appear {}, splash}, {Advance {3000}, splash}, {Kind::Authenticating, splash},
                   {Kind::SignedIn, Root::MainShell}, {Advance {5000}, Root::MainShell}};
        QTest::addRow("restored after 5 s: sign-in screen, then the shell 0.45 s later")
            << Kind::SignedOut
            << QList<Step> {{Advance {4999}, splash}, {Advance {1}, Root::SignIn},
                   {Kind::SignedIn, Root::Splash}, {Advance {449}, Root::Splash},
                   {Advance {1}, Root::MainShell}};
        QTest::addRow("no session: the restore ends signed out")
            << Kind::Authenticating
            << QList<Step> {{Kind::SignedOut, Root::SignIn}, {Advance {5000}, Root::SignIn}};
        QTest::addRow("a failed restore shows the sign-in screen")
            << Kind::SignedOut << QList<Step> {{Kind::Error, Root::SignIn}};
        QTest::addRow("authenticating leaves the sign-in screen in place")
            << Kind::SignedOut
            << QList<Step> {{Advance {5000}, Root::SignIn}, {Kind::Authenticating, Root::SignIn},
                   {Kind::Error, Root::SignIn}, {Kind::Authenticating, Root::SignIn}};
        QTest::addRow("signing out of the shell shows the sign-in screen at once")
            << Kind::SignedIn
            << QList<Step> {{Appear {}, Root::MainShell}, {Kind::SignedOut, Root::SignIn},
                   {Advance {5000}, Root::SignIn}, {Kind::SignedIn, Root::Splash},
                   {Advance {450}, Root::MainShell}};
        QTest::addRow("already signed in: splash without spinner until the window appears")
            << Kind::SignedIn << QList<Step> {{Advance {6000}, Root::Splash}, {Appear {}, Root::MainShell}};
        QTest::addRow("signed out again before the reveal: no shell")
            << Kind::SignedOut
            << QList<Step> {{Advance {5000}, Root::SignIn}, {Kind::SignedIn, Root::Splash},
                   {Advance {200}, Root::Splash}, {Kind::SignedOut, Root::SignIn},
                   {Advance {1000}, Root::SignIn}};
    }

    void followsTheSignInState()
    {
        QFETCH(Kind, initial);
        QFETCH(QList<Step>, steps);
        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc()));
        MainWindowRootState state(&clock, initial);
        int index = 0;
        for (const Step &step : steps) {
            if (const Kind *kind = std::get_if<Kind>(&step.action))
                state.setAuthState(*kind);
            else if (const Advance *advance = std::get_if<Advance>(&step.action))
                clock.advance(advance->ms);
            else
                state.appear();
            QCoreApplication::processEvents();
            if (state.rootContent() != step.expected)
                QFAIL(qPrintable(u"step %1: root %2, expected %3"_s.arg(index)
                                     .arg(int(state.rootContent()))
                                     .arg(int(step.expected))));
            ++index;
        }
    }

    void windowFrameFollowsTheSignInState()
    {
        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc()));
        MainWindowRootState state(&clock, Kind::SignedOut);
        QCOMPARE(state.authWindowMode(), -1);
        clock.advance(MainWindowRootState::launchResolutionMs);
        QTRY_COMPARE(state.authWindowMode(), int(AuthWindowMode::Compact));
        state.setAuthState(Kind::SignedIn);
        QCOMPARE(state.authWindowMode(), int(AuthWindowMode::Expanded));
    }
};

QTEST_MAIN(MainWindowRootStateTest)
#include "tst_mainwindowrootstate.moc"
