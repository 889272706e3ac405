#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QUrl>

/// The hosted project's edge functions in the runtime hosted projects run them on (Deno, installed by
/// scripts/install-deno.sh), behind a gateway that serves /functions/v1/<name> as the platform does
/// and hands every other path to the backend named by SUPABASE_URL. Stopped when this object goes.
class EdgeRuntime {
public:
    /// `environment` is what the functions read (SUPABASE_URL, SUPABASE_DB_URL, keys, settings).
    explicit EdgeRuntime(const QMap<QString, QString> &environment);
    ~EdgeRuntime();
    EdgeRuntime(const EdgeRuntime &) = delete;
    EdgeRuntime &operator=(const EdgeRuntime &) = delete;

    /// Empty when it serves; otherwise what went wrong.
    const QString &error() const { return m_error; }
    /// The project's address: functions and, through the gateway, REST and auth.
    QUrl url() const { return m_url; }
    /// What the functions printed (their errors), for a failing test's message.
    QString log();

private:
    QProcess m_process;
    QUrl m_url;
    QString m_error;
    QByteArray m_output;
};
