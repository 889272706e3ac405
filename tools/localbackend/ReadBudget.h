#pragma once

#include <QDeadlineTimer>

namespace localbackend {

class Database;

/// How much one request may read: rows produced in all (embedded rows included), rows one
/// embedding adds to one parent row, and time. A bound hit answers 400 (rows) or 500 (time) in
/// PostgREST's shape, so one request cannot hold the only request thread.
class ReadBudget {
public:
    ReadBudget(int maxRows, int maxEmbeddedRows, int timeLimitMs);

    int maxEmbeddedRows() const { return m_maxEmbeddedRows; }
    /// Counts rows produced; throws once past the request's bound.
    void spend(qsizetype rows);
    /// Throws when the time is up.
    void checkTime() const;
    /// Throws the timeout error (for a statement SQLite interrupted).
    [[noreturn]] static void timedOut();
    [[noreturn]] void tooManyEmbedded() const;

    /// Arms the database's deadline while a read runs.
    class Scope {
    public:
        Scope(Database &db, const ReadBudget *budget);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        Database &m_db;
        QDeadlineTimer m_previous;
    };

private:
    qint64 m_rows = 0;
    int m_maxRows;
    int m_maxEmbeddedRows;
    QDeadlineTimer m_deadline;
};

} // namespace localbackend
