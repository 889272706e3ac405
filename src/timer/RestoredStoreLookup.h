#pragma once

#include <QString>

/// A store put back from a backup may hold entries deleted elsewhere since, older than any pull's
/// window. A marker file beside the store says so until every entry the pulls did not bring was
/// looked up by id once; it outlives restarts, so a lookup cut short runs again.
namespace RestoredStoreLookup {

/// "<store>-restored", beside the store's own files.
QString markerPath(const QString &storePath);
/// Written before the restored file replaces the store. False when it could not be written.
bool mark(const QString &storePath);
/// Whether the store at `storePath` (none for an in-memory store) waits for its lookup.
bool isPending(const QString &storePath);
void finish(const QString &storePath);

} // namespace RestoredStoreLookup
