#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

/// One argument value of a tool call: text, number, Boolean or null (arrays and objects too).
class AnyJSONValue {
public:
    struct Null {
        bool operator==(const Null &) const = default;
    };

    AnyJSONValue() = default;
    static AnyJSONValue string(QString text) { return AnyJSONValue(std::move(text)); }
    static AnyJSONValue number(double value) { return AnyJSONValue(value); }
    static AnyJSONValue boolean(bool value) { return AnyJSONValue(value); }
    static AnyJSONValue null() { return AnyJSONValue(); }
    /// Text, Boolean, number (integers as doubles); anything else is null.
    static AnyJSONValue fromJSON(const QJsonValue &value);

    const QString *asString() const { return std::get_if<QString>(&m_value); }
    bool isNull() const { return std::holds_alternative<Null>(m_value); }
    /// Same case and equal payload; a not-a-number equals nothing, itself included.
    bool operator==(const AnyJSONValue &other) const;

private:
    template <typename V>
    explicit AnyJSONValue(V value)
        : m_value(std::move(value))
    {
    }

    std::variant<Null, QString, double, bool> m_value;
};

/// A tool call the backend attached to a reply.
struct NeloToolCall {
    QString id;
    QString name;
    QMap<QString, AnyJSONValue> arguments;

    /// The argument's text when it is a string; nothing for another kind or a missing key.
    std::optional<QString> stringArgument(const QString &key) const;
    bool operator==(const NeloToolCall &other) const = default;
};
