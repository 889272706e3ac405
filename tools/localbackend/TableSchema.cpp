#include "localbackend/TableSchema.h"

namespace localbackend {

const ColumnInfo *TableSchema::column(const QString &columnName) const
{
    for (const ColumnInfo &c : columns) {
        if (c.name == columnName)
            return &c;
    }
    return nullptr;
}

QStringList TableSchema::columnNames() const
{
    QStringList names;
    for (const ColumnInfo &c : columns)
        names.append(c.name);
    return names;
}

QStringList TableSchema::userColumns() const
{
    QStringList names;
    for (const ForeignKey &fk : foreignKeys) {
        if (fk.refTable == QLatin1String("auth_users"))
            names.append(fk.column);
    }
    return names;
}

const TableSchema *SchemaRegistry::table(const QString &name) const
{
    auto it = m_tables.constFind(name);
    return it == m_tables.cend() ? nullptr : &it.value();
}

QList<ForeignKey> SchemaRegistry::referencing(const QString &name) const
{
    QList<ForeignKey> result;
    for (const TableSchema &t : m_tables) {
        for (const ForeignKey &fk : t.foreignKeys) {
            if (fk.refTable == name)
                result.append(fk);
        }
    }
    return result;
}

} // namespace localbackend
