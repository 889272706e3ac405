#include "localbackend/ConstraintErrors.h"

#include "localbackend/Database.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <sqlite3.h>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

QString valueText(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return u"null"_s;
    if (value.isString())
        return value.toString();
    return value.toVariant().toString();
}

ApiError uniqueViolation(const SqlException &error, const TableSchema &table, const QJsonObject &row)
{
    // "UNIQUE constraint failed: t.a, t.b" or "UNIQUE constraint failed: index 'name'"
    static const QRegularExpression indexName(u"index '([^']+)'"_s);
    const auto match = indexName.match(error.message);
    const UniqueIndex *found = nullptr;
    if (match.hasMatch()) {
        for (const UniqueIndex &u : table.uniques) {
            if (u.name == match.captured(1))
                found = &u;
        }
    } else {
        QStringList columns;
        for (const QString &part : error.message.section(u':', 1).split(u',', Qt::SkipEmptyParts))
            columns.append(part.trimmed().section(u'.', 1));
        for (const UniqueIndex &u : table.uniques) {
            if (u.columns == columns)
                found = &u;
        }
    }
    const QString name = found ? found->name : table.name + u"_key"_s;
    QString details;
    if (found && !found->columns.isEmpty()) {
        QStringList values;
        for (const QString &c : found->columns)
            values.append(valueText(row.value(c)));
        details = u"Key (%1)=(%2) already exists."_s.arg(found->columns.join(u", "_s), values.join(u", "_s));
    } else if (found) {
        details = u"Key (%1) already exists."_s.arg(found->expression);
    }
    return ApiError::postgrest(
        409, u"23505"_s, u"duplicate key value violates unique constraint \"%1\""_s.arg(name), details);
}

} // namespace

ApiError ConstraintErrors::fromSql(
    const SqlException &error, const TableSchema &table, const QJsonObject &row)
{
    switch (error.extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return uniqueViolation(error, table, row);
    case SQLITE_CONSTRAINT_NOTNULL: {
        const QString column = error.message.section(u'.', -1).trimmed();
        return ApiError::postgrest(400, u"23502"_s,
            u"null value in column \"%1\" of relation \"%2\" violates not-null constraint"_s.arg(
                column, table.name));
    }
    case SQLITE_CONSTRAINT_CHECK: {
        QString name = error.message.section(u':', 1).trimmed();
        static const QRegularExpression plainName(u"^\\w+$"_s);
        if (!plainName.match(name).hasMatch())
            name = table.name + u"_check"_s;
        return ApiError::postgrest(400, u"23514"_s,
            u"new row for relation \"%1\" violates check constraint \"%2\""_s.arg(table.name, name));
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return ApiError::postgrest(409, u"23503"_s,
            u"insert or update on table \"%1\" violates a foreign key constraint"_s.arg(table.name));
    default:
        if (error.message.contains(u"ON CONFLICT clause does not match"_s))
            return ApiError::postgrest(400, u"42P10"_s,
                u"there is no unique or exclusion constraint matching the ON CONFLICT specification"_s);
        return ApiError::postgrest(500, u"XX000"_s, u"internal error"_s, error.message);
    }
}

ApiError ConstraintErrors::missingReference(const ForeignKey &key, const QString &value)
{
    return ApiError::postgrest(409, u"23503"_s,
        u"insert or update on table \"%1\" violates foreign key constraint \"%2\""_s.arg(key.table, key.name),
        u"Key (%1)=(%2) is not present in table \"%3\"."_s.arg(key.column, value, key.refTable));
}

ApiError ConstraintErrors::stillReferenced(const ForeignKey &key, const QString &value)
{
    return ApiError::postgrest(409, u"23503"_s,
        u"update or delete on table \"%1\" violates foreign key constraint \"%2\" on table \"%3\""_s.arg(
            key.refTable, key.name, key.table),
        u"Key (%1)=(%2) is still referenced from table \"%3\"."_s.arg(key.refColumn, value, key.table));
}

ApiError ConstraintErrors::rowSecurity(const TableSchema &table, bool signedIn)
{
    return ApiError::postgrest(signedIn ? 403 : 401, u"42501"_s,
        u"new row violates row-level security policy for table \"%1\""_s.arg(table.name));
}

} // namespace localbackend
