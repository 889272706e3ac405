#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

/// A throwaway PostgreSQL cluster from the system's packages: initdb and pg_ctl into a temporary
/// folder, a free loopback port, stopped and removed when this object goes. No system service.
class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    /// Empty when the cluster runs; otherwise what went wrong.
    const QString &error() const { return m_error; }
    /// A superuser connection to the "postgres" database.
    QSqlDatabase connection() const;
    /// The loopback port it listens on.
    int port() const { return m_port; }
    /// Runs a file of SQL statements as the superuser; false with `error()` set on a failure.
    bool runFile(const QString &path);

private:
    bool run(const QStringList &command, const QByteArray &input = {});

    QTemporaryDir m_dir;
    QString m_binDir;
    QString m_connectionName;
    int m_port = 0;
    bool m_started = false;
    QString m_error;
};
