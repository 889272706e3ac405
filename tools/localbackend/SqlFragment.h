#pragma once

#include <QString>
#include <QVariantList>

namespace localbackend {

/// A piece of SQL with its bound values; request values only ever travel as parameters.
struct SqlFragment {
    QString sql;
    QVariantList params;

    SqlFragment &append(const SqlFragment &other)
    {
        sql += other.sql;
        params += other.params;
        return *this;
    }
};

inline QString quoted(const QString &identifier)
{
    // Identifiers come from the schema files; quoting keeps keywords usable as column names.
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

} // namespace localbackend
