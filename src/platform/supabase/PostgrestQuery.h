#pragma once

#include "platform/supabase/HttpTransport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class SupabaseClient;

/// A filter operand: text as written, UUIDs in the upper-case hyphenated form.
class PostgrestValue {
public:
    PostgrestValue(const QString &text)
        : m_text(text)
    {
    }
    PostgrestValue(const QUuid &uuid)
        : m_text(uuid.toString(QUuid::WithoutBraces).toUpper())
    {
    }
    PostgrestValue(qint64 number)
        : m_text(QString::number(number))
    {
    }
    PostgrestValue(int number)
        : m_text(QString::number(number))
    {
    }
    PostgrestValue(bool flag)
        : m_text(flag ? QStringLiteral("true") : QStringLiteral("false"))
    {
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

/// One condition, for filters and for the members of an or-group.
struct PostgrestCondition {
    enum class Operator { Eq, Neq, Gt, Gte, Lt, Lte, Like, Ilike, In, Is };
    enum class IsValue { Null, True, False };

    QString column;
    Operator op = Operator::Eq;
    QStringList values; // one value, or the list of In
    bool negated = false;

    static PostgrestCondition make(const QString &column, Operator op, const PostgrestValue &value);
    static PostgrestCondition in(const QString &column, const QList<PostgrestValue> &values);
    static PostgrestCondition is(const QString &column, IsValue value);
    PostgrestCondition negate() const;
};

struct PostgrestResponse {
    int status = 0;
    QByteArray body;
    std::optional<qint64> count; ///< only when an exact count was asked for
    QJsonValue json() const; ///< any JSON value, scalars included; Undefined for an empty body
};

/// An immutable query on one table: each call returns a new query. Nothing is sent until
/// one of the execute functions is awaited. Filter values are always percent-encoded and,
/// inside lists and or-groups, quoted; they never become query syntax.
class PostgrestQuery {
public:
    enum class Order { Ascending, Descending };
    enum class Nulls { Default, First, Last };
    enum class Returning { Minimal, Representation };

    PostgrestQuery(SupabaseClient *client, QString table);

    PostgrestQuery select(const QString &columns = QStringLiteral("*")) const;

    PostgrestQuery eq(const QString &column, const PostgrestValue &value) const;
    PostgrestQuery neq(const QString &column, const PostgrestValue &value) const;
    PostgrestQuery gt(const QString &column, const PostgrestValue &value) const;
    PostgrestQuery gte(const QString &column, const PostgrestValue &value) const;
    PostgrestQuery lt(const QString &column, const PostgrestValue &value) const;
    PostgrestQuery lte(const QString &column, const PostgrestValue &value) const;
    PostgrestQuery like(const QString &column, const QString &pattern) const;
    PostgrestQuery ilike(const QString &column, const QString &pattern) const;
    PostgrestQuery in(const QString &column, const QList<PostgrestValue> &values) const;
    PostgrestQuery is(const QString &column, PostgrestCondition::IsValue value) const;
    PostgrestQuery filter(const PostgrestCondition &condition) const;
    /// Rows matching any of the conditions.
    PostgrestQuery orWhere(const QList<PostgrestCondition> &conditions) const;

    PostgrestQuery order(
        const QString &column, Order order = Order::Ascending, Nulls nulls = Nulls::Default) const;
    PostgrestQuery limit(int count) const;
    /// Rows from..to, both inclusive, counted from 0.
    PostgrestQuery range(int from, int to) const;
    /// Exactly one row as an object; the service refuses zero or several.
    PostgrestQuery single() const;
    /// Zero or one row; several rows are an error.
    PostgrestQuery maybeSingle() const;
    PostgrestQuery countExact() const;
    PostgrestQuery returning(Returning returning) const;
    PostgrestQuery timeout(std::chrono::milliseconds limit) const;

    PostgrestQuery insert(const QJsonValue &rows) const;
    PostgrestQuery update(const QJsonObject &values) const;
    PostgrestQuery upsert(
        const QJsonValue &rows, const QStringList &onConflict = {}, bool ignoreDuplicates = false) const;
    PostgrestQuery remove() const;

    /// The request this query sends, without the session headers.
    HttpRequest buildRequest(const QUrl &restUrl) const;

    QCoro::Task<PostgrestResponse> execute() const;
    QCoro::Task<QJsonArray> executeArray() const;
    QCoro::Task<QJsonObject> executeObject() const;
    QCoro::Task<std::optional<QJsonObject>> executeMaybe() const;

private:
    enum class Method { Select, Insert, Update, Upsert, Delete };
    enum class Cardinality { Many, Single, MaybeSingle };

    PostgrestQuery withCondition(const PostgrestCondition &condition) const;
    void validate() const;

    QPointer<SupabaseClient> m_client;
    QString m_table;
    Method m_method = Method::Select;
    std::optional<QString> m_select;
    QList<QPair<QString, QString>> m_filters; // already in "column" = "op.value" form
    QStringList m_invalidColumns;
    QStringList m_order;
    std::optional<int> m_limit;
    std::optional<int> m_offset;
    Cardinality m_cardinality = Cardinality::Many;
    bool m_countExact = false;
    std::optional<Returning> m_returning;
    QJsonValue m_body;
    QStringList m_onConflict;
    bool m_ignoreDuplicates = false;
    std::chrono::milliseconds m_timeout {60000};
};
