#pragma once

#include <QByteArray>

namespace localbackend {

/// Compares secrets in time that does not depend on where they differ. Empty never matches.
inline bool secretsEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.isEmpty() || a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace localbackend
