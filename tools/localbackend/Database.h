#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>

struct sqlite3;

namespace localbackend {

/// A failed SQLite statement; `extendedCode` tells constraint kinds apart.
struct SqlException {
    int extendedCode = 0;
    QString message;
};

struct SqlRows {
    QStringList columns;
    QList<QVariantList> rows;
};

/// One SQLite connection with the functions the schema files use
/// (gen_random_uuid(), now(), auth_uid()). Every statement is parameterised.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /// Opens a file, or a private in-memory database for ":memory:".
    void open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    SqlRows query(const QString &sql, const QVariantList &params = {});
    /// Runs a script of several statements without parameters (schema files only).
    void execScript(const QString &sql);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    /// The user that auth_uid() returns while a request runs; empty for none.
    void setCurrentUser(const QString &userId) { m_currentUser = userId.toUtf8(); }
    const QByteArray &currentUser() const { return m_currentUser; }

    qint64 lastInsertRowId() const;

    /// Statements running past this deadline stop with SQLITE_INTERRUPT; Forever for none.
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }
    const QDeadlineTimer &deadline() const { return m_deadline; }
    static bool isInterrupt(const SqlException &error);

private:
    void *statement(const QString &sql);

    sqlite3 *m_db = nullptr;
    /// Prepared statements by SQL text: bulk writes repeat the same few statements.
    QHash<QString, void *> m_statements;
    QByteArray m_currentUser;
    bool m_inTransaction = false;
    QDeadlineTimer m_deadline {QDeadlineTimer::Forever};
};

/// Runs a body inside BEGIN IMMEDIATE … COMMIT; any exception rolls back, so no write is half done.
template <typename Body> auto inTransaction(Database &db, Body &&body)
{
    db.begin();
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            db.commit();
        } else {
            auto result = body();
            db.commit();
            return result;
        }
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace localbackend
