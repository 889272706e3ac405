#pragma once

#include <QByteArray>
#include <QString>

namespace localbackend {

/// The folder a lasting backend keeps itself in: its SQLite file, its keys and the demo
/// account's password. Only the user may read it (folder 0700, files 0600); the keys and the
/// password are made on the first run and read back on every later one.
class DataFolder {
public:
    struct Secrets {
        QByteArray anonKey;
        QByteArray jwtSecret;
        QString demoPassword;
    };

    explicit DataFolder(QString path);
    /// The user's data folder for the backend (under XDG_DATA_HOME on Linux).
    static QString defaultPath();

    /// Creates what is missing and reads the secrets. Keys given here are used on the first run
    /// and must match the stored ones after; a demo password given here replaces the stored one.
    /// False with errorString() when the folder cannot be used or a given key differs.
    bool open(
        const QByteArray &anonKey = {}, const QByteArray &jwtSecret = {}, const QString &demoPassword = {});

    QString path() const { return m_path; }
    QString databasePath() const;
    const Secrets &secrets() const { return m_secrets; }
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &message);
    bool readSecrets(bool *found);
    bool writeSecrets();
    QString secretsPath() const;

    QString m_path;
    Secrets m_secrets;
    QString m_error;
};

} // namespace localbackend
