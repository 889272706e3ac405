#include "HostedDatabase.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

HostedDatabase::HostedDatabase()
{
    if (!m_cluster.error().isEmpty()) {
        m_error = m_cluster.error();
        return;
    }
    QStringList files {QStringLiteral(VELTO_HOSTED_TEST_DIR "/hosted_stand_ins.sql")};
    const QDir migrations(QStringLiteral(VELTO_SOURCE_DIR "/supabase/migrations"));
    for (const QString &name : migrations.entryList({u"*.sql"_s}, QDir::Files, QDir::Name))
        files << migrations.filePath(name);
    for (const QString &file : files) {
        if (!m_cluster.runFile(file)) {
            m_error = m_cluster.error();
            return;
        }
    }
}

SqlOutcome HostedDatabase::asSuperuser(const QString &sql, const QVariantList &params)
{
    QSqlQuery query(m_cluster.connection());
    return exec(query, sql, params);
}

SqlOutcome HostedDatabase::as(
    const std::optional<QUuid> &user, const QString &sql, const QVariantList &params, bool commit)
{
    QSqlDatabase db = m_cluster.connection();
    db.transaction();
    QSqlQuery setup(db);
    setup.exec(user ? u"SET LOCAL ROLE authenticated"_s : u"SET LOCAL ROLE anon"_s);
    const QJsonObject claims = user
        ? QJsonObject {{u"sub"_s, uuidText(*user)}, {u"role"_s, u"authenticated"_s}}
        : QJsonObject {{u"role"_s, u"anon"_s}};
    setup.prepare(u"SELECT set_config('request.jwt.claims', ?, true)"_s);
    setup.addBindValue(QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact)));
    setup.exec();
    // The statement is released after the transaction ends: an aborted transaction refuses it.
    QSqlQuery query(db);
    const SqlOutcome outcome = exec(query, sql, params);
    if (commit && outcome.ok)
        db.commit();
    else
        db.rollback();
    return outcome;
}

void HostedDatabase::addUser(const QUuid &id, const QString &email, bool confirmed)
{
    asSuperuser(
        u"INSERT INTO auth.users (id, email, email_confirmed_at) VALUES (?, ?, CASE WHEN ? THEN now() END)"_s,
        {uuidText(id), email, confirmed});
}

QString HostedDatabase::url() const
{
    return u"postgres://postgres@127.0.0.1:%1/postgres"_s.arg(m_cluster.port());
}

SqlOutcome HostedDatabase::exec(QSqlQuery &query, const QString &sql, const QVariantList &params)
{
    SqlOutcome outcome;
    query.prepare(sql);
    for (const QVariant &param : params)
        query.addBindValue(param);
    outcome.ok = query.exec();
    if (!outcome.ok) {
        outcome.sqlState = query.lastError().nativeErrorCode();
        outcome.message = query.lastError().databaseText();
        return outcome;
    }
    outcome.rowsAffected = query.numRowsAffected();
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        outcome.rows << row;
    }
    return outcome;
}
