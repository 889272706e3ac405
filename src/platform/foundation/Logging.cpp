#include "platform/foundation/Logging.h"

#include "platform/foundation/Iso8601.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The message handler is process-wide by nature, so its state is too.
QMutex outputMutex;
QFile *logFile = nullptr;
LogCapture *activeCapture = nullptr;
// The terminal shows warnings and above unless the person asked for more through QT_LOGGING_RULES.
bool terminalShowsEverything = false;

constexpr qint64 maxLogFileBytes = 10 * 1024 * 1024;

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "WARNING";
    case QtCriticalMsg:
        return "ERROR";
    case QtFatalMsg:
        return "FATAL";
    }
    return "INFO";
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line
        = VeltoLogging::formatLine(QDateTime::currentDateTimeUtc(), type, context.category, message).toUtf8()
        + '\n';
    QMutexLocker locker(&outputMutex);
    if (terminalShowsEverything || (type != QtDebugMsg && type != QtInfoMsg)) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
    if (logFile) {
        logFile->write(line);
        logFile->flush();
    }
}

} // namespace

namespace VeltoLogging {

QString logFolder()
{
#ifdef Q_OS_MACOS
    return QDir::homePath() + u"/Library/Logs/Velto"_s;
#else
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + u"/.local/state"_s;
    return state + u"/Velto"_s;
#endif
}

QString defaultLogFile()
{
    return logFolder() + u"/Velto.log"_s;
}

QString formatLine(const QDateTime &instant, QtMsgType type, const char *category, const QString &message)
{
    return Iso8601::withMilliseconds(instant) + u' ' + QLatin1StringView(levelName(type)) + u' '
        + QString::fromUtf8(category ? category : "default") + u": "_s + message;
}

QString maskedEmail(const QString &email)
{
    const QString trimmed = email.trimmed();
    const qsizetype at = trimmed.lastIndexOf(u'@');
    const QString domain = at < 0 ? QString() : trimmed.mid(at);
    if (at <= 0)
        return u"***"_s + domain;
    return trimmed.left(1) + u"***"_s + domain;
}

void installMessageHandler(const QString &logFilePath)
{
    // Info and above by default; the environment's rules are applied after these and win.
    QLoggingCategory::setFilterRules(u"*.debug=false"_s);
    {
        QMutexLocker locker(&outputMutex);
        // The log names tasks and workspaces: only the user reads it, as only they read the store.
        constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const QString folder = QFileInfo(logFilePath).absolutePath();
        QDir().mkpath(folder);
        QFile::setPermissions(folder, ownerOnly | QFileDevice::ExeOwner);
        if (QFileInfo(logFilePath).size() > maxLogFileBytes) {
            QFile::remove(logFilePath + u".1"_s);
            QFile::rename(logFilePath, logFilePath + u".1"_s);
            QFile::setPermissions(logFilePath + u".1"_s, ownerOnly);
        }
        terminalShowsEverything = !qEnvironmentVariableIsEmpty("QT_LOGGING_RULES");
        delete logFile;
        logFile = new QFile(logFilePath);
        if (!logFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, ownerOnly)) {
            delete logFile;
            logFile = nullptr;
        } else {
            // A file from an earlier run may have been made readable by others.
            logFile->setPermissions(ownerOnly);
        }
    }
    qInstallMessageHandler(writeLine);
}

} // namespace VeltoLogging

LogCapture::LogCapture()
{
    Q_ASSERT(!activeCapture);
    activeCapture = this;
    m_previous = qInstallMessageHandler(handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    activeCapture = nullptr;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogCapture *capture = activeCapture;
    if (!capture)
        return;
    {
        QMutexLocker locker(&capture->m_mutex);
        capture->m_lines.append({type, QString::fromUtf8(context.category ? context.category : ""), message});
    }
    if (capture->m_previous)
        capture->m_previous(type, context, message);
}

QList<LogCapture::Line> LogCapture::lines() const
{
    QMutexLocker locker(&m_mutex);
    return m_lines;
}

QStringList LogCapture::messages() const
{
    QStringList result;
    for (const Line &line : lines())
        result.append(line.message);
    return result;
}
