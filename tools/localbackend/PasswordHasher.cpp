#include "localbackend/PasswordHasher.h"

#include "localbackend/SecretCompare.h"

#include <QStringList>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, 32);
}

} // namespace

QString PasswordHasher::hash(const QString &password, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return u"pbkdf2-sha256$%1$%2$%3"_s.arg(QString::number(iterations), QString::fromLatin1(salt.toBase64()),
        QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool PasswordHasher::verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != u"pbkdf2-sha256"_s)
        return false;
    const int iterations = parts.at(1).toInt();
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (iterations <= 0 || expected.isEmpty())
        return false;
    return secretsEqual(derive(password, salt, iterations), expected);
}

} // namespace localbackend
