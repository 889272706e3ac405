#include "localbackend/DataFolder.h"

#include "localbackend/AuthStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

constexpr QFile::Permissions userOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions userOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr int minimumSecretLength = 32;

} // namespace

DataFolder::DataFolder(QString path)
    : m_path(std::move(path))
{
}

QString DataFolder::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + u"/fernlake/velto-localbackend"_s;
}

QString DataFolder::databasePath() const
{
    return m_path + u"/localbackend.sqlite"_s;
}

QString DataFolder::secretsPath() const
{
    return m_path + u"/secrets.json"_s;
}

bool DataFolder::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool DataFolder::open(const QByteArray &anonKey, const QByteArray &jwtSecret, const QString &demoPassword)
{
    const QFileInfo folder(m_path);
    if (!folder.exists() && (!QDir().mkpath(folder.absolutePath()) || !QDir().mkdir(m_path, userOnlyFolder)))
        return fail(u"cannot create the data folder %1"_s.arg(m_path));
    // Tightened on every run: the folder holds the keys that sign every session.
    if (!QFileInfo(m_path).isDir() || !QFile::setPermissions(m_path, userOnlyFolder))
        return fail(u"cannot use the data folder %1"_s.arg(m_path));

    bool found = false;
    if (!readSecrets(&found))
        return false;
    if (!found) {
        m_secrets.anonKey = anonKey.isEmpty() ? AuthStore::randomToken(24).toLatin1() : anonKey;
        m_secrets.jwtSecret = jwtSecret.isEmpty() ? AuthStore::randomToken(48).toLatin1() : jwtSecret;
        m_secrets.demoPassword = demoPassword.isEmpty() ? AuthStore::randomToken(12) : demoPassword;
        if (!writeSecrets())
            return false;
    } else {
        if ((!anonKey.isEmpty() && anonKey != m_secrets.anonKey)
            || (!jwtSecret.isEmpty() && jwtSecret != m_secrets.jwtSecret))
            return fail(u"the data folder %1 keeps its own keys; give no others, or use another folder"_s.arg(
                m_path));
        if (!demoPassword.isEmpty() && demoPassword != m_secrets.demoPassword) {
            m_secrets.demoPassword = demoPassword;
            if (!writeSecrets())
                return false;
        }
    }

    // SQLite gives its -wal and -shm files the mode of the database file.
    QFile database(databasePath());
    if (!database.exists() && !database.open(QIODevice::WriteOnly | QIODevice::NewOnly, userOnlyFile))
        return fail(u"cannot create %1"_s.arg(databasePath()));
    database.close();
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s}) {
        const QString file = databasePath() + suffix;
        if (QFile::exists(file) && !QFile::setPermissions(file, userOnlyFile))
            return fail(u"cannot restrict %1 to its owner"_s.arg(file));
    }
    return true;
}

bool DataFolder::readSecrets(bool *found)
{
    QFile file(secretsPath());
    *found = file.exists();
    if (!*found)
        return true;
    if (!QFile::setPermissions(secretsPath(), userOnlyFile) || !file.open(QIODevice::ReadOnly))
        return fail(u"cannot read %1"_s.arg(secretsPath()));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    m_secrets.anonKey = json.value(u"anon_key"_s).toString().toUtf8();
    m_secrets.jwtSecret = json.value(u"jwt_secret"_s).toString().toUtf8();
    m_secrets.demoPassword = json.value(u"demo_password"_s).toString();
    if (m_secrets.anonKey.isEmpty() || m_secrets.jwtSecret.size() < minimumSecretLength
        || m_secrets.demoPassword.isEmpty())
        return fail(u"%1 is damaged; move it away to start with new keys"_s.arg(secretsPath()));
    return true;
}

bool DataFolder::writeSecrets()
{
    QSaveFile file(secretsPath());
    const QJsonObject json {{u"anon_key"_s, QString::fromUtf8(m_secrets.anonKey)},
        {u"jwt_secret"_s, QString::fromUtf8(m_secrets.jwtSecret)},
        {u"demo_password"_s, m_secrets.demoPassword}};
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(json).toJson()) < 0
        || !file.setPermissions(userOnlyFile) || !file.commit())
        return fail(u"cannot write %1"_s.arg(secretsPath()));
    return QFile::setPermissions(secretsPath(), userOnlyFile)
        || fail(u"cannot restrict %1"_s.arg(secretsPath()));
}

} // namespace localbackend
