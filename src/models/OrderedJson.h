#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

/// A JSON value that keeps an object's members in the order written (QJsonObject sorts them).
/// Reads strict JSON: one object or array, nothing but white space around it.
struct OrderedJson {
    enum class Type { Null, Boolean, Number, String, Array, Object };

    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    QString string;
    std::vector<OrderedJson> items;
    std::vector<std::pair<QString, OrderedJson>> members;

    /// Nothing when the text is not a JSON object or array.
    static std::optional<OrderedJson> parse(QStringView text);
};
