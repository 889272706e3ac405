#pragma once

#include <QString>

#include <optional>

struct OrderedJson;

/// Turns a stored report body into Markdown: Markdown stays as it is; a JSON body is rendered
/// (its report member first, else its members as bullets and sections, in the order written);
/// a cut-off JSON body gives what its "content" string holds so far.
class AIReportMarkdown {
public:
    static QString normalized(const QString &text);

    /// Nothing for null, an empty array or an object whose members all render to nothing.
    static std::optional<QString> renderValue(const OrderedJson &value);
    static std::optional<QString> renderMember(const QString &key, const OrderedJson &value);
    /// "- " and the first line; each further line indented by two spaces.
    static QString bulletItem(const QString &text);
    /// The string after `"key":`, read leniently up to a closing quote that a comma, a closing
    /// brace or the end follows; escapes decoded, trimmed; nothing when empty or not found.
    static std::optional<QString> extractJSONStringValue(const QString &key, const QString &text);
};
