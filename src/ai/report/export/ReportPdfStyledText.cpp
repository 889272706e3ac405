#include "ai/report/export/ReportPdfStyledText.h"

#include "ai/report/export/AIReportPdfPage.h"
#include "ai/report/export/ReportPageSurface.h"
#include "ai/report/export/ReportPdfDrawing.h"
#include "platform/pdf/PdfFonts.h"

#include <QTextLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct StyledRunFonts {
    QFont strong;
    QFont emphasis;
    QFont code;
};

StyledRunFonts styledRunFonts(const QFont &base)
{
    const qreal size = base.pointSizeF();
    // Strong text takes the family's bold face, so "**Total**" stands out in any base font.
    return {PdfFonts::font(PdfFonts::Face::SansBold, size), PdfFonts::font(PdfFonts::Face::SansItalic, size),
        PdfFonts::font(PdfFonts::Face::Mono, size - 1)};
}

} // namespace

namespace AIReportExporter {

qreal styledLineAscent(const ReportStyledLine &line, const QFont &base)
{
    qreal ascent = ReportPdfMetrics::ascent(base);
    for (const ReportStyledLine::Piece &piece : line.pieces)
        ascent = std::max(ascent, ReportPdfMetrics::ascent(piece.font));
    return ascent;
}

ReportStyledText styledInlineText(const QString &text, const QFont &baseFont, const QColor &color)
{
    const StyledRunFonts fonts = styledRunFonts(baseFont);
    ReportStyledText styled {{}, baseFont, color, {}};
    styled.text.reserve(text.size());
    auto addRun = [&styled](const QString &run, const QFont &font) {
        styled.ranges.append({styled.text.size(), run.size(), font, {}});
        styled.text += run;
    };
    qsizetype at = 0;
    while (at < text.size()) {
        const QStringView rest = QStringView(text).mid(at);
        if (rest.startsWith(u"**")) {
            const qsizetype close = text.indexOf(u"**"_s, at + 2);
            if (close >= 0) {
                addRun(text.mid(at + 2, close - at - 2), fonts.strong);
                at = close + 2;
                continue;
            }
        } else if (rest.startsWith(u'`')) {
            const qsizetype close = text.indexOf(u'`', at + 1);
            if (close >= 0) {
                addRun(u' ' + text.mid(at + 1, close - at - 1) + u' ', fonts.code);
                at = close + 1;
                continue;
            }
        } else if (rest.startsWith(u'*')) {
            const qsizetype close = text.indexOf(u'*', at + 1);
            if (close >= 0) {
                addRun(text.mid(at + 1, close - at - 1), fonts.emphasis);
                at = close + 1;
                continue;
            }
        }
        // Plain text up to the next possible marker, in the base font.
        qsizetype next = at + 1;
        while (next < text.size() && text[next] != u'*' && text[next] != u'`')
            ++next;
        styled.text += text.mid(at, next - at);
        at = next;
    }
    return styled;
}

QList<ReportStyledLine> wrapStyledText(const ReportStyledText &text, qreal width)
{
    QList<ReportStyledLine> lines;
    if (text.text.isEmpty())
        return lines;
    QTextLayout layout(text.text, text.baseFont, ReportPdfMetrics::device());
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(text.ranges.size());
    for (const ReportStyledText::Range &range : text.ranges) {
        QTextCharFormat format;
        format.setFont(range.font);
        formats.append({int(range.start), int(range.length), format});
    }
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();

    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qsizetype lineStart = line.textStart();
        const qsizetype lineEnd = lineStart + line.textLength();
        ReportStyledLine placed;
        // Pieces: the styled ranges inside the line, and the base text between them.
        qsizetype cursor = lineStart;
        auto addPiece = [&](qsizetype from, qsizetype to, const QFont &font, const QColor &color) {
            if (to <= from)
                return;
            placed.pieces.append({text.text.mid(from, to - from), font, color.isValid() ? color : text.color,
                line.cursorToX(int(from)) - line.x()});
        };
        for (const ReportStyledText::Range &range : text.ranges) {
            const qsizetype from = std::max(range.start, lineStart);
            const qsizetype to = std::min(range.start + range.length, lineEnd);
            if (to <= from)
                continue;
            addPiece(cursor, from, text.baseFont, text.color);
            addPiece(from, to, range.font, range.color);
            cursor = to;
        }
        addPiece(cursor, lineEnd, text.baseFont, text.color);
        lines.append(std::move(placed));
    }
    return lines;
}

qreal drawWrappedText(
    const ReportStyledText &text, qreal top, qreal x, qreal width, AIReportPdfPage &page, qreal breakBelow)
{
    const qreal lineStep = ReportPdfMetrics::lineHeight(text.baseFont) + 7;
    qreal y = top;
    for (const ReportStyledLine &line : wrapStyledText(text, width)) {
        // A long block goes on on the next page instead of running into the footer.
        if (y < breakBelow)
            y = breakPage(page);
        const qreal baseline = y - styledLineAscent(line, text.baseFont);
        for (const ReportStyledLine::Piece &piece : line.pieces) {
            page.surface.drawText(piece.text, x + piece.x, baseline + ReportPdfMetrics::ascent(piece.font),
                piece.font, piece.color);
        }
        y -= lineStep;
    }
    return y;
}

} // namespace AIReportExporter
