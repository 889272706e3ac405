#include "ai/chat/NeloToolCall.h"

AnyJSONValue AnyJSONValue::fromJSON(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return string(value.toString());
    case QJsonValue::Bool:
        return boolean(value.toBool());
    case QJsonValue::Double:
        return number(value.toDouble());
    default:
        return null();
    }
}

bool AnyJSONValue::operator==(const AnyJSONValue &other) const
{
    // double's == already makes a not-a-number unequal to everything.
    return m_value == other.m_value;
}

std::optional<QString> NeloToolCall::stringArgument(const QString &key) const
{
    const auto found = arguments.constFind(key);
    if (found == arguments.cend() || !found->asString())
        return std::nullopt;
    return *found->asString();
}
