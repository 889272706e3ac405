#pragma once

#include <QByteArray>
#include <QString>

/// Puts @p contents in place of the file at @p path whole: a reader that opens it sees the old or the
/// new contents, never a part. Returns the error's description, empty on success.
QString replaceSnapshotFile(const QString &path, const QByteArray &contents);
