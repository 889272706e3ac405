#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <functional>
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

    /// Opens a file, or for ":memory:" a throwaway file of its own that close() removes: another
    /// connection (the webhook delivery's thread) can then open the same data through filePath().
    void open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString filePath() const { return m_filePath; }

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
    /// Rows the last statement changed.
    qint64 changes() const;

    /// Statements running past this deadline stop with SQLITE_INTERRUPT; Forever for none.
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }
    const QDeadlineTimer &deadline() const { return m_deadline; }
    static bool isInterrupt(const SqlException &error);
    /// How long a statement waits for another connection's write to end before failing busy.
    static constexpr int busyWaitMs = 5000;
    /// True while a statement of this connection waits for another connection's write to end; read
    /// from other threads, so that a long write can step aside.
    bool waitingForLock() const { return m_waitingForLock.load(std::memory_order_relaxed); }

    /// Leaves the checkpoints of the write-ahead log to another connection: `due` is called on this
    /// connection's thread after each commit that finds the log past `checkpointPages`; an empty
    /// function gives them back to SQLite. A checkpoint syncs the file: a commit need not wait on that.
    void leaveCheckpointsTo(std::function<void()> due);
    /// Copies the log's committed pages into the data file; never waits for another connection.
    void checkpoint();
    /// SQLite's own automatic checkpoint size.
    static constexpr int checkpointPages = 1000;

private:
    void *statement(const QString &sql);
    void lockWaitEnded();
    static int waitWhileBusy(void *database, int attempt);
    static int logGrew(void *database, sqlite3 *, const char *, int pages);

    sqlite3 *m_db = nullptr;
    QString m_filePath;
    bool m_removeOnClose = false;
    QElapsedTimer m_busySince;
    std::atomic<bool> m_waitingForLock {false};
    std::function<void()> m_checkpointDue;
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
