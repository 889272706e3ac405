#include "platform/store/SchemaMigrator.h"

#include "platform/store/ColumnTraits.h"
#include "platform/store/Entity.h"
#include "platform/store/StoreLogging.h"

using namespace Qt::StringLiterals;

namespace {

struct ColumnDeclaration {
    QString name;
    QString formerName;
    QString sqlType;
    SqlValue defaultValue;
};

std::vector<ColumnDeclaration> declaredColumns(const Entity &entity)
{
    std::vector<ColumnDeclaration> columns;
    columns.push_back({u"id"_s, {}, u"BLOB"_s, {}});
    for (const AttributeDescription &attribute : entity.attributes())
        columns.push_back({attribute.name, attribute.formerName, QString::fromLatin1(attribute.sqlType),
            attribute.defaultValue});
    for (int index : entity.toOneIndices())
        columns.push_back({entity.relationships()[size_t(index)].name, {}, u"BLOB"_s, {}});
    return columns;
}

} // namespace

QString TableLayout::selectSql(const QString &where) const
{
    QStringList present;
    for (const QString &column : columns) {
        if (!column.isEmpty())
            present << quotedName(column);
    }
    present << u"rowid"_s;
    // rowid order is insertion order, which ties in sorts keep.
    return u"SELECT %1 FROM %2%3 ORDER BY rowid"_s.arg(present.join(u", "_s), quotedName(entity->name()),
        where.isEmpty() ? QString() : u" WHERE "_s + where);
}

