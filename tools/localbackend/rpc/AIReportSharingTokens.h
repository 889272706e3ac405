#pragma once

#include <QString>

namespace localbackend {

/// How a share link's token is kept: its SHA-256 in hex, so the table holds no working link.
QString sharingTokenHash(const QString &token);

} // namespace localbackend
