#include "../supabase/AwaitBlocking.h"
#include "platform/webauth/BrowserWebAuthenticationSession.h"
#include "platform/webauth/WebAuthenticationError.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

/// The browser sign-in opens the page once and finishes with the first callback of its scheme.
class BrowserWebAuthTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void returnsTheCallbackOfItsScheme()
    {
        QList<QUrl> opened;
        BrowserWebAuthenticationSession session(nullptr, [&](const QUrl &url) {
            opened.append(url);
            return true;
        });
        const QUrl page(u"https://auth.example/authorize?provider=github"_s);
        const QUrl callback(u"velto://oauth-callback?code=abc"_s);
        QTimer::singleShot(0, &session, [&] {
            QVERIFY(!session.handleCallback(QUrl(u"other://oauth-callback?code=x"_s)));
            QVERIFY(session.handleCallback(callback));
            QVERIFY(!session.handleCallback(callback)); // taken once
        });
        QCOMPARE(awaitBlocking(session.authenticate(page, u"velto"_s)), callback);
        QCOMPARE(opened, QList<QUrl> {page});
        QVERIFY(!session.isWaiting());
        QVERIFY(!session.handleCallback(callback)); // nobody waits any more
    }

    void endsWithoutCallback_data()
    {
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("kind");
        QTest::addRow("cancelled") << true << true << int(WebAuthenticationError::Kind::Cancelled);
        QTest::addRow("timed out") << true << false << int(WebAuthenticationError::Kind::TimedOut);
        QTest::addRow("no browser") << false << false
                                    << int(WebAuthenticationError::Kind::BrowserUnavailable);
    }

    void endsWithoutCallback()
    {
        QFETCH(bool, browserOpens);
        QFETCH(bool, cancel);
        QFETCH(int, kind);
        BrowserWebAuthenticationSession session(nullptr, [&](const QUrl &) { return browserOpens; });
        session.setTimeout(std::chrono::milliseconds(50));
        if (cancel)
            QTimer::singleShot(0, &session, [&] { session.cancel(); });
        try {
            awaitBlocking(session.authenticate(QUrl(u"https://auth.example/"_s), u"velto"_s));
            QFAIL("no error");
        } catch (const WebAuthenticationError &error) {
            QCOMPARE(int(error.kind()), kind);
        }
        QVERIFY(!session.isWaiting());
    }
};

QTEST_GUILESS_MAIN(BrowserWebAuthTest)
#include "tst_browserwebauth.moc"
