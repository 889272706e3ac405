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
        // -noreset: each query's client is the only one, and a server that resets when its
        // last client leaves refuses the next query for a moment.
        server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY(server.canReadLine());
        const QByteArray display = ':' + server.readLine().trimmed();

        X11IdleTimeSource source(display);
        const std::optional<double> first = source.secondsSinceLastInput();
        QVERIFY(first);
        QVERIFY(*first >= 0);
        // Nobody types on a virtual server: its idle time only grows.
        std::optional<double> later;
        const auto grown = [&] {
            later = source.secondsSinceLastInput();
            return later && *later >= *first + 0.2;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            grown(), qPrintable(u"%1 then %2"_s.arg(*first).arg(later.value_or(-1))), 5000);

        // The session's own display, except in a Wayland session, where the X server sees
        // only part of the input.
        const QByteArray savedDisplay = qgetenv("DISPLAY");
        const QByteArray savedSessionType = qgetenv("XDG_SESSION_TYPE");
        const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", display);
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_SESSION_TYPE", "x11");
        const bool x11SessionAnswers = X11IdleTimeSource().secondsSinceLastInput().has_value();
        qputenv("XDG_SESSION_TYPE", "wayland");
        const bool waylandSessionAnswers = X11IdleTimeSource().secondsSinceLastInput().has_value();
        qputenv("XDG_SESSION_TYPE", "tty");
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        const bool waylandDisplayAnswers = X11IdleTimeSource().secondsSinceLastInput().has_value();
        for (const auto &[name, value] :
            {std::pair {"DISPLAY", savedDisplay}, std::pair {"XDG_SESSION_TYPE", savedSessionType},
                std::pair {"WAYLAND_DISPLAY", savedWayland}}) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        QVERIFY(x11SessionAnswers);
        QVERIFY(!waylandSessionAnswers);
        QVERIFY(!waylandDisplayAnswers);

        server.terminate();
        QVERIFY(server.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(IdleTimeSourceTest)
#include "tst_idletimesource.moc"
