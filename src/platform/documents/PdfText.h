#pragma once

#include <QString>

#include <optional>

/// The text layer of a PDF file, page by page. A scanned page without a text layer gives no text.
namespace PdfText {
/// The pages' texts joined by line feeds, pages without text left out; nothing when the file
/// cannot be opened as a PDF. Safe to call off the main thread.
std::optional<QString> read(const QString &path);
} // namespace PdfText
