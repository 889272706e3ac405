#pragma once

#include <QString>

/// Keyword tests shared by the local parser and the digest's category mapping.
namespace EstimateKeywords {
/// Whether the lower-cased text holds the keyword. "ui", "ux" and "qa" count only as whole words,
/// so "guide" and "build" are no design keywords; every other keyword is a plain substring.
bool contains(const QString &lowerText, const QString &keyword);
} // namespace EstimateKeywords
