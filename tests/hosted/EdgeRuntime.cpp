#include "EdgeRuntime.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString cacheFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    return (xdg.isEmpty() ? QDir::homePath() + u"/.cache"_s : xdg) + u"/velto"_s;
}

} // namespace

EdgeRuntime::EdgeRuntime(const QMap<QString, QString> &environment)
{
    QString deno = qEnvironmentVariable("VELTO_DENO");
    if (deno.isEmpty())
        deno = cacheFolder() + u"/deno"_s;
    if (!QFileInfo(deno).isExecutable()) {
        m_error = u"no Deno at %1: scripts/install-deno.sh installs it"_s.arg(deno);
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DENO_DIR"_s, cacheFolder() + u"/deno-dir"_s);
    env.insert(u"DENO_TLS_CA_STORE"_s, u"system"_s);
    env.insert(u"DENO_NO_UPDATE_CHECK"_s, u"1"_s);
    env.insert(u"NO_COLOR"_s, u"1"_s);
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(deno,
        {u"run"_s, u"--quiet"_s, u"--allow-net"_s, u"--allow-env"_s, u"--allow-read"_s,
            QStringLiteral(VELTO_HOSTED_TEST_DIR "/functions/gateway.ts")});
    if (!m_process.waitForStarted(10000)) {
        m_error = u"Deno did not start: "_s + m_process.errorString();
        return;
    }
    static const QRegularExpression listening(u"listening (\\d+)"_s);
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        m_output += m_process.readAll();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_output));
        if (match.hasMatch()) {
            m_url = QUrl(u"http://127.0.0.1:"_s + match.captured(1));
            return;
        }
    }
    m_error = u"the functions did not start: "_s + QString::fromUtf8(m_output + m_process.readAll());
}

EdgeRuntime::~EdgeRuntime()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString EdgeRuntime::log()
{
    m_output += m_process.readAll();
    return QString::fromUtf8(m_output);
}
