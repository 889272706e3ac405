#include "platform/idle/X11IdleTimeSource.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class IdleTimeSourceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingWithoutAnXDisplay_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addRow("no display named") << QByteArray();
        QTest::addRow("no server at the display") << QByteArray(":917");
    }

    void nothingWithoutAnXDisplay()
    {
        QFETCH(QByteArray, display);
        QCOMPARE(X11IdleTimeSource(display).secondsSinceLastInput(), std::nullopt);
    }

    void readsTheServersIdleTime()
    {
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed, so there is no X server to ask");
        QProcess server;
        // -displayfd 1: the server picks a free display and writes its number to stdout.
        server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY(server.canReadLine());
        const QByteArray display = ':' + server.readLine().trimmed();

        X11IdleTimeSource source(display);
        const std::optional<double> first = source.secondsSinceLastInput();
        QVERIFY(first);
        QVERIFY(*first >= 0);
        // Nobody types on a virtual server: its idle time only grows.
        QTest::qWait(300);
        const std::optional<double> later = source.secondsSinceLastInput();
        QVERIFY(later);
        QVERIFY2(*later >= *first + 0.2, qPrintable(u"%1 then %2"_s.arg(*first).arg(*later)));

        server.terminate();
        QVERIFY(server.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(IdleTimeSourceTest)
#include "tst_idletimesource.moc"
