#pragma once

#include "platform/store/SqlValue.h"
#include "platform/store/StoreError.h"

struct sqlite3;
struct sqlite3_stmt;

/// One prepared statement; values are always bound, never spliced into the text.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3 *db, sqlite3_stmt *statement);
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    ~SqliteStatement();

    /// `index` counts from 1, as SQLite does.
    void bind(int index, const SqlValue &value);
    /// True while a row is ready; throws StoreError on failure, of `failureKind` unless SQLite names a better
    /// one.
    bool step(StoreError::Kind failureKind = StoreError::Kind::WriteFailed);
    SqlValue column(int index) const;
    /// The column read in place: valid until the next step or reset.
    SqlCell cell(int index) const;
    int columnCount() const;
    void reset();

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

/// The store's SQLite connection: open, close, statements and error translation.
class SqliteConnection {
public:
    enum class Mode { ReadWrite, ReadOnly, InMemory };

    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    void open(const QString &path, Mode mode);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    void exec(const QString &sql, StoreError::Kind failureKind = StoreError::Kind::WriteFailed);
    SqliteStatement prepare(const QString &sql, StoreError::Kind failureKind = StoreError::Kind::WriteFailed);
    /// Rows the last finished INSERT, UPDATE or DELETE changed.
    int changes() const;
    /// The rowid of the last row inserted (not of one an upsert updated instead).
    qint64 lastInsertRowid() const;
    /// Gives back the page cache's unused pages: after a pass that read the whole file.
    void releaseCachedPages() const;

    /// The error for SQLite result `code`: its kind from the code where one fits, the text from the
    /// connection.
    static StoreError errorFor(sqlite3 *db, int code, StoreError::Kind fallback);

private:
    sqlite3 *m_db = nullptr;
};

/// Quotes a name that comes from a model declaration.
QString quotedName(const QString &name);
