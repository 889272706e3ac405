#include "platform/foundation/SharedText.h"

#include <QSet>

namespace {

/// Enough for the distinct texts of a workspace's lines; each costs a slot and, once its records are
/// gone, its copy.
constexpr qsizetype keptCount = 4096;

} // namespace

QString SharedText::shared(const QString &text)
{
    if (text.isEmpty())
        return text;
    // One set a thread: a store's readers decode on threads of their own, without a lock.
    thread_local QSet<QString> kept;
    if (const auto found = kept.constFind(text); found != kept.cend())
        return *found;
    if (kept.size() >= keptCount)
        kept.clear();
    kept.insert(text);
    return text;
}

std::optional<QString> SharedText::shared(const std::optional<QString> &text)
{
    return text ? std::optional(shared(*text)) : std::nullopt;
}
