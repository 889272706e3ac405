#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace localbackend {

struct TableSchema;

struct FilterNode {
    enum class Kind { Leaf, And, Or };
    Kind kind = Kind::And;
    bool negate = false;
    // Leaf
    QString column;
    QString op; // eq neq gt gte lt lte like ilike in is
    QString value;
    QStringList list; // values of "in"
    QList<FilterNode> children;
};

struct SelectItem {
    QString alias; // output key; empty = the column or relation name
    QString column; // "*" for every column
    bool embed = false;
    QString relation; // embedded table
    QString hint; // foreign key name or column after "!"
    bool inner = false;
    QList<SelectItem> children;
};

struct OrderItem {
    QString column;
    bool descending = false;
    bool nullsFirst = false;
};

/// The query string of a PostgREST request, parsed strictly: unknown operators,
/// modifiers or (for the requested table) columns are a 400.
struct PostgrestQuery {
    QList<SelectItem> select; // empty means "*"
    FilterNode where; // an And node
    QList<OrderItem> order;
    std::optional<qint64> limit;
    qint64 offset = 0;
    QStringList onConflict;
    QStringList columns;

    static PostgrestQuery parse(const QList<QPair<QString, QString>> &items, const TableSchema &table);
    /// The value part of a filter ("gte.5", "not.in.(1,2)") for one column.
    static FilterNode parseFilter(const QString &column, const QString &expression);
    /// Nesting deeper than 16 levels is a 400, as every parse error.
    static QList<SelectItem> parseSelect(const QString &text);
    /// Every column a query names must exist in `table` (embedded items are checked where they are joined).
    static void checkColumns(const PostgrestQuery &query, const TableSchema &table);
    static void checkColumn(const TableSchema &table, const QString &column);

private:
    static QList<SelectItem> parseSelectItems(const QString &text);
};

} // namespace localbackend
