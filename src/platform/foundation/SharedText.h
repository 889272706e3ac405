#pragma once

#include <QString>

#include <optional>

/// Texts that many records hold alike (an invoice line's description and project name): an equal text
/// made or read on the same thread shares the copy met first. Only for holding; the text read is the
/// same. The few kept to be met again are let go together once there are too many, so a text no
/// record holds any longer stays only until then.
namespace SharedText {
QString shared(const QString &text);
std::optional<QString> shared(const std::optional<QString> &text);
} // namespace SharedText
