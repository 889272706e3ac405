#pragma once

#include "platform/store/SqliteConnection.h"

#include <QStringList>

#include <vector>

class Entity;

/// Where one model type's row lives in the file.
struct TableLayout {
    const Entity *entity = nullptr;
    bool tableExists = false;
    /// The stored column of each row position (see Entity::encode); empty when the file lacks it (read-only
    /// only).
    QStringList columns;

    /// The stored columns, then the rowid, in rowid order; `where` limits the rows.
    QString selectSql(const QString &where = {}) const;
    QString upsertSql() const;
    /// UPDATE of the columns at `positions` (row positions, never the id), with the id bound last;
    /// `atRowid`: the rowid is bound before it and the row must hold both.
    QString updateSql(const std::vector<int> &positions, bool atRowid = false) const;
    QString deleteSql() const;
};

/// Matches the file's tables to the model declarations. A writable file gains the tables and columns it
/// lacks, in one transaction; nothing is ever dropped or renamed.
class SchemaMigrator {
public:
    /// The store format this build writes; a file with a higher one was written by a newer build.
    static constexpr int formatVersion = 1;

    static std::vector<TableLayout> prepare(
        SqliteConnection &db, const std::vector<const Entity *> &entities, bool writable);
    /// Whether a writable prepare of the file would write nothing: its format, every table, column and
    /// unique index are there already. Only reads.
    static bool isCurrent(SqliteConnection &db, const std::vector<const Entity *> &entities);

private:
    static TableLayout layoutFor(SqliteConnection &db, const Entity &entity, bool writable);
    static QStringList storedColumns(SqliteConnection &db, const QString &table);
    static QString uniqueIndexName(const Entity &entity, const QString &column);
};
