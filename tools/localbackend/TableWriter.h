#pragma once

#include "localbackend/AuthService.h"
#include "localbackend/ChangeEvent.h"
#include "localbackend/SqlFragment.h"
#include "localbackend/TableSchema.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QVariantMap>

namespace localbackend {

class Database;

/// Inserts, upserts, updates and deletes rows for a caller, within the caller's transaction:
/// checks columns, types, references and row access, maps constraint failures to Postgres
/// errors, and records each change for realtime. Used by REST and by remote procedures.
class TableWriter {
public:
    enum class Conflict { Fail, Merge, Ignore };

    TableWriter(Database &db, const SchemaRegistry &schema, const AuthContext &context, ChangeList &changes);

    /// Returns the rowids of the rows inserted or merged.
    QList<qint64> insert(const TableSchema &table, const QList<QJsonObject> &rows,
        Conflict conflict = Conflict::Fail, QStringList conflictColumns = {});
    QList<qint64> update(const TableSchema &table, const QJsonObject &values, const SqlFragment &filter);
    /// Returns the deleted rows.
    QList<QJsonObject> remove(const TableSchema &table, const SqlFragment &filter);

private:
    QVariantMap convert(const TableSchema &table, const QJsonObject &row) const;
    /// Sets updated_at of a synced table (workspaces, clients, projects, tasks, time entries) to the
    /// server's time.
    void stampUpdatedAt(const TableSchema &table, QVariantMap &values) const;
    QVariant transactionNow() const;
    /// Dates the change a row of a table with `changed_at` holds, as the hosted schema's date_change
    /// trigger does: the writer's date, never later than now nor earlier than the row's (`before`, empty
    /// for a new row); now when it names none.
    void dateChange(const TableSchema &table, QVariantMap &values, const QVariantMap &before) const;
    /// The same per field for `field_changed_at` (column → time): a field sent with a date keeps the
    /// later of it and the one held; a field written without one drops its own and dates from
    /// `changed_at`.
    static void dateFieldChanges(QVariantMap &values, const QVariantMap &before, const QString &now);
    void checkReferences(const TableSchema &table, const QVariantMap &values, const QJsonObject &row);
    void checkWritable(const TableSchema &table, qint64 rowId);
    /// `before` is the stored row an upsert or update changes; empty for a new row.
    void checkMayStore(const TableSchema &table, const QVariantMap &before, const QVariantMap &row,
        const QStringList &changed);
    QList<QPair<qint64, QJsonObject>> writableRows(const TableSchema &table, const SqlFragment &filter);
    /// `values` with the defaults of those of `columns` it lacks.
    QVariantMap withDefaults(const TableSchema &table, QVariantMap values, const QStringList &columns) const;
    /// The columns that decide who may store a row.
    static QStringList accessColumns(const TableSchema &table);
    static SqlFragment insertStatement(const TableSchema &table, const QVariantMap &values, Conflict conflict,
        const QStringList &conflictColumns);
    static QVariantMap storedValues(const TableSchema &table, const QJsonObject &row);
    static QStringList changedColumns(const QVariantMap &stored, const QVariantMap &values);
    QPair<qint64, QJsonObject> run(
        const TableSchema &table, const SqlFragment &statement, const QJsonObject &row);
    /// Rows that the database deletes or nulls along with a deleted row, recorded for realtime.
    void recordCascade(const TableSchema &table, const QJsonObject &row, int depth);
    void record(
        const TableSchema &table, const QString &type, const QJsonObject &newRow, const QJsonObject &oldRow);

    /// Whether a new row of `table` may be stored, from the columns that decide it; kept for the
    /// writer's other rows with the same values where no access rule reads the table itself.
    bool newRowAllowed(const TableSchema &table, const QVariantMap &row);
    /// Forgets what the caches know once rows may have gone or changed.
    void forgetChecks();

    Database &m_db;
    const SchemaRegistry &m_schema;
    const AuthContext &m_context;
    ChangeList &m_changes;
    // One writer serves one transaction, within which a bulk write repeats the same few checks.
    mutable QVariant m_now;
    QSet<QString> m_foundReferences;
    QHash<QString, bool> m_newRowsAllowed;
};

} // namespace localbackend
