#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

struct AIReportPdfPage;

/// A text with inline emphasis, as fonts over ranges of it (UTF-16 positions).
struct ReportStyledText {
    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;
        QFont font;
        /// The text's colour when not valid.
        QColor color = {};
    };
    QString text;
    QFont baseFont;
    QColor color;
    QList<Range> ranges;
};

/// One line of a wrapped styled text: its pieces with their x offsets from the line's start.
struct ReportStyledLine {
    struct Piece {
        QString text;
        QFont font;
        QColor color;
        qreal x = 0;
    };
    QList<Piece> pieces;
};

namespace AIReportExporter {

/// "**strong**" in the base family's bold face, "*emphasis*" in its oblique face, "`code`" in the
/// mono face one point smaller with a space on each side; markers without a partner stay text and
/// markers inside a run are not read again.
ReportStyledText styledInlineText(const QString &text, const QFont &baseFont, const QColor &color);
/// The text broken into lines of at most `width` points.
QList<ReportStyledLine> wrapStyledText(const ReportStyledText &text, qreal width);
/// The tallest ascent of the line's fonts and the base font: the line's baseline lies that far below its top.
qreal styledLineAscent(const ReportStyledLine &line, const QFont &baseFont);
/// Draws the wrapped text line by line from `top` at `x`, each line ascent + descent + 7 of the base
/// font below the last; turns the page before a line when the cursor is below `breakBelow`.
/// Returns the cursor below the last line.
qreal drawWrappedText(const ReportStyledText &text, qreal top, qreal x, qreal width, AIReportPdfPage &page,
    qreal breakBelow = 100);

} // namespace AIReportExporter
