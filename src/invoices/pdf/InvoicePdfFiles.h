#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// Where invoice PDFs are written. Exports never replace a file: each is created exclusively, taking
/// the next " (n)" name when the name is taken. Previews live in a folder only this user can read,
/// under the cache location, and are never written through a link planted there.
namespace InvoicePdfFiles {

/// prefix + number + ".pdf", with "/", "\" and ":" made "-"; a name that would start with "." (no
/// prefix, no number) starts with "Invoice", since a dot file is hidden.
QString exportName(const QString &prefix, const QString &number);
/// The export name without any ".pdf", then " (n).pdf".
QString numberedExportName(const QString &prefix, const QString &number, int n);
QString previewName(const QString &prefix, const QString &number);

/// The Downloads folder, or nothing when the system names none (or it does not exist).
std::optional<QString> downloadsFolder();
/// The private folder previews go to (made 0700 when missing).
QString previewFolder();

/// Writes `data` as a new file in `folder` under the export name or the first free numbered one.
/// Returns the path, or nothing (logged) when it could not be written.
std::optional<QString> exportInto(
    const QByteArray &data, const QString &folder, const QString &prefix, const QString &number);
/// Writes `data` to a path the person chose in the save panel (replacing a file there).
std::optional<QString> exportTo(const QByteArray &data, const QString &path);
/// Writes the preview file (0600), replacing an earlier preview; returns its path or nothing (logged).
std::optional<QString> writePreview(const QByteArray &data, const QString &prefix, const QString &number);

} // namespace InvoicePdfFiles
