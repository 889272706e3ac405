#include "platform/supabase/KeychainSessionStore.h"

#include "platform/supabase/SupabaseError.h"

#include <qt6keychain/keychain.h>

#include "platform/supabase/NextEmission.h"

using namespace Qt::StringLiterals;

namespace {

SupabaseError storageError(const QKeychain::Job &job)
{
    return SupabaseError(SupabaseError::Kind::SessionStorage, u"Keychain: "_s + job.errorString());
}

// Some back ends finish inside start(), before an awaiter could connect.
QCoro::Task<> run(QKeychain::Job &job)
{
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
    job.start();
    if (!finished)
        co_await NextEmission(&job, &QKeychain::Job::finished);
}

} // namespace

KeychainSessionStore::KeychainSessionStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::optional<QByteArray>> KeychainSessionStore::load(const QString &key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setKey(key);
    co_await run(job);
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw storageError(job);
    co_return job.binaryData();
}

QCoro::Task<> KeychainSessionStore::save(const QString &key, const QByteArray &value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setKey(key);
    job.setBinaryData(value);
    co_await run(job);
    if (job.error() != QKeychain::NoError)
        throw storageError(job);
}

QCoro::Task<> KeychainSessionStore::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setKey(key);
    co_await run(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw storageError(job);
}
