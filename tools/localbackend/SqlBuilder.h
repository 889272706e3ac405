#pragma once

#include "localbackend/PostgrestQuery.h"
#include "localbackend/SqlFragment.h"
#include "localbackend/TableSchema.h"

namespace localbackend {

/// Turns parsed PostgREST filters and orders into SQL over one table.
/// Columns are checked against the schema; values are converted to the column's type and bound.
namespace SqlBuilder {

SqlFragment where(const FilterNode &node, const TableSchema &table);
QString orderBy(const QList<OrderItem> &order, const TableSchema &table);

} // namespace SqlBuilder

} // namespace localbackend
