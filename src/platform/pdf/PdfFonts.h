#pragma once

#include <QFont>
#include <QString>

/// The faces a drawn PDF page uses, loaded from their font files so a page breaks at the same
/// places on every machine: Liberation Sans for the sans faces (metric-compatible with
/// Helvetica) and DejaVu Sans Mono for figures in columns.
namespace PdfFonts {

enum class Face { Sans, SansBold, Mono, SansItalic };

/// The face at `points` (1 point is one unit of a PdfCanvas). A font file that is missing
/// falls back to the system's font of the same kind and logs once.
QFont font(Face face, qreal points);

/// Where the font files are looked for: Debian's fonts-liberation2 and fonts-dejavu-core.
QString fontFilePath(Face face);

} // namespace PdfFonts
