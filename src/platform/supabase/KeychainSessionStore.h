#pragma once

#include "platform/supabase/SessionStore.h"

/// Keeps the session in the system keychain (libsecret on Linux), under one service name.
class KeychainSessionStore : public SessionStore {
public:
    explicit KeychainSessionStore(QString service = QStringLiteral("com.fernlake.Velto"));

    QCoro::Task<std::optional<QByteArray>> load(const QString &key) override;
    QCoro::Task<> save(const QString &key, const QByteArray &value) override;
    QCoro::Task<> remove(const QString &key) override;

private:
    QString m_service;
};
