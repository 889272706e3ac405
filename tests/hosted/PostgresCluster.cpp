#include "PostgresCluster.h"

#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QTcpServer>
#include <QUuid>
#include <QVersionNumber>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The newest installed server's programs (Debian keeps each major version in its own folder).
QString serverBinDir()
{
    QString best;
    QVersionNumber bestVersion;
    const QDir root(u"/usr/lib/postgresql"_s);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber version = QVersionNumber::fromString(name);
        if (QFile::exists(root.filePath(name + u"/bin/initdb"_s)) && version > bestVersion) {
            bestVersion = version;
            best = root.filePath(name + u"/bin"_s);
        }
    }
    return best;
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

PostgresCluster::PostgresCluster()
    : m_binDir(serverBinDir())
    , m_connectionName(u"cluster-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    if (m_binDir.isEmpty()) {
        m_error = u"no PostgreSQL server is installed under /usr/lib/postgresql"_s;
        return;
    }
    if (!m_dir.isValid()) {
        m_error = u"no temporary folder"_s;
        return;
    }
    // The server refuses to run as root; there it runs as the packages' "postgres" user.
    if (geteuid() == 0 && !run({u"chown"_s, u"-R"_s, u"postgres:postgres"_s, m_dir.path()}))
        return;
    const QString data = m_dir.filePath(u"data"_s);
    if (!run({m_binDir + u"/initdb"_s, u"-D"_s, data, u"-A"_s, u"trust"_s, u"-U"_s, u"postgres"_s, u"-E"_s,
            u"UTF8"_s, u"--no-sync"_s}))
        return;
    m_port = freePort();
    const QString options
        = u"-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off"_s.arg(m_port).arg(m_dir.path());
    if (!run({m_binDir + u"/pg_ctl"_s, u"-D"_s, data, u"-o"_s, options, u"-l"_s,
            m_dir.filePath(u"server.log"_s), u"-w"_s, u"-t"_s, u"60"_s, u"start"_s}))
        return;
    m_started = true;

    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_connectionName);
    db.setHostName(u"127.0.0.1"_s);
    db.setPort(m_port);
    db.setUserName(u"postgres"_s);
    db.setDatabaseName(u"postgres"_s);
    if (!db.open())
        m_error = u"cannot connect: "_s + db.lastError().text();
}

PostgresCluster::~PostgresCluster()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (m_started)
        run({m_binDir + u"/pg_ctl"_s, u"-D"_s, m_dir.filePath(u"data"_s), u"-m"_s, u"immediate"_s, u"-w"_s,
            u"stop"_s});
}

QSqlDatabase PostgresCluster::connection() const
{
    return QSqlDatabase::database(m_connectionName);
}

bool PostgresCluster::runFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = u"cannot read "_s + path;
        return false;
    }
    // Given on standard input: the server's user may not be allowed to read the checkout.
    return run(
        {m_binDir + u"/psql"_s, u"-X"_s, u"-q"_s, u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(m_port),
            u"-U"_s, u"postgres"_s, u"-d"_s, u"postgres"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s},
        file.readAll());
}

bool PostgresCluster::run(const QStringList &command, const QByteArray &input)
{
    QStringList arguments = command;
    QString program = arguments.takeFirst();
    if (geteuid() == 0 && program != u"chown"_s) {
        arguments = QStringList {u"-u"_s, u"postgres"_s, u"--"_s, program} + arguments;
        program = u"runuser"_s;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_dir.path());
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(120'000);
    const QString text = QString::fromLocal8Bit(process.readAll());
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = u"%1 failed: %2"_s.arg(command.first(), text.trimmed());
        return false;
    }
    return true;
}
