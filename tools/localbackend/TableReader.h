#pragma once

#include "localbackend/AuthService.h"
#include "localbackend/PostgrestQuery.h"
#include "localbackend/SqlFragment.h"
#include "localbackend/TableSchema.h"

#include <QJsonArray>
#include <QJsonObject>

namespace localbackend {

class Database;
class ReadBudget;
struct SqlRows;

/// Reads rows the caller may see and shapes them as PostgREST does: the selected
/// columns under their aliases, with embedded rows of related tables.
class TableReader {
public:
    /// Reads within `budget` when one is given (requests); without, unbounded (the backend's own reads).
    TableReader(
        Database &db, const SchemaRegistry &schema, const AuthContext &context, ReadBudget *budget = nullptr);

    /// Full rows matching `filter` that the caller may read, in order, with limit and offset.
    QList<QJsonObject> fetch(const TableSchema &table, const QList<SelectItem> &select,
        const SqlFragment &filter, const QString &orderBy, std::optional<qint64> limit, qint64 offset);
    qint64 count(const TableSchema &table, const QList<SelectItem> &select, const SqlFragment &filter);
    /// Rows by rowid, readable or not (for the representation of rows just written).
    QList<QJsonObject> byRowIds(const TableSchema &table, const QList<qint64> &rowIds);

    QJsonObject project(const TableSchema &table, const QJsonObject &row, const QList<SelectItem> &select);

    static QList<QJsonObject> toJson(const TableSchema &table, const SqlRows &rows);
    /// Checks embedded items; throws PGRST200/PGRST201 for a relation that cannot be joined.
    void checkSelect(const TableSchema &table, const QList<SelectItem> &select);

private:
    struct Relationship {
        const TableSchema *target = nullptr;
        bool toOne = false;
        QString localColumn;
        QString remoteColumn;
    };
    Relationship resolve(const TableSchema &from, const SelectItem &item) const;
    SqlFragment innerJoins(const TableSchema &table, const QList<SelectItem> &select);
    SqlRows query(const QString &sql, const QVariantList &params);

    Database &m_db;
    const SchemaRegistry &m_schema;
    const AuthContext &m_context;
    ReadBudget *m_budget;
};

} // namespace localbackend
