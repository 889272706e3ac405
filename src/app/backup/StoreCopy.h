#pragma once

#include <QString>

class ModelContainer;

/// Copies and removals of whole stores: a store is its file plus "-wal" and "-shm" beside it.
namespace StoreCopy {

/// A consistent single-file copy of the session's store at @p target, replacing what is there. A session on
/// the temporary in-memory store copies the file left at @p storePath, if any; false when there was nothing
/// to copy. Throws StoreError.
bool write(const ModelContainer &container, const QString &storePath, const QString &target);

/// Deletes the file and its side files that exist; true when none is left.
bool removeFiles(const QString &path);

} // namespace StoreCopy
