#pragma once

#include <QString>

namespace localbackend {

/// Salted PBKDF2-SHA256; the iteration count is stored with each hash so it can change.
namespace PasswordHasher {

QString hash(const QString &password, int iterations);
bool verify(const QString &password, const QString &stored);

} // namespace PasswordHasher

} // namespace localbackend
