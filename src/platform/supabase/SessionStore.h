#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

/// Where the signed-in session is kept between runs: the system keychain in the program,
/// memory in tests.
class SessionStore {
public:
    virtual ~SessionStore() = default;
    /// None when nothing is stored; throws SupabaseError (SessionStorage) when the store fails.
    virtual QCoro::Task<std::optional<QByteArray>> load(const QString &key) = 0;
    virtual QCoro::Task<> save(const QString &key, const QByteArray &value) = 0;
    virtual QCoro::Task<> remove(const QString &key) = 0;
};

/// Keeps the session in this process only.
class InMemorySessionStore : public SessionStore {
public:
    QCoro::Task<std::optional<QByteArray>> load(const QString &key) override;
    QCoro::Task<> save(const QString &key, const QByteArray &value) override;
    QCoro::Task<> remove(const QString &key) override;

    bool contains(const QString &key) const { return m_values.contains(key); }
    QByteArray value(const QString &key) const { return m_values.value(key); }

private:
    QHash<QString, QByteArray> m_values;
};
