#include "platform/store/SqliteConnection.h"

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

StoreError::Kind kindForSystemError(int systemError, StoreError::Kind fallback)
{
    switch (systemError) {
    case EACCES:
    case EPERM:
    case EROFS:
        return StoreError::Kind::AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return StoreError::Kind::DiskFull;
    default:
        return fallback;
    }
}

// SQLite would create a missing file with the process's default mode, readable by everyone; a store holds
// a person's work and rates, so it is made for its owner only. SQLite gives "-wal" and "-shm" the main file's
// mode, and an empty file is an empty database to it.
void createForOwnerOnly(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    const int systemError = errno;
    if (systemError == EEXIST)
        return;
    throw StoreError(kindForSystemError(systemError, StoreError::Kind::CannotOpen),
        u"cannot create %1: %2"_s.arg(path, qt_error_string(systemError)));
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, sqlite3_stmt *statement)
    : m_db(db)
    , m_statement(statement)
{
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_statement(std::exchange(other.m_statement, nullptr))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    std::swap(m_db, other.m_db);
    std::swap(m_statement, other.m_statement);
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bind(int index, const SqlValue &value)
{
    std::visit(
        [&](const auto &v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                sqlite3_bind_null(m_statement, index);
            } else if constexpr (std::is_same_v<V, qint64>) {
                sqlite3_bind_int64(m_statement, index, v);
            } else if constexpr (std::is_same_v<V, double>) {
                sqlite3_bind_double(m_statement, index, v);
            } else if constexpr (std::is_same_v<V, QString>) {
                const QByteArray utf8 = v.toUtf8();
                sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_blob(m_statement, index, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            }
        },
        value);
}

bool SqliteStatement::step(StoreError::Kind failureKind)
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    StoreError error = SqliteConnection::errorFor(m_db, code, failureKind);
    sqlite3_reset(m_statement);
    throw error;
}

SqlValue SqliteStatement::column(int index) const
{
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_statement, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, index);
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, index));
        return QByteArray(data, sqlite3_column_bytes(m_statement, index));
    }
    default:
        return {};
    }
}

SqlCell SqliteStatement::cell(int index) const
{
    SqlCell cell;
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        cell.kind = SqlCell::Kind::Integer;
        cell.integer = sqlite3_column_int64(m_statement, index);
        break;
    case SQLITE_FLOAT:
        cell.kind = SqlCell::Kind::Real;
        cell.real = sqlite3_column_double(m_statement, index);
        break;
    case SQLITE_TEXT: {
        cell.kind = SqlCell::Kind::Text;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
        cell.bytes = QByteArrayView(text, sqlite3_column_bytes(m_statement, index));
        break;
    }
    case SQLITE_BLOB: {
        cell.kind = SqlCell::Kind::Blob;
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, index));
        cell.bytes = QByteArrayView(data, sqlite3_column_bytes(m_statement, index));
        break;
    }
    default:
        break;
    }
    return cell;
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

SqliteConnection::~SqliteConnection()
{
    close();
}

void SqliteConnection::open(const QString &path, Mode mode)
{
    close();
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::InMemory:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY;
        break;
    }
    if (mode == Mode::ReadWrite)
        createForOwnerOnly(path);
    const QByteArray name = mode == Mode::InMemory ? QByteArrayLiteral(":memory:") : path.toUtf8();
    const int code = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (code != SQLITE_OK) {
        StoreError error = errorFor(m_db, code, StoreError::Kind::CannotOpen);
        close();
        throw error;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // SQLite quietly opens a write-protected file read-only; every save would then fail.
    if (mode == Mode::ReadWrite && sqlite3_db_readonly(m_db, "main") == 1) {
        close();
        throw StoreError(StoreError::Kind::AccessDenied, u"%1 is write-protected"_s.arg(path));
    }
}

void SqliteConnection::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteConnection::exec(const QString &sql, StoreError::Kind failureKind)
{
    const int code = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        throw errorFor(m_db, code, failureKind);
}

SqliteStatement SqliteConnection::prepare(const QString &sql, StoreError::Kind failureKind)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int code = sqlite3_prepare_v3(
        m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK)
        throw errorFor(m_db, code, failureKind);
    return SqliteStatement(m_db, statement);
}

StoreError SqliteConnection::errorFor(sqlite3 *db, int code, StoreError::Kind fallback)
{
    StoreError::Kind kind = fallback;
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        kind = StoreError::Kind::NotADatabase;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        kind = StoreError::Kind::Busy;
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        kind = StoreError::Kind::AccessDenied;
        break;
    case SQLITE_FULL:
        kind = StoreError::Kind::DiskFull;
        break;
    case SQLITE_CANTOPEN:
        kind = kindForSystemError(systemError, StoreError::Kind::CannotOpen);
        break;
    case SQLITE_IOERR:
        kind = kindForSystemError(systemError, fallback);
        break;
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            kind = StoreError::Kind::UniqueViolation;
        break;
    default:
        break;
    }
    const QString detail
        = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    return StoreError(kind, detail);
}

QString quotedName(const QString &name)
{
    return u'"' + name + u'"';
}

int SqliteConnection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

qint64 SqliteConnection::lastInsertRowid() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void SqliteConnection::releaseCachedPages() const
{
    if (m_db)
        sqlite3_db_release_memory(m_db);
}
