#include "platform/foundation/Logging.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSample, "com.fernlake.Velto.Sample")
Q_LOGGING_CATEGORY(lcVerbose, "com.fernlake.Velto.Verbose")

class LoggingTest : public QObject {
    Q_OBJECT

    static inline bool verboseRequested = false;

public:
    // As a person asking for one category's debug lines starts the program. Set before the
    // application starts, and only for this test: its executable holds other tests too.
    static void initMain()
    {
        verboseRequested = qputenv("QT_LOGGING_RULES", "com.fernlake.Velto.Verbose.debug=true");
    }

private Q_SLOTS:
    void linesComeOutExactlyAsWritten()
    {
        LogCapture capture;
        const QString channel = u"time-entries:all:ABC"_s;
        veltoLog(lcSample, "TimeEntrySync") << "🔌 Subscribing to realtime: channel=" << channel;
        veltoError(lcSample, "TimerEngine") << "Fetched " << 3 << " flags for workspace " << u"W"_s;
        QCOMPARE(capture.messages(),
            (QStringList {u"[TimeEntrySync] 🔌 Subscribing to realtime: channel=time-entries:all:ABC"_s,
                u"[TimerEngine] Fetched 3 flags for workspace W"_s}));
        QCOMPARE(capture.lines().at(0).category, u"com.fernlake.Velto.Sample"_s);
        QCOMPARE(capture.lines().at(0).type, QtInfoMsg);
        QCOMPARE(capture.lines().at(1).type, QtCriticalMsg);
    }

    void disabledCategoryWritesNothing()
    {
        LogCapture capture;
        QLoggingCategory::setFilterRules(u"com.fernlake.Velto.Sample.info=false"_s);
        int evaluated = 0;
        veltoLog(lcSample, "Sample") << "count=" << ++evaluated;
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(capture.messages().isEmpty());
        QCOMPARE(evaluated, 0); // arguments are not even evaluated
    }

    void handlerWritesTimestampedLinesToFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"logs/Velto.log"_s);
        VeltoLogging::installMessageHandler(path);
        veltoLog(lcSample, "App") << "Velto started; pid=" << 42;
        qInstallMessageHandler(nullptr);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString line = QString::fromUtf8(file.readAll()).trimmed();
        QVERIFY2(line.endsWith(u" INFO com.fernlake.Velto.Sample: [App] Velto started; pid=42"_s),
            qPrintable(line));
        QCOMPARE(line.indexOf(u'Z'), 23); // "2026-12-16T03:54:05.123Z ..."
    }

    // The terminal keeps to warnings and errors unless the person set logging rules; the file keeps info.
    void terminalShowsInfoOnlyWhenAskedFor_data()
    {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<bool>("terminalHasInfo");
        QTest::addRow("no rules") << QByteArray() << false;
        QTest::addRow("rules set") << QByteArray("com.fernlake.Velto.Verbose.debug=true") << true;
    }

    void terminalShowsInfoOnlyWhenAskedFor()
    {
        QFETCH(QByteArray, rules);
        QFETCH(bool, terminalHasInfo);
        const QByteArray previousRules = qgetenv("QT_LOGGING_RULES");
        if (rules.isEmpty())
            qunsetenv("QT_LOGGING_RULES");
        else
            qputenv("QT_LOGGING_RULES", rules);
        QTemporaryDir dir;
        const QString logPath = dir.filePath(u"Velto.log"_s);
        const QString terminalPath = dir.filePath(u"terminal.txt"_s);

        std::fflush(stderr);
        const int savedStderr = ::dup(STDERR_FILENO);
        const int terminal = ::open(qPrintable(terminalPath), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(savedStderr >= 0 && terminal >= 0);
        ::dup2(terminal, STDERR_FILENO);
        VeltoLogging::installMessageHandler(logPath);
        veltoLog(lcSample, "App") << "Signed in";
        veltoWarning(lcSample, "App") << "Store is slow";
        qInstallMessageHandler(nullptr);
        std::fflush(stderr);
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);
        ::close(terminal);
        qputenv("QT_LOGGING_RULES", previousRules);

        const auto read = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        const QString terminalText = read(terminalPath);
        const QString fileText = read(logPath);
        QVERIFY2(terminalText.contains(u"WARNING com.fernlake.Velto.Sample: [App] Store is slow"_s),
            qPrintable(terminalText));
        QCOMPARE(terminalText.contains(u"[App] Signed in"_s), terminalHasInfo);
        QVERIFY(fileText.contains(u"INFO com.fernlake.Velto.Sample: [App] Signed in"_s));
        QVERIFY(fileText.contains(u"[App] Store is slow"_s));
    }

    void logIsReadableOnlyByItsUser()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"state/Velto"_s);
        const QString path = folder + u"/Velto.log"_s;
        constexpr auto othersMayRead = QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // A new folder and file, then ones an earlier run left readable by others.
        for (int run = 0; run < 2; ++run) {
            VeltoLogging::installMessageHandler(path);
            veltoLog(lcSample, "App") << "Velto started";
            qInstallMessageHandler(nullptr);
            QCOMPARE(
                QFile::permissions(folder) & (othersMayRead | QFileDevice::ExeGroup | QFileDevice::ExeOther),
                QFileDevice::Permissions());
            QCOMPARE(QFile::permissions(path)
                    & (othersMayRead | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                QFileDevice::Permissions());
            QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
            QFile::setPermissions(folder, QFile::permissions(folder) | othersMayRead | QFileDevice::ExeOther);
            QFile::setPermissions(path, QFile::permissions(path) | othersMayRead);
        }
    }

    void debugLinesOnlyWhenAskedFor()
    {
        QVERIFY(verboseRequested);
        QTemporaryDir dir;
        VeltoLogging::installMessageHandler(dir.filePath(u"Velto.log"_s));
        qInstallMessageHandler(nullptr);
        QVERIFY(!lcSample().isDebugEnabled());
        QVERIFY(lcSample().isInfoEnabled());
        QVERIFY(lcVerbose().isDebugEnabled());
    }

    void masksEmails_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("masked");
        QTest::addRow("address") << u"ann.lee@example.com"_s << u"a***@example.com"_s;
        QTest::addRow("blanks around") << u" Bo@Example.org "_s << u"B***@Example.org"_s;
        QTest::addRow("no local part") << u"@example.com"_s << u"***@example.com"_s;
        QTest::addRow("no domain") << u"ann.lee"_s << u"***"_s;
        QTest::addRow("empty") << QString() << u"***"_s;
    }

    void masksEmails()
    {
        QFETCH(QString, email);
        QFETCH(QString, masked);
        QCOMPARE(VeltoLogging::maskedEmail(email), masked);
    }

    void formatsLines()
    {
        const QDateTime at(QDate(2026, 12, 16), QTime(3, 54, 5, 123), Qt::UTC);
        QCOMPARE(VeltoLogging::formatLine(at, QtWarningMsg, "com.fernlake.Velto.Sync", u"[X] y"_s),
            u"2026-12-16T03:54:05.123Z WARNING com.fernlake.Velto.Sync: [X] y"_s);
    }

    void logFolderFollowsXdgState()
    {
        qputenv("XDG_STATE_HOME", "/tmp/state-home");
        QCOMPARE(VeltoLogging::logFolder(), u"/tmp/state-home/Velto"_s);
        qunsetenv("XDG_STATE_HOME");
        QVERIFY(VeltoLogging::logFolder().endsWith(u"/.local/state/Velto"_s));
    }
};

QTEST_GUILESS_MAIN(LoggingTest)
#include "tst_logging.moc"
