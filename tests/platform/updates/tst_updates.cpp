#include "platform/updates/UpdaterService.h"

#include "LoopbackHttpResponder.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class UpdatesTest : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void recordOpenedUrl(const QUrl &url) { m_openedUrls.append(url); }

private:
    QList<QUrl> m_openedUrls;

private Q_SLOTS:
    void initTestCase() { QDesktopServices::setUrlHandler(u"https"_s, this, "recordOpenedUrl"); }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"https"_s); }
    void init() { m_openedUrls.clear(); }

    void checkReadsTheFeed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<UpdaterService::State>("state");
        QTest::addColumn<QString>("message");
        const QByteArray newer
            = "{\"version\": \"1.10.0\", \"url\": \"https://velto.example/releases/1.10.0\"}";
        QTest::addRow("newer") << 200 << newer << UpdaterService::State::UpdateAvailable
                               << u"Velto 1.10.0 is available. You have 1.9.2."_s;
        QTest::addRow("same") << 200
                              << QByteArray("{\"version\": \"1.9.2\", \"url\": \"https://velto.example/r\"}")
                              << UpdaterService::State::UpToDate
                              << u"Velto 1.9.2 is the newest version available."_s;
        QTest::addRow("older") << 200
                               << QByteArray("{\"version\": \"1.9.0\", \"url\": \"https://velto.example/r\"}")
                               << UpdaterService::State::UpToDate
                               << u"Velto 1.9.2 is the newest version available."_s;
        QTest::addRow("page not a web page")
            << 200 << QByteArray("{\"version\": \"2.0\", \"url\": \"file:///usr/bin/installer\"}")
            << UpdaterService::State::Failed << u"Velto could not check for updates. Try again later."_s;
        QTest::addRow("not json") << 200 << QByteArray("<rss/>") << UpdaterService::State::Failed
                                  << u"Velto could not check for updates. Try again later."_s;
        QTest::addRow("server error") << 500 << newer << UpdaterService::State::Failed
                                      << u"Velto could not check for updates. Try again later."_s;
    }

    void checkReadsTheFeed()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, feed);
        QFETCH(UpdaterService::State, state);
        QFETCH(QString, message);
        LoopbackHttpResponder server;
        server.setResponse(status, feed);
        UpdaterService updater(server.url(u"/feed.json"_s), QVersionNumber(1, 9, 2));

        updater.checkForUpdates();
        QCOMPARE(updater.state(), UpdaterService::State::Checking);
        QTRY_VERIFY(updater.state() != UpdaterService::State::Checking);
        QCOMPARE(updater.state(), state);
        QCOMPARE(updater.message(), message);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path, "/feed.json");

        updater.openReleasePage();
        const QList<QUrl> expectedOpened = state == UpdaterService::State::UpdateAvailable
            ? QList<QUrl> {QUrl(u"https://velto.example/releases/1.10.0"_s)}
            : QList<QUrl> {};
        QCOMPARE(m_openedUrls, expectedOpened);
    }

    void offWithoutAnAcceptableFeed_data()
    {
        QTest::addColumn<QUrl>("feedUrl");
        QTest::addRow("no feed") << QUrl();
        QTest::addRow("plain http elsewhere") << QUrl(u"http://updates.example.com/feed.json"_s);
    }

    void offWithoutAnAcceptableFeed()
    {
        QFETCH(QUrl, feedUrl);
        UpdaterService updater(feedUrl, QVersionNumber(1, 0));
        QSignalSpy changed(&updater, &UpdaterService::stateChanged);
        updater.checkForUpdates();
        QCOMPARE(updater.state(), UpdaterService::State::NotConfigured);
        QCOMPARE(updater.message(), u"Software updates are not configured for this build."_s);
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(UpdatesTest)
#include "tst_updates.moc"
