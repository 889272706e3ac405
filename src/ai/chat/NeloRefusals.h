#pragma once

#include <QString>

/// The texts the chat function sends when it refuses a question outside the app: the current
/// six languages, and the earlier list under both of the app's names.
namespace NeloRefusals {

/// Whether the text, trimmed, is one of the known refusals (compared in canonical form).
bool isKnownRefusal(const QString &text);

} // namespace NeloRefusals
