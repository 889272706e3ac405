#include "platform/pdf/PdfFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QLoggingCategory>

#include <array>

Q_LOGGING_CATEGORY(lcPdfFonts, "com.fernlake.Velto.PdfFonts")

using namespace Qt::StringLiterals;

namespace {

struct LoadedPdfFace {
    QString family;
    bool loaded = false;
};

LoadedPdfFace loadPdfFace(PdfFonts::Face face)
{
    const QString path = PdfFonts::fontFilePath(face);
    const int id = QFile::exists(path) ? QFontDatabase::addApplicationFont(path) : -1;
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty()) {
        qCWarning(lcPdfFonts) << "font file not loaded, using the system font:" << path;
        return {face == PdfFonts::Face::Mono ? u"monospace"_s : u"sans-serif"_s, false};
    }
    return {families.first(), true};
}

const LoadedPdfFace &pdfFace(PdfFonts::Face face)
{
    // Loaded once per process on first use; fonts stay registered for its life.
    static const std::array<LoadedPdfFace, 4> faces {loadPdfFace(PdfFonts::Face::Sans),
        loadPdfFace(PdfFonts::Face::SansBold), loadPdfFace(PdfFonts::Face::Mono),
        loadPdfFace(PdfFonts::Face::SansItalic)};
    return faces[size_t(face)];
}

} // namespace

namespace PdfFonts {

QString fontFilePath(Face face)
{
    switch (face) {
    case Face::Sans:
        return u"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"_s;
    case Face::SansBold:
        return u"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"_s;
    case Face::Mono:
        return u"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"_s;
    case Face::SansItalic:
        return u"/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf"_s;
    }
    return {};
}

QFont font(Face face, qreal points)
{
    const LoadedPdfFace &loaded = pdfFace(face);
    QFont font(loaded.family);
    if (!loaded.loaded && face == Face::Mono)
        font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(points);
    font.setBold(face == Face::SansBold);
    font.setItalic(face == Face::SansItalic);
    // Kerning and hinting would move glyphs by device; the page keeps the font's own advances.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace PdfFonts
