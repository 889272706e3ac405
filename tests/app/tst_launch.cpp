// Starts the built program as a user would, offscreen, in a home of its own.

#include "PermissionChecks.h"
#include "platform/autostart/LaunchAtLogin.h"
#include "platform/foundation/Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

const QString programPath = QStringLiteral(VELTO_BUILD_DIR "/src/app/velto");
const QString scriptsPath = QStringLiteral(VELTO_SOURCE_DIR "/scripts");

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void writeScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

/// Whether something accepts connections on the port.
bool listening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

/// The words of a desktop entry's Exec line, for a line whose words need no quotes.
QStringList execWords(const QString &entryPath)
{
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            return QProcess::splitCommand(QString::fromUtf8(line.mid(5)));
    }
    return {};
}

/// The local backend serving `port`, started by a script that did not say which process it is.
qint64 localBackendOnPort(quint16 port)
{
    // The words of /proc/<pid>/cmdline end in NULs; a literal would stop at its own.
    const QByteArray wanted = QByteArray("--port\0", 7) + QByteArray::number(port) + '\0';
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QFile cmdline(u"/proc/"_s + entry + u"/cmdline"_s);
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray words = cmdline.readAll();
        if (words.contains("velto-localbackend") && words.contains(wanted))
            return entry.toLongLong();
    }
    return 0;
}

/// One "KEY=value" line of a script's output.
QString setting(const QByteArray &output, const QString &key)
{
    for (const QByteArray &line : output.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(key + u'='))
            return text.mid(key.size() + 1);
    }
    return {};
}

} // namespace

class LaunchTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = m_home->path();
        environment.insert(u"HOME"_s, home);
        environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
        environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
        environment.insert(u"XDG_STATE_HOME"_s, home + u"/state"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, home + u"/run"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.remove(u"VELTO_UNDER_TEST"_s);
        environment.remove(u"VELTO_ERROR_REPORTING_KEY"_s);
        environment.remove(u"VELTO_UPDATE_FEED_URL"_s);
        return environment;
    }

    void startProgram(QProcess &process, const QStringList &arguments = {},
        const QProcessEnvironment &env = QProcessEnvironment(), const QString &program = programPath)
    {
        process.setProcessEnvironment(env.isEmpty() ? environment() : env);
        process.start(program, arguments);
        QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
    }

    static bool waitForOutput(QProcess &process, QByteArray &collected, const QByteArray &text)
    {
        return QTest::qWaitFor(
            [&] {
                collected += process.readAllStandardOutput();
                collected += process.readAllStandardError();
                return collected.contains(text);
            },
            10000);
    }

    static void quitBySignal(QProcess &process)
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QDir().mkpath(m_home->filePath(u"run"_s));
        QFile::setPermissions(m_home->filePath(u"run"_s),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void startsOpensTheStoreAndQuitsCleanly()
    {
        QProcess velto;
        startProgram(velto);
        QByteArray output;
        const QByteArray startLine = "[App] Velto started; pid=" + QByteArray::number(velto.processId());
        QVERIFY2(waitForOutput(velto, output, startLine), output.constData());
        QVERIFY(QFile::exists(m_home->filePath(u"data/fernlake/Velto/default.store"_s)));

        quitBySignal(velto);
        output += velto.readAll();
        // A test machine has no secret service, so reading the kept session warns; nothing else may.
        QByteArrayList lines = output.split('\n');
        lines.removeIf([](const QByteArray &line) { return line.contains("stored session unreadable"); });
        const QByteArray checked = lines.join('\n');
        QVERIFY2(!checked.contains("WARNING") && !checked.contains("CRITICAL"), checked.constData());
        // The hand-over socket goes with the program.
        QVERIFY(QDir(m_home->filePath(u"run"_s)).isEmpty());
    }

    void secondLaunchHandsItsUrlToTheRunningProgram()
    {
        QProcess first;
        startProgram(first);
        QByteArray output;
        QVERIFY2(waitForOutput(first, output, "[App] Velto started"), output.constData());

        QProcess second;
        startProgram(second, {u"velto://timer/stop"_s});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!second.readAllStandardError().contains("Velto started"));

        QVERIFY2(waitForOutput(first, output, "[VeltoApp] Opening URL velto://timer"), output.constData());
        quitBySignal(first);
    }

    void secondLaunchHandsItsTimerRequestToTheRunningProgram()
    {
        QProcess first;
        startProgram(first);
        QByteArray output;
        QVERIFY2(waitForOutput(first, output, "[App] Velto started"), output.constData());

        for (const QStringList &arguments : {QStringList {u"--start-timer"_s, u"--task"_s, u"review"_s,
                                                 u"--project"_s, u"website redesign"_s},
                 QStringList {u"--resume-timer"_s}}) {
            QProcess second;
            startProgram(second, arguments);
            QVERIFY(second.waitForFinished(10000));
            QCOMPARE(second.exitCode(), 0);
            QVERIFY(!second.readAllStandardError().contains("Velto started"));
        }
        QVERIFY2(waitForOutput(first, output, "[TimerDeepLinkRouter] Posting requestStartTimerFromIntent"),
            output.constData());
        QVERIFY2(waitForOutput(first, output, "[TimerDeepLinkRouter] Posting requestResumeTimerFromIntent"),
            output.constData());
        quitBySignal(first);
    }

    void firstLaunchRequestAndLinkWaitForTheServices()
    {
        QProcess velto;
        startProgram(velto, {u"--stop-timer"_s, u"velto://timer/start?task_name=x&project_name=y"_s});
        QByteArray output;
        QVERIFY2(waitForOutput(velto, output, "Posting requestStopTimerFromIntent"), output.constData());
        QVERIFY2(waitForOutput(velto, output, "Posting requestStartTimerFromIntent"), output.constData());
        const qsizetype started = output.indexOf("[App] Velto started; pid=");
        QVERIFY2(started >= 0, output.constData());
        QVERIFY(started < output.indexOf("Posting requestStartTimerFromIntent"));
        QVERIFY(started < output.indexOf("Posting requestStopTimerFromIntent"));
        quitBySignal(velto);
    }

    void commandLineHelpAndMistakes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("says");
        QTest::addRow("help") << QStringList {u"--help"_s} << 0 << QByteArray("--resume-timer");
        QTest::addRow("unknown option")
            << QStringList {u"--pause-timer"_s} << 2 << QByteArray("Unknown option --pause-timer.");
        QTest::addRow("two actions") << QStringList {u"--stop-timer"_s, u"--resume-timer"_s} << 2
                                     << QByteArray("Give one of");
        QTest::addRow("a name without start") << QStringList {u"--stop-timer"_s, u"--task"_s, u"x"_s} << 2
                                              << QByteArray("go with --start-timer");
        QTest::addRow("a name without value")
            << QStringList {u"--start-timer"_s, u"--task"_s} << 2 << QByteArray("--task needs a value.");
    }

    void commandLineHelpAndMistakes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, says);
        QProcess velto;
        startProgram(velto, arguments);
        QVERIFY(velto.waitForFinished(10000));
        QCOMPARE(velto.exitCode(), exitCode);
        const QByteArray output = velto.readAllStandardOutput() + velto.readAllStandardError();
        QVERIFY2(output.contains(says), output.constData());
        QVERIFY(!output.contains("Velto started"));
    }

    // As the README's run command does it: the desktop learns the velto scheme, the local backend
    // starts with its demo account, and the program runs against it; a link opened through the
    // desktop entry reaches the running program.
    void runsAgainstTheLocalBackendAsTheRunCommandStartsIt()
    {
        QProcessEnvironment env = environment();
        env.insert(u"VELTO_BUILD_DIR"_s, QStringLiteral(VELTO_BUILD_DIR));
        env.insert(u"VELTO_LOCALBACKEND_MEMORY"_s, u"1"_s);
        env.insert(u"VELTO_LOCALBACKEND_PORT"_s, QString::number(freePort()));
        QProcess install;
        install.setProcessEnvironment(env);
        install.start(u"bash"_s, {scriptsPath + u"/install-desktop-entry.sh"_s, programPath});
        QVERIFY(install.waitForFinished(10000));
        QCOMPARE(install.exitCode(), 0);
        QFile entry(m_home->filePath(u"data/applications/com.fernlake.Velto.desktop"_s));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray desktopEntry = entry.readAll();
        QVERIFY(desktopEntry.contains("MimeType=x-scheme-handler/velto;"));
        // The actions start the program as the entry's own Exec line does, however that quotes it.
        QByteArray exec;
        for (const QByteArray &line : desktopEntry.split('\n')) {
            if (line.startsWith("Exec=") && line.endsWith(" %u"))
                exec = line.chopped(3);
        }
        QVERIFY2(
            exec.contains(QFileInfo(programPath).canonicalFilePath().toUtf8()), desktopEntry.constData());
        QVERIFY(desktopEntry.contains("Actions=StartTimer;StopTimer;ResumeTimer;"));
        for (const QByteArray action : {"Start", "Stop", "Resume"}) {
            const QByteArray block = "[Desktop Action " + action + "Timer]\nName=" + action + " Timer\n"
                + exec + " --" + action.toLower() + "-timer\n";
            QVERIFY2(desktopEntry.contains(block), desktopEntry.constData());
        }

        QProcess starter;
        starter.setProcessEnvironment(env);
        starter.start(u"bash"_s, {scriptsPath + u"/localbackend.sh"_s});
        QVERIFY(starter.waitForFinished(30000));
        const QByteArray settings = starter.readAllStandardOutput();
        QCOMPARE(starter.exitCode(), 0);
        const qint64 backendPid = setting(settings, u"VELTO_LOCALBACKEND_PID"_s).toLongLong();
        QVERIFY(backendPid > 0);
        const auto stopBackend = qScopeGuard([backendPid] { ::kill(pid_t(backendPid), SIGTERM); });
        env.insert(u"SUPABASE_URL"_s, setting(settings, u"SUPABASE_URL"_s));
        env.insert(u"SUPABASE_ANON_KEY"_s, setting(settings, u"SUPABASE_ANON_KEY"_s));

        QProcess velto;
        startProgram(velto, {}, env);
        QByteArray output;
        QVERIFY2(waitForOutput(velto, output, "[App] Velto started"), output.constData());
        // The session restore ended and the main window's ready content appeared (it applies the
        // appearance again when it does).
        QVERIFY2(waitForOutput(velto, output, "No stored session"), output.constData());
        QTRY_COMPARE_WITH_TIMEOUT(
            (output += velto.readAllStandardOutput()).count("[Appearance] Applying mode: system"), 2, 10000);

        QProcess link;
        startProgram(link, {u"velto://timer/stop"_s}, env);
        QVERIFY(link.waitForFinished(10000));
        QCOMPARE(link.exitCode(), 0);
        QVERIFY2(waitForOutput(velto, output, "[VeltoApp] Opening URL velto://timer"), output.constData());
        quitBySignal(velto);
        output += velto.readAll();
        QVERIFY2(!output.contains("Could not build the window"), output.constData());
    }

    // Everything the program keeps holds the person's data (their id, tasks, the work-management cache,
    // what they asked for): readable by them alone, also what an earlier version left open to others.
    void everyFileOfASessionIsTheUsersAlone()
    {
        const QString config = m_home->filePath(u"config/fernlake"_s);
        QDir().mkpath(config);
        QFile::setPermissions(config,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                | QFile::ReadOther | QFile::ExeOther);
        QFile earlier(config + u"/Velto.ini"_s);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("[General]\nappearanceMode=text:light\n");
        earlier.close();
        QFile::setPermissions(
            earlier.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

        // A timer request at launch writes the voice trace too.
        QProcess velto;
        startProgram(velto, {u"--stop-timer"_s});
        QByteArray output;
        QVERIFY2(waitForOutput(velto, output, "Posting requestStopTimerFromIntent"), output.constData());
        QTRY_VERIFY(QFile::exists(m_home->filePath(u"data/fernlake/Velto/stream-deck-snapshot.json"_s)));
        quitBySignal(velto);

        QStringList seen;
        QStringList open;
        for (const QString &top : {u"config/fernlake"_s, u"data/fernlake"_s, u"state/Velto"_s}) {
            const QString root = m_home->filePath(top);
            QVERIFY2(fileMode(root) == 0700, qPrintable(top));
            QDirIterator it(
                root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo entry = it.nextFileInfo();
                const QString name = QDir(m_home->path()).relativeFilePath(entry.filePath());
                seen.append(name);
                if (fileMode(entry.filePath()) != (entry.isDir() ? 0700 : 0600))
                    open.append(name + u' ' + QString::number(fileMode(entry.filePath()), 8));
            }
        }
        for (const QString &expected : {u"config/fernlake/Velto.ini"_s,
                 u"data/fernlake/Velto/default.store"_s, u"data/fernlake/Velto/stream-deck-snapshot.json"_s,
                 u"state/Velto/Velto.log"_s, u"state/Velto/voice-trace.log"_s})
            QVERIFY2(seen.contains(expected), qPrintable(seen.join(u", "_s)));
        QVERIFY2(open.isEmpty(), qPrintable(open.join(u", "_s)));
    }

    // The run command keeps its backend while a restore restarts the program: the program asks for
    // its restart (exit status 75, as after a restore) and the command starts it again with the same
    // backend, then stops the backend once the program quits. A stand-in program counts its runs.
    void runCommandRestartsTheProgramWithItsBackend()
    {
        // The run command in a folder of its own, its build steps left out: the programs are given.
        const QString repo = m_home->filePath(u"repo"_s);
        QVERIFY(QDir().mkpath(repo + u"/scripts"_s));
        for (const QString &script : {u"run.sh"_s, u"localbackend.sh"_s, u"desktop-exec-word.sh"_s})
            QVERIFY(QFile::copy(scriptsPath + u'/' + script, repo + u"/scripts/"_s + script));
        writeScript(repo + u"/scripts/build.sh"_s, "#!/usr/bin/env bash\n");
        writeScript(repo + u"/scripts/install-desktop-entry.sh"_s, "#!/usr/bin/env bash\n");
        const QString build = m_home->filePath(u"build"_s);
        QVERIFY(QDir().mkpath(build + u"/src/app"_s) && QDir().mkpath(build + u"/tools/localbackend"_s));
        QVERIFY(QFile::link(QStringLiteral(VELTO_BUILD_DIR "/tools/localbackend/velto-localbackend"),
            build + u"/tools/localbackend/velto-localbackend"_s));
        const QString runs = m_home->filePath(u"runs.txt"_s);
        writeScript(build + u"/src/app/velto"_s,
            "#!/usr/bin/env bash\n"
            "n=$(( $(wc -l < \"$RUNS\" 2>/dev/null || echo 0) + 1 ))\n"
            "exec 3<>\"/dev/tcp/127.0.0.1/${SUPABASE_URL##*:}\" && up=up || up=down\n"
            "echo \"run $n backend $up restart-by-caller=$VELTO_RESTART_BY_CALLER args=$*\" >> \"$RUNS\"\n"
            "[ \"$n\" -ge 2 ] || exit 75\n");

        QProcessEnvironment env = environment();
        const quint16 port = freePort();
        env.insert(u"VELTO_BUILD_DIR"_s, build);
        env.insert(u"VELTO_LOCALBACKEND_PORT"_s, QString::number(port));
        env.insert(u"VELTO_LOCALBACKEND_DATA_DIR"_s, m_home->filePath(u"backend"_s));
        env.insert(u"RUNS"_s, runs);
        env.remove(u"SUPABASE_URL"_s);
        env.remove(u"SUPABASE_ANON_KEY"_s);
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(u"bash"_s, {repo + u"/scripts/run.sh"_s, u"--stop-timer"_s});
        QVERIFY(run.waitForFinished(60000));
        const QByteArray output = run.readAllStandardOutput() + run.readAllStandardError();
        QCOMPARE(run.exitCode(), 0);
        QFile file(runs);
        QVERIFY2(file.open(QIODevice::ReadOnly), output.constData());
        QCOMPARE(file.readAll(),
            QByteArray("run 1 backend up restart-by-caller=1 args=--stop-timer\n"
                       "run 2 backend up restart-by-caller=1 args=\n"));
        // Quit for good: the backend the command started stops with it.
        QTRY_VERIFY_WITH_TIMEOUT(!listening(port), 5000);
    }

    // A start at login has none of the run command's variables: the backend the command used is
    // named in Supabase.json, and its own autostart entry starts it first, only while Velto's own
    // entry is there. A program with no backend configured says what to set and contacts no host.
    void aStartAtLoginReachesTheRunCommandsBackend()
    {
        QProcessEnvironment env = environment();
        const quint16 port = freePort();
        env.insert(u"VELTO_BUILD_DIR"_s, QStringLiteral(VELTO_BUILD_DIR));
        env.insert(u"VELTO_LOCALBACKEND_PORT"_s, QString::number(port));
        env.insert(u"VELTO_LOCALBACKEND_DATA_DIR"_s, m_home->filePath(u"backend"_s));
        QProcess starter;
        starter.setProcessEnvironment(env);
        starter.start(u"bash"_s, {scriptsPath + u"/localbackend.sh"_s});
        QVERIFY(starter.waitForFinished(30000));
        QCOMPARE(starter.exitCode(), 0);
        const QByteArray settings = starter.readAllStandardOutput();
        ::kill(pid_t(setting(settings, u"VELTO_LOCALBACKEND_PID"_s).toLongLong()), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!listening(port), 5000);

        const QString config = m_home->filePath(u"config"_s);
        QFile json(config + u"/fernlake/Velto/Supabase.json"_s);
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QJsonObject written = QJsonDocument::fromJson(json.readAll()).object();
        QCOMPARE(written.value(u"SUPABASE_URL"_s).toString(), setting(settings, u"SUPABASE_URL"_s));
        QCOMPARE(written.value(u"SUPABASE_ANON_KEY"_s).toString(), setting(settings, u"SUPABASE_ANON_KEY"_s));
        QCOMPARE(json.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());

        // The login: each entry's Exec with only what a session gives.
        QProcessEnvironment login;
        for (const QString &key : {u"HOME"_s, u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_STATE_HOME"_s,
                 u"XDG_RUNTIME_DIR"_s, u"PATH"_s, u"QT_QPA_PLATFORM"_s})
            login.insert(key, env.value(key));
        const auto runEntry = [&](const QString &entry, QProcess &process) {
            const QStringList words = execWords(config + u"/autostart/"_s + entry);
            QVERIFY2(!words.isEmpty(), qPrintable(entry));
            process.setProcessEnvironment(login);
            process.start(words.first(), words.mid(1));
            QVERIFY(process.waitForStarted(5000));
        };
        const QString backendEntry = u"com.fernlake.Velto.LocalBackend.desktop"_s;
        {
            // Velto does not start at login: neither does its backend.
            QProcess backend;
            runEntry(backendEntry, backend);
            QVERIFY(backend.waitForFinished(30000));
            QCOMPARE(backend.exitCode(), 0);
            QVERIFY(!listening(port));
        }
        QVERIFY(LaunchAtLogin(programPath, config).registerEntry());
        {
            QProcess backend;
            runEntry(backendEntry, backend);
            QVERIFY(backend.waitForFinished(30000));
            QCOMPARE(backend.exitCode(), 0);
            // Nothing of its settings (the demo password among them) goes to the session's log.
            QCOMPARE(backend.readAllStandardOutput(), QByteArray());
        }
        QVERIFY(listening(port));
        const auto stopBackend = qScopeGuard([port] {
            if (const qint64 pid = localBackendOnPort(port))
                ::kill(pid_t(pid), SIGTERM);
        });
        // A session has no logging rules: the main window's ready content, which applies the
        // appearance a second time, says the program is up.
        const auto readyContent = [](QProcess &process, QByteArray &collected) {
            return QTest::qWaitFor(
                [&] {
                    collected += process.readAllStandardOutput() + process.readAllStandardError();
                    return collected.count("[Appearance] Applying mode: system") == 2;
                },
                10000);
        };
        QProcess velto;
        runEntry(LaunchAtLogin::entryFileName, velto);
        QByteArray output;
        QVERIFY2(readyContent(velto, output), output.constData());
        QVERIFY2(!output.contains("[SupabaseConfig]"), output.constData());
        quitBySignal(velto);

        // No backend named anywhere: the program says where the settings go, and sends nothing.
        QVERIFY(QFile::remove(json.fileName()));
        QProcess unconfigured;
        startProgram(unconfigured, {}, login);
        output.clear();
        QVERIFY2(readyContent(unconfigured, output), output.constData());
        QVERIFY2(
            output.contains("[SupabaseConfig] Velto is missing its Supabase URL. This build cannot sign in. "
                            "Set SUPABASE_URL and SUPABASE_ANON_KEY, or write both into ~/"),
            output.constData());
        quitBySignal(unconfigured);
    }

    // A backend that keeps nothing keeps its data in a throwaway file while it runs (its webhook
    // delivery shares it); stopped with a signal, as the run command stops it, the file goes.
    void aMemoryBackendStoppedBySignalLeavesNoFile()
    {
        QTemporaryDir scratch;
        QProcessEnvironment env = environment();
        env.insert(u"TMPDIR"_s, scratch.path());
        QProcess backend;
        startProgram(backend,
            {u"--memory"_s, u"--port"_s, QString::number(freePort()), u"--anon-key"_s, u"launch-anon-key"_s,
                u"--jwt-secret"_s, u"launch-secret-of-at-least-32-characters"_s},
            env, QStringLiteral(VELTO_BUILD_DIR "/tools/localbackend/velto-localbackend"));
        QByteArray output;
        QVERIFY2(waitForOutput(backend, output, "SUPABASE_ANON_KEY="), output.constData());
        QCOMPARE(QDir(scratch.path()).entryList({u"velto-localbackend-*.sqlite"_s}, QDir::Files).size(), 1);
        quitBySignal(backend);
        QCOMPARE(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void appliesTheStoredAppearance_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("applying");
        QTest::addColumn<QByteArray>("applied");
        QTest::addRow("absent") << QString() << QByteArray("system") << QByteArray("none");
        QTest::addRow("dark") << u"dark"_s << QByteArray("dark") << QByteArray("dark");
        QTest::addRow("light") << u"light"_s << QByteArray("light") << QByteArray("light");
        QTest::addRow("capitalised") << u"Dark"_s << QByteArray("Dark") << QByteArray("none");
    }

    void appliesTheStoredAppearance()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, applying);
        QFETCH(QByteArray, applied);
        if (!stored.isEmpty()) {
            Settings settings(m_home->filePath(u"config/fernlake/Velto.ini"_s));
            settings.setValue(u"appearanceMode"_s, stored);
            settings.sync();
        }
        QProcess velto;
        startProgram(velto);
        QByteArray output;
        QVERIFY2(waitForOutput(velto, output, "[Appearance] Applied: " + applied + "\n"), output.constData());
        QVERIFY2(output.contains("[Appearance] Applying mode: " + applying + "\n"), output.constData());
        quitBySignal(velto);
    }
};

QTEST_GUILESS_MAIN(LaunchTest)
#include "tst_launch.moc"
