#pragma once

#include <QString>

/// The store holds a person's work, clients and rates: its files and its folder are for their owner alone.
namespace StoreFileModes {

/// Takes every permission of group and others from the file or folder at @p path; adds none, so a
/// write-protected file stays write-protected. A path that does not exist is left alone.
void restrictToOwner(const QString &path);

} // namespace StoreFileModes
