#pragma once

#include <QByteArray>

struct WorkManagementCachedIssues;

/// The issue cache as compact JSON, written straight from the records: the document that
/// `QJsonDocument(cache.toJson()).toJson(Compact)` gives (keys in another order), without building
/// thousands of JSON objects first. Every refresh stores the cache, so this runs often.
namespace WorkManagementCacheWriter {

QByteArray compactJson(const WorkManagementCachedIssues &cache);

} // namespace WorkManagementCacheWriter
