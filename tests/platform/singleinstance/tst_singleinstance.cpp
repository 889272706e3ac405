#include "platform/singleinstance/SingleInstance.h"

#include <QDataStream>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The test binary doubles as the second launch: "--second-instance <server> <args...>".
static int runSecondInstance(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    SingleInstance instance(arguments.at(2), u"velto"_s);
    const QStringList urls = SingleInstance::urlArguments(arguments.mid(3), u"velto"_s);
    switch (instance.claim(urls)) {
    case SingleInstance::Role::HandedOver:
        return 0;
    case SingleInstance::Role::Primary:
        return 10;
    case SingleInstance::Role::Unavailable:
        return 20;
    }
    return 30;
}

class SingleInstanceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_runtimeDir;

    QString serverName() const { return m_runtimeDir.filePath(u"velto.instance"_s); }

    int launchSecond(const QStringList &arguments)
    {
        QProcess second;
        second.start(QCoreApplication::applicationFilePath(),
            QStringList {u"--second-instance"_s, serverName()} + arguments);
        // Keep our event loop turning: this process is the one being handed to.
        const bool finished = QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000);
        return finished && second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

private Q_SLOTS:
    void init() { QFile::remove(serverName()); }

    void secondLaunchHandsOverItsUrls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expectedUrls");
        QTest::addRow("timer link") << QStringList {u"velto://timer/start?taskId=7&note=a%20b"_s}
                                    << QStringList {u"velto://timer/start?taskId=7&note=a%20b"_s};
        QTest::addRow("two links, other arguments dropped")
            << QStringList {u"--verbose"_s, u"velto://timer/stop"_s, u"https://example.com/x"_s,
                   u"/tmp/file.store"_s, u"velto://oauth-callback?code=abc"_s}
            << QStringList {u"velto://timer/stop"_s, u"velto://oauth-callback?code=abc"_s};
    }

    void secondLaunchHandsOverItsUrls()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expectedUrls);
        SingleInstance primary(serverName(), u"velto"_s);
        QCOMPARE(primary.claim({}), SingleInstance::Role::Primary);
        QSignalSpy received(&primary, &SingleInstance::urlReceived);
        QSignalSpy activated(&primary, &SingleInstance::activationRequested);

        QCOMPARE(launchSecond(arguments), 0);
        QTRY_COMPARE(received.count(), expectedUrls.size());
        QStringList urls;
        for (const QList<QVariant> &signal : received)
            urls.append(signal.first().toString());
        QCOMPARE(urls, expectedUrls);
        QCOMPARE(activated.count(), 0);
    }

    void secondLaunchWithoutUrlAsksForActivation()
    {
        SingleInstance primary(serverName(), u"velto"_s);
        QCOMPARE(primary.claim({}), SingleInstance::Role::Primary);
        QSignalSpy activated(&primary, &SingleInstance::activationRequested);
        QCOMPARE(launchSecond({u"https://example.com"_s}), 0);
        QTRY_COMPARE(activated.count(), 1);
    }

    void socketLeftByDeadInstanceIsTakenOver()
    {
        QFile stale(serverName());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        SingleInstance primary(serverName(), u"velto"_s);
        QCOMPARE(primary.claim({}), SingleInstance::Role::Primary);
        QSignalSpy received(&primary, &SingleInstance::urlReceived);
        QCOMPARE(launchSecond({u"velto://timer/stop"_s}), 0);
        QTRY_COMPARE(received.count(), 1);
    }

    void firstLaunchBecomesPrimary() { QCOMPARE(launchSecond({u"velto://timer/stop"_s}), 10); }

    void foreignOrOversizedMessagesAreDropped()
    {
        SingleInstance primary(serverName(), u"velto"_s);
        QCOMPARE(primary.claim({}), SingleInstance::Role::Primary);
        QSignalSpy received(&primary, &SingleInstance::urlReceived);
        QSignalSpy activated(&primary, &SingleInstance::activationRequested);

        for (const QByteArray &payload : {QByteArray("not json at all"), QByteArray(100 * 1024, 'x')}) {
            QLocalSocket socket;
            socket.connectToServer(serverName());
            QVERIFY(socket.waitForConnected(2000));
            QByteArray message;
            QDataStream(&message, QIODevice::WriteOnly) << quint32(payload.size());
            socket.write(message + payload);
            socket.flush();
            QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        }
        QCOMPARE(received.count() + activated.count(), 0);

        // Still serving after the bad clients.
        QCOMPARE(launchSecond({u"velto://timer/stop"_s}), 0);
        QTRY_COMPARE(received.count(), 1);
    }
};

int main(int argc, char *argv[])
{
    if (argc > 2 && qstrcmp(argv[1], "--second-instance") == 0)
        return runSecondInstance(argc, argv);
    QCoreApplication app(argc, argv);
    SingleInstanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
