#include "platform/foundation/SharedText.h"

namespace {

/// Enough for the distinct texts of a workspace's lines; each costs a slot and, once its records are
/// gone, its copy.
constexpr qsizetype keptCount = 4096;

} // namespace

QString SharedText::shared(const QString &text)
{
    return text.isEmpty() ? text : sharedCopy(text, keptCount);
}

std::optional<QString> SharedText::shared(const std::optional<QString> &text)
{
    return text ? std::optional(shared(*text)) : std::nullopt;
}
