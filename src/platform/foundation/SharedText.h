#pragma once

#include <QSet>
#include <QString>

#include <optional>

/// Texts that many records hold alike (an invoice line's description and project name): an equal text
/// made or read on the same thread shares the copy met first. Only for holding; the text read is the
/// same. The few kept to be met again are let go together once there are too many, so a text no
/// record holds any longer stays only until then.
namespace SharedText {
QString shared(const QString &text);
std::optional<QString> shared(const std::optional<QString> &text);

/// The copy met first of a value equal to this one on this thread, or this one, kept to be met again;
/// at `limit` values kept, all are let go together. One set a value type.
template <typename Value> Value sharedCopy(const Value &value, qsizetype limit)
{
    // One set a thread: a store's readers decode on threads of their own, without a lock.
    thread_local QSet<Value> kept;
    if (const auto found = kept.constFind(value); found != kept.cend())
        return *found;
    if (kept.size() >= limit)
        kept.clear();
    kept.insert(value);
    return value;
}
} // namespace SharedText
