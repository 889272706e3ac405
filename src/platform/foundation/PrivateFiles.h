#pragma once

#include <QString>

/// Files that hold a person's data are theirs alone: 0600 in 0700 folders.
namespace PrivateFiles {

/// New files and folders of this process are made for its user only (umask 077).
void restrictNewFiles();

/// Makes @p folder 0700 and everything below it 0600 (folders 0700), for files an earlier version
/// left readable by others. Links are not followed; a missing folder is left missing.
void tighten(const QString &folder);

} // namespace PrivateFiles