QString TableLayout::upsertSql() const
{
    QStringList names, placeholders, updates;
    for (const QString &column : columns) {
        names << quotedName(column);
        placeholders << u"?"_s;
        if (column != u"id"_s)
            updates << u"%1 = excluded.%1"_s.arg(quotedName(column));
    }
    QString sql = u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT(\"id\") DO "_s.arg(
        quotedName(entity->name()), names.join(u", "_s), placeholders.join(u", "_s));
    sql += updates.isEmpty() ? u"NOTHING"_s : u"UPDATE SET "_s + updates.join(u", "_s);
    return sql;
}

QString TableLayout::updateSql(const std::vector<int> &positions, bool atRowid) const
{
    QStringList assignments;
    for (int position : positions)
        assignments << u"%1 = ?"_s.arg(quotedName(columns[position]));
    return u"UPDATE %1 SET %2 WHERE %3\"id\" = ?"_s.arg(
        quotedName(entity->name()), assignments.join(u", "_s), atRowid ? u"rowid = ? AND "_s : QString());
}

QString TableLayout::deleteSql() const
{
    return u"DELETE FROM %1 WHERE \"id\" = ?"_s.arg(quotedName(entity->name()));
}

std::vector<TableLayout> SchemaMigrator::prepare(
    SqliteConnection &db, const std::vector<const Entity *> &entities, bool writable)
{
    // The first read of the file: a file that is not a database fails here.
    SqliteStatement version = db.prepare(u"PRAGMA user_version"_s, StoreError::Kind::CannotOpen);
    version.step(StoreError::Kind::CannotOpen);
    const qint64 storedVersion = std::get<qint64>(version.column(0));
    version = {};
    if (storedVersion > formatVersion) {
        throw StoreError(StoreError::Kind::IncompatibleSchema,
            u"the file has store format %1, this build reads up to %2"_s.arg(storedVersion)
                .arg(formatVersion));
    }

    std::vector<TableLayout> layouts;
    if (!writable) {
        for (const Entity *entity : entities)
            layouts.push_back(layoutFor(db, *entity, false));
        return layouts;
    }

    // IMMEDIATE takes the write lock now, so no later statement of the upgrade fails busy.
    db.exec(u"BEGIN IMMEDIATE"_s, StoreError::Kind::CannotOpen);
    try {
        for (const Entity *entity : entities)
            layouts.push_back(layoutFor(db, *entity, true));
        if (storedVersion < formatVersion)
            db.exec(u"PRAGMA user_version = %1"_s.arg(formatVersion));
        db.exec(u"COMMIT"_s);
    } catch (...) {
        try {
            db.exec(u"ROLLBACK"_s);
        } catch (const StoreError &) {
        }
        throw;
    }
    return layouts;
}

bool SchemaMigrator::isCurrent(SqliteConnection &db, const std::vector<const Entity *> &entities)
{
    SqliteStatement version = db.prepare(u"PRAGMA user_version"_s, StoreError::Kind::CannotOpen);
    version.step(StoreError::Kind::CannotOpen);
    if (std::get<qint64>(version.column(0)) != formatVersion)
        return false;
    version = {};
    SqliteStatement index = db.prepare(
        u"SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"_s, StoreError::Kind::CannotOpen);
    for (const Entity *entity : entities) {
        const TableLayout layout = layoutFor(db, *entity, false);
        if (!layout.tableExists || layout.columns.contains(QString()))
            return false;
        for (size_t i = 0; i < entity->attributes().size(); ++i) {
            if (!entity->attributes()[i].unique)
                continue;
            index.reset();
            index.bind(1, uniqueIndexName(*entity, layout.columns[qsizetype(i) + 1]));
            if (!index.step(StoreError::Kind::CannotOpen))
                return false;
        }
    }
    return true;
}

QString SchemaMigrator::uniqueIndexName(const Entity &entity, const QString &column)
{
    return entity.name() + u"_"_s + column + u"_unique"_s;
}

TableLayout SchemaMigrator::layoutFor(SqliteConnection &db, const Entity &entity, bool writable)
{
    TableLayout layout;
    layout.entity = &entity;
    const QString table = quotedName(entity.name());
    const std::vector<ColumnDeclaration> declared = declaredColumns(entity);
    const QStringList stored = storedColumns(db, entity.name());
    layout.tableExists = !stored.isEmpty();

    if (!layout.tableExists && writable) {
        QStringList definitions {u"\"id\" BLOB PRIMARY KEY NOT NULL"_s};
        for (size_t i = 1; i < declared.size(); ++i)
            definitions << quotedName(declared[i].name) + u' ' + declared[i].sqlType;
        db.exec(u"CREATE TABLE %1 (%2)"_s.arg(table, definitions.join(u", "_s)));
        qCInfo(lcStore) << "created table" << entity.name();
        layout.tableExists = true;
        for (const ColumnDeclaration &column : declared)
            layout.columns << column.name;
    } else if (layout.tableExists) {
        if (!stored.contains(u"id"_s))
            throw StoreError(
                StoreError::Kind::IncompatibleSchema, u"table %1 has no id column"_s.arg(entity.name()));
        for (const ColumnDeclaration &column : declared) {
            if (stored.contains(column.name)) {
                layout.columns << column.name;
            } else if (!column.formerName.isEmpty() && stored.contains(column.formerName)) {
                layout.columns << column.formerName;
            } else if (writable) {
                db.exec(
                    u"ALTER TABLE %1 ADD COLUMN %2 %3"_s.arg(table, quotedName(column.name), column.sqlType));
                if (!isNull(column.defaultValue)) {
                    SqliteStatement fill
                        = db.prepare(u"UPDATE %1 SET %2 = ?"_s.arg(table, quotedName(column.name)));
                    fill.bind(1, column.defaultValue);
                    fill.step();
                }
                qCInfo(lcStore) << "added column" << column.name << "to" << entity.name();
                layout.columns << column.name;
            } else {
                layout.columns << QString();
            }
        }
    } else {
        for (size_t i = 0; i < declared.size(); ++i)
            layout.columns << QString();
    }

    if (writable) {
        for (size_t i = 0; i < entity.attributes().size(); ++i) {
            if (!entity.attributes()[i].unique)
                continue;
            const QString column = layout.columns[qsizetype(i) + 1];
            db.exec(u"CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)"_s.arg(
                        quotedName(uniqueIndexName(entity, column)), table, quotedName(column)),
                StoreError::Kind::UniqueViolation);
        }
    }
    return layout;
}

QStringList SchemaMigrator::storedColumns(SqliteConnection &db, const QString &table)
{
    SqliteStatement info
        = db.prepare(u"SELECT name FROM pragma_table_info(?)"_s, StoreError::Kind::CannotOpen);
    info.bind(1, table);
    QStringList columns;
    while (info.step(StoreError::Kind::CannotOpen))
        columns << std::get<QString>(info.column(0));
    return columns;
}
