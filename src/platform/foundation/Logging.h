#pragma once

#include <QDateTime>
#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QStringList>

// Each component declares its own category where it lives, named after the component:
//     Q_LOGGING_CATEGORY(lcTimerEngine, "com.fernlake.Velto.TimerEngine")
//
// Lines start with the type name in brackets. The stream adds no spaces or quotes of its
// own, so the text comes out exactly as written:
//     veltoLog(lcSync, "TimeEntrySync") << "🔌 Subscribing to realtime: channel=" << name;
//     -> "[TimeEntrySync] 🔌 Subscribing to realtime: channel=time-entries:all:…"
#define VELTO_LOG_AT(level, enabledCheck, category, typeName)                                                \
    for (bool veltoLogEnabled = category().enabledCheck(); veltoLogEnabled; veltoLogEnabled = false)         \
    QMessageLogger(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC, category().categoryName())    \
            .level()                                                                                         \
            .nospace()                                                                                       \
            .noquote()                                                                                       \
        << "[" typeName "] "

#define veltoDebug(category, typeName) VELTO_LOG_AT(debug, isDebugEnabled, category, typeName)
#define veltoLog(category, typeName) VELTO_LOG_AT(info, isInfoEnabled, category, typeName)
#define veltoWarning(category, typeName) VELTO_LOG_AT(warning, isWarningEnabled, category, typeName)
#define veltoError(category, typeName) VELTO_LOG_AT(critical, isCriticalEnabled, category, typeName)

/// Where the program's log lines go.
namespace VeltoLogging {

/// The app's log folder: "Velto" under the XDG state directory ($XDG_STATE_HOME, else
/// ~/.local/state); ~/Library/Logs/Velto on macOS.
QString logFolder();

/// "Velto.log" in logFolder().
QString defaultLogFile();

/// Sends every message of the process, with a UTC time stamp, level and category, appended to
/// `logFilePath` (its folder is created) and, from warnings up, to standard error. A file past
/// 10 MB is moved to "<name>.1" first, replacing the previous one. Debug lines are off unless
/// QT_LOGGING_RULES (or a logging configuration file) turns them on; with QT_LOGGING_RULES set,
/// standard error gets info and debug lines too.
void installMessageHandler(const QString &logFilePath);

/// "2026-12-16T03:54:05.123Z INFO com.fernlake.Velto.Sync: [TimeEntrySync] message"
QString formatLine(const QDateTime &instant, QtMsgType type, const char *category, const QString &message);

/// An e-mail address as a log line may show it: the first letter and the domain
/// ("a***@example.com"); "***" for text without a local part.
QString maskedEmail(const QString &email);

} // namespace VeltoLogging

/// Collects the process's log messages while it lives, then restores the previous handler;
/// messages still reach that handler. For tests. One at a time.
class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QList<Line> lines() const;
    /// The message texts, in order.
    QStringList messages() const;
    bool contains(const QString &message) const { return messages().contains(message); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QList<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};
