#pragma once

#include "PostgresCluster.h"

#include <QSqlQuery>
#include <QUuid>
#include <QVariantList>

#include <optional>

/// What one statement did: its rows, how many rows it changed, or the error's SQLSTATE.
struct SqlOutcome {
    bool ok = false;
    QString sqlState;
    QString message;
    int rowsAffected = 0;
    QList<QVariantList> rows;
};

/// A throwaway cluster holding what a hosted project holds: the platform's stand-ins, then every
/// migration in supabase/migrations in name order.
class HostedDatabase {
public:
    HostedDatabase();

    const QString &error() const { return m_error; }

    SqlOutcome asSuperuser(const QString &sql, const QVariantList &params = {});
    /// Runs one statement as the API would for a signed-in user (or anonymously, without one): role
    /// "authenticated" or "anon" and the JWT claims auth.uid() reads, in a transaction that is rolled
    /// back unless `commit` is set.
    SqlOutcome as(const std::optional<QUuid> &user, const QString &sql, const QVariantList &params = {},
        bool commit = false);

    void addUser(const QUuid &id, const QString &email, bool confirmed = true);
    /// A superuser's connection address, as a hosted project hands its functions SUPABASE_DB_URL.
    QString url() const;

private:
    static SqlOutcome exec(QSqlQuery &query, const QString &sql, const QVariantList &params);

    PostgresCluster m_cluster;
    QString m_error;
};

QString uuidText(const QUuid &id);
