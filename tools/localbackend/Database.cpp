#include "localbackend/Database.h"

#include "localbackend/ColumnCodec.h"
#include "localbackend/ServerClock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

void genRandomUuid(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    sqlite3_result_text(ctx, id.constData(), int(id.size()), SQLITE_TRANSIENT);
}

void nowUtc(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Same spelling as stored timestamps, so that text order stays time order.
    const QByteArray now
        = ColumnCodec::normalizeTimestamp(ServerClock::now().toString(u"yyyy-MM-ddTHH:mm:ss.zzz'Z'"_s))
              .toUtf8();
    sqlite3_result_text(ctx, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

void authUid(sqlite3_context *ctx, int, sqlite3_value **)
{
    auto *db = static_cast<Database *>(sqlite3_user_data(ctx));
    if (db->currentUser().isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(
            ctx, db->currentUser().constData(), int(db->currentUser().size()), SQLITE_TRANSIENT);
}

int pastDeadline(void *database)
{
    return static_cast<Database *>(database)->deadline().hasExpired() ? 1 : 0;
}

[[noreturn]] void fail(sqlite3 *db)
{
    throw SqlException {sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))};
}

void bind(sqlite3 *db, sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case QMetaType::Bool:
        rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(
            stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        if (value.isNull()) {
            rc = sqlite3_bind_null(stmt, index);
            break;
        }
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(
            stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
    if (rc != SQLITE_OK)
        fail(db);
}

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
            sqlite3_column_bytes(stmt, column));
    case SQLITE_BLOB:
        return QByteArray(
            static_cast<const char *>(sqlite3_column_blob(stmt, column)), sqlite3_column_bytes(stmt, column));
    default:
        return QVariant();
    }
}

} // namespace

bool Database::isInterrupt(const SqlException &error)
{
    return (error.extendedCode & 0xff) == SQLITE_INTERRUPT;
}

Database::~Database()
{
    close();
}

int Database::waitWhileBusy(void *database, int attempt)
{
    // Short naps instead of SQLite's growing sleeps: the other connection's writes take a
    // millisecond or two, and an answer should not wait several more.
    auto *db = static_cast<Database *>(database);
    if (attempt == 0) {
        db->m_busySince.start();
        db->m_waitingForLock.store(true, std::memory_order_relaxed);
    }
    if (db->m_busySince.hasExpired(busyWaitMs))
        return 0;
    QThread::usleep(100);
    return 1;
}

void Database::lockWaitEnded()
{
    if (m_waitingForLock.load(std::memory_order_relaxed))
        m_waitingForLock.store(false, std::memory_order_relaxed);
}

int Database::logGrew(void *database, sqlite3 *, const char *, int pages)
{
    auto *db = static_cast<Database *>(database);
    if (pages >= checkpointPages && db->m_checkpointDue)
        db->m_checkpointDue();
    return SQLITE_OK;
}

void Database::leaveCheckpointsTo(std::function<void()> due)
{
    m_checkpointDue = std::move(due);
    if (!m_db)
        return;
    // Either hook replaces the other.
    if (m_checkpointDue)
        sqlite3_wal_hook(m_db, logGrew, this);
    else
        sqlite3_wal_autocheckpoint(m_db, checkpointPages);
}

void Database::checkpoint()
{
    // PASSIVE copies what no reader still needs and takes no lock a writer waits on.
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        fail(m_db);
}

void Database::open(const QString &path)
{
    close();
    QString file = path;
    const bool throwaway = path == u":memory:"_s;
    if (throwaway) {
        QTemporaryFile reserved(QDir::tempPath() + u"/velto-localbackend-XXXXXX.sqlite"_s);
        reserved.setAutoRemove(false);
        if (!reserved.open())
            throw SqlException {SQLITE_CANTOPEN, u"cannot create a data file: "_s + reserved.errorString()};
        file = reserved.fileName();
    }
    m_filePath = file;
    m_removeOnClose = throwaway;
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        SqlException error {sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db))};
        close();
        throw error;
    }
    sqlite3_create_function(
        m_db, "gen_random_uuid", 0, SQLITE_UTF8, nullptr, genRandomUuid, nullptr, nullptr);
    sqlite3_create_function(m_db, "now", 0, SQLITE_UTF8, nullptr, nowUtc, nullptr, nullptr);
    sqlite3_create_function(m_db, "auth_uid", 0, SQLITE_UTF8, this, authUid, nullptr, nullptr);
    // Asked every few thousand steps, so one statement cannot hold the only request thread.
    sqlite3_progress_handler(m_db, 4000, pastDeadline, this);
    // The webhook delivery writes through a connection of its own.
    sqlite3_busy_handler(m_db, waitWhileBusy, this);
    // LIKE keeps Postgres' case sensitivity; ilike lowers both sides instead.
    execScript(u"PRAGMA foreign_keys = ON; PRAGMA case_sensitive_like = ON; PRAGMA journal_mode = WAL;"_s);
    // A throwaway file outlives no crash, so it need not survive one either.
    execScript(throwaway ? u"PRAGMA synchronous = OFF;"_s : u"PRAGMA synchronous = NORMAL;"_s);
}

void Database::close()
{
    for (void *stmt : std::as_const(m_statements))
        sqlite3_finalize(static_cast<sqlite3_stmt *>(stmt));
    m_statements.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    if (m_removeOnClose) {
        for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QFile::remove(m_filePath + suffix);
    }
    m_filePath.clear();
    m_removeOnClose = false;
    m_inTransaction = false;
    m_checkpointDue = nullptr;
}

void *Database::statement(const QString &sql)
{
    constexpr qsizetype maxCached = 256;
    if (void *cached = m_statements.value(sql))
        return cached;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(
            m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK)
        fail(m_db);
    if (m_statements.size() >= maxCached) {
        for (void *old : std::as_const(m_statements))
            sqlite3_finalize(static_cast<sqlite3_stmt *>(old));
        m_statements.clear();
    }
    m_statements.insert(sql, stmt);
    return stmt;
}

SqlRows Database::query(const QString &sql, const QVariantList &params)
{
    auto *stmt = static_cast<sqlite3_stmt *>(statement(sql));
    struct Reset {
        Database *db;
        sqlite3_stmt *stmt;
        ~Reset()
        {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            db->lockWaitEnded();
        }
    } reset {this, stmt};

    if (sqlite3_bind_parameter_count(stmt) != params.size())
        throw SqlException {SQLITE_RANGE, u"parameter count mismatch"_s};
    for (int i = 0; i < params.size(); ++i)
        bind(m_db, stmt, i + 1, params.at(i));

    SqlRows result;
    const int columnCount = sqlite3_column_count(stmt);
    for (int c = 0; c < columnCount; ++c)
        result.columns.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(m_db);
        QVariantList row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c)
            row.append(columnValue(stmt, c));
        result.rows.append(row);
    }
    return result;
}

void Database::execScript(const QString &sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    lockWaitEnded();
    if (rc != SQLITE_OK) {
        SqlException error {sqlite3_extended_errcode(m_db), QString::fromUtf8(message)};
        sqlite3_free(message);
        throw error;
    }
}

void Database::begin()
{
    // IMMEDIATE takes the write lock now, so no later statement fails busy.
    execScript(u"BEGIN IMMEDIATE"_s);
    m_inTransaction = true;
}

void Database::commit()
{
    execScript(u"COMMIT"_s);
    m_inTransaction = false;
}

void Database::rollback()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inTransaction = false;
}

qint64 Database::changes() const
{
    return sqlite3_changes64(m_db);
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

} // namespace localbackend
