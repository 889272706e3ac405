#pragma once

#include "localbackend/ApiError.h"
#include "localbackend/TableSchema.h"

#include <QJsonObject>

namespace localbackend {

struct SqlException;

/// Postgres-style errors for SQLite constraint failures, with the constraint names
/// clients match on ("23505" unique, "23503" foreign key, "23502" not null, "23514" check).
namespace ConstraintErrors {

ApiError fromSql(const SqlException &error, const TableSchema &table, const QJsonObject &row);
ApiError missingReference(const ForeignKey &key, const QString &value);
ApiError stillReferenced(const ForeignKey &key, const QString &value);
ApiError rowSecurity(const TableSchema &table, bool signedIn);

} // namespace ConstraintErrors

} // namespace localbackend
